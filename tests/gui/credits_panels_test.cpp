// The Credits and partner panels in this process: their pictures, the
// partner's two-face buttons, and what OK, Cancel and Escape do. The
// partner's address is a script in a scratch folder, so that its opening
// can be seen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

constexpr RECT kOk = {47, 105, 47 + 26, 105 + 24};
constexpr RECT kCancel = {88, 105, 88 + 65, 105 + 24};

class CreditsPanels : public PanelHarness {
protected:
    HWND Partner() const { return PanelWindow(kLuminaryPanel); }
    HWND Button(int id) const { return ::GetDlgItem(Partner(), id); }

    int ShownOkFaceDifferences(int faceId)
    {
        Canvas face(26, 24);
        face.Draw(faceId, 0, 0, 26, 24);
        return CountDifferences(Crop(CaptureClient(Partner()), kOk.left, kOk.top, 26, 24), face.Read(), {});
    }
};

TEST_F(CreditsPanels, EachShowsItsPictureAtItsFixedClientSize)
{
    HWND credits = Open(kCreditsPanel);
    ASSERT_NE(credits, nullptr);
    Canvas expectedCredits(154, 460);
    expectedCredits.Draw(IDB_CREDITS_BACKGROUND, 0, 0, 154, 460);
    EXPECT_EQ(CountDifferences(CaptureClient(credits), expectedCredits.Read(), {}), 0);

    ASSERT_NE(Open(kLuminaryPanel), nullptr);
    ::SetFocus(nullptr);
    Pump();
    const RECT ok = ClientRectOf(Button(IDOK));
    const RECT cancel = ClientRectOf(Button(IDCANCEL));
    EXPECT_TRUE(::EqualRect(&ok, &kOk));
    EXPECT_TRUE(::EqualRect(&cancel, &kCancel));
    Canvas expectedPartner(180, 135);
    expectedPartner.Draw(IDB_LUMINARY_BACKGROUND, 0, 0, 180, 135);
    expectedPartner.Draw(IDB_OK_NORMAL, kOk.left, kOk.top, 26, 24);
    expectedPartner.Draw(IDB_CANCEL_NORMAL, kCancel.left, kCancel.top, 65, 24);
    POINT at{};
    EXPECT_EQ(CountDifferences(CaptureClient(Partner()), expectedPartner.Read(), {}, &at), 0)
        << "first difference at " << at.x << ", " << at.y;
}

TEST_F(CreditsPanels, PartnerButtonsShowOnlyWhetherTheyArePressed)
{
    ASSERT_NE(Open(kLuminaryPanel), nullptr);
    ::SetFocus(Button(IDOK));
    Pump();
    EXPECT_EQ(ShownOkFaceDifferences(IDB_OK_NORMAL), 0) << "focused";
    ::SendMessageA(Button(IDOK), BM_SETSTATE, TRUE, 0);
    Pump();
    EXPECT_EQ(ShownOkFaceDifferences(IDB_OK_PRESSED), 0) << "held down";
    ::SendMessageA(Button(IDOK), BM_SETSTATE, FALSE, 0);
    Pump();
    EXPECT_EQ(ShownOkFaceDifferences(IDB_OK_NORMAL), 0) << "released";

    struct {
        int id;
        UINT state;
        int face;
    } const cases[] = {
        {IDOK, ODS_FOCUS | ODS_DISABLED, IDB_OK_NORMAL},
        {IDOK, ODS_SELECTED | ODS_DISABLED, IDB_OK_PRESSED},
        {IDCANCEL, ODS_FOCUS, IDB_CANCEL_NORMAL},
        {IDCANCEL, ODS_SELECTED | ODS_FOCUS, IDB_CANCEL_PRESSED},
    };
    for (const auto& c : cases) {
        const int width = c.id == IDOK ? 26 : 65;
        Canvas face(width, 24);
        face.Draw(c.face, 0, 0, width, 24);
        EXPECT_EQ(CountDifferences(DrawnItem(Partner(), c.id, c.state, width, 24), face.Read(), {}), 0)
            << c.id << " in state " << c.state;
    }
}

// Each script appends its own name to opened.log beside it when the shell
// opens it: a stored address of the partner's site whose opening shows.
class PartnerSite : public CreditsPanels {
protected:
    void UseSite(const std::string& name)
    {
        const std::string script = "@echo " + name + ">>\"%~dp0opened.log\"\r\n";
        SetText("", "PartnerSite", folder_.Write(name + ".cmd", {script.begin(), script.end()}));
        RedirectSettingsRootForTests(root_.c_str());
    }

    std::string Log() const
    {
        std::ifstream log(folder_.Path() + "opened.log");
        return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }

    // Starting a script under Wine takes a while: wait for its whole line,
    // its end included (the text and the line's end are written apart), with
    // a generous limit that has no bearing on the outcome.
    std::string LogOnceItHoldsLine(const std::string& line)
    {
        const std::string whole = line + "\n";
        for (const ULONGLONG deadline = ::GetTickCount64() + 60000;
             Log().find(whole) == std::string::npos && ::GetTickCount64() < deadline;) {
            ::Sleep(50);
        }
        return Log();
    }

    void Press(int id)
    {
        ASSERT_NE(Open(kLuminaryPanel), nullptr);
        ::SendMessageA(Button(id), BM_CLICK, 0, 0);
        Pump();
        EXPECT_FALSE(IsPanelOpen(kLuminaryPanel)) << id;
    }

    ScratchFolder folder_;
};

TEST_F(PartnerSite, OkOpensTheStoredAddressAndClosesCancelAndEscapeOnlyClose)
{
    Press(IDOK);  // no address stored: nothing to open, and closed all the same
    UseSite("cancel");
    Press(IDCANCEL);
    UseSite("escape");
    ASSERT_NE(Open(kLuminaryPanel), nullptr);
    ::PostMessageA(Button(IDOK), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    Pump();
    EXPECT_FALSE(IsPanelOpen(kLuminaryPanel)) << "Escape";
    UseSite("ok");
    Press(IDOK);
    // Had Cancel or Escape opened theirs, those lines would have come first.
    EXPECT_EQ(LogOnceItHoldsLine("ok"), "ok\n");
}

TEST_F(CreditsPanels, CreditsIgnoresEveryCommandAndEscape)
{
    HWND credits = Open(kCreditsPanel);
    ASSERT_NE(credits, nullptr);
    ::PostMessageA(credits, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageA(credits, WM_COMMAND, IDCANCEL, 0);
    ::PostMessageA(credits, WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_TRUE(IsPanelOpen(kCreditsPanel));
    EXPECT_EQ(PanelWindow(kCreditsPanel), credits);
}

}  // namespace
}  // namespace care::test
