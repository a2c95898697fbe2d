// The Info Book in this process on a true-colour screen: its pages and
// button faces are compared pixel for pixel with the resource pictures.
#include <gtest/gtest.h>

#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "resources/resource_ids.h"

namespace care::test {
namespace {

// Both rectangles are in client pixels, written as origin plus size: kNext starts at 458, 103 and
// ends at 563, 208. They serve twice, as the places the real buttons must occupy and as the
// origins at which the expected faces are drawn.
constexpr RECT kNext = {458, 103, 458 + 105, 103 + 105};
constexpr RECT kPrevious = {6, 329, 6 + 99, 329 + 99};

// The helpers look up the panel and its buttons afresh on each call, so they still work after a
// test closes and reopens the book.
class InfoBook : public PanelHarness {
protected:
    HWND Button(int id) const { return ::GetDlgItem(PanelWindow(kInfoPanel), id); }

    // The page with both buttons drawn over it.
    void ExpectShows(int page, int nextFace, int previousFace)
    {
        // Drawing order matters: the page fills the whole canvas, so the faces must go on after
        // it.
        Canvas canvas(576, 432);
        canvas.Draw(page, 0, 0, 576, 432);
        canvas.Draw(nextFace, kNext.left, kNext.top, 105, 105);
        canvas.Draw(previousFace, kPrevious.left, kPrevious.top, 99, 99);
        POINT at{};
        const int differences = CountDifferences(CaptureClient(PanelWindow(kInfoPanel)), canvas.Read(), {}, &at);
        EXPECT_EQ(differences, 0) << "first difference at " << at.x << ", " << at.y;
    }

    void Click(int id)
    {
        ::SendMessageA(Button(id), BM_CLICK, 0, 0);
        ::SetFocus(nullptr);  // so that the faces show the state alone
        Pump();
    }

    // Takes the previous button first, the reverse of the face order in ExpectShows. Comparing
    // with FALSE turns the BOOL into a bool that can be matched with the argument.
    void ExpectEnabled(bool previous, bool next)
    {
        EXPECT_EQ(::IsWindowEnabled(Button(IDC_INFO_PREVIOUS)) != FALSE, previous);
        EXPECT_EQ(::IsWindowEnabled(Button(IDC_INFO_NEXT)) != FALSE, next);
    }
};

TEST_F(InfoBook, OpensOnTheFirstPageWithItsButtonsInTheirPixelPlaces)
{
    HWND panel = Open(kInfoPanel);
    ASSERT_NE(panel, nullptr);
    RECT client{};
    ::GetClientRect(panel, &client);
    EXPECT_EQ(client.right, 576);
    EXPECT_EQ(client.bottom, 432);
    const RECT next = ClientRectOf(Button(IDC_INFO_NEXT));
    const RECT previous = ClientRectOf(Button(IDC_INFO_PREVIOUS));
    EXPECT_TRUE(::EqualRect(&next, &kNext));
    EXPECT_TRUE(::EqualRect(&previous, &kPrevious));
    ExpectEnabled(false, true);
    // The previous-page button is no tab stop while disabled: the focus goes
    // to the next-page button.
    ExpectShows(IDB_INFO_PAGE_0, IDB_NEXT_FOCUSED, IDB_PREVIOUS_DISABLED);
}

TEST_F(InfoBook, TurnsOnePageEachWayAndReopensOnTheFirst)
{
    ASSERT_NE(Open(kInfoPanel), nullptr);
    Click(IDC_INFO_NEXT);
    // The book has two pages, so a single turn reaches the last one and disables the next-page
    // button.
    ExpectEnabled(true, false);
    ExpectShows(IDB_INFO_PAGE_1, IDB_NEXT_DISABLED, IDB_PREVIOUS_NORMAL);
    Click(IDC_INFO_PREVIOUS);
    ExpectEnabled(false, true);
    ExpectShows(IDB_INFO_PAGE_0, IDB_NEXT_NORMAL, IDB_PREVIOUS_DISABLED);

    // Closes the book on its second page, so that reopening on the first shows the page was not
    // kept.
    Click(IDC_INFO_NEXT);
    Close(kInfoPanel);
    ASSERT_NE(Open(kInfoPanel), nullptr);
    ::SetFocus(nullptr);
    Pump();
    ExpectEnabled(false, true);
    ExpectShows(IDB_INFO_PAGE_0, IDB_NEXT_NORMAL, IDB_PREVIOUS_DISABLED);
}

// Commands posted straight to the panel bypass the buttons, whose disabled state would otherwise
// stop a click.
TEST_F(InfoBook, CommandsFromElsewhereNeverTurnPastTheCovers)
{
    HWND panel = Open(kInfoPanel);
    ASSERT_NE(panel, nullptr);
    ::PostMessageA(panel, WM_COMMAND, IDC_INFO_PREVIOUS, 0);
    Pump();
    ExpectEnabled(false, true);
    // The first command turns from page 0 to page 1; the other two arrive on the last page and
    // must change nothing.
    for (int i = 0; i < 3; ++i) {
        ::PostMessageA(panel, WM_COMMAND, IDC_INFO_NEXT, 0);
    }
    ::SetFocus(nullptr);
    Pump();
    ExpectEnabled(true, false);
    ExpectShows(IDB_INFO_PAGE_1, IDB_NEXT_DISABLED, IDB_PREVIOUS_NORMAL);
}

TEST_F(InfoBook, EachButtonShowsTheFaceOfItsDrawingState)
{
    HWND panel = Open(kInfoPanel);
    ASSERT_NE(panel, nullptr);
    // Disabled outranks the other flags, and focus combined with selection has a face of its own.
    struct {
        int id;
        UINT state;
        int face;
    } const cases[] = {
        {IDC_INFO_NEXT, 0, IDB_NEXT_NORMAL},
        {IDC_INFO_NEXT, ODS_SELECTED, IDB_NEXT_PRESSED},
        {IDC_INFO_NEXT, ODS_FOCUS, IDB_NEXT_FOCUSED},
        {IDC_INFO_NEXT, ODS_FOCUS | ODS_SELECTED, IDB_NEXT_FOCUSED_PRESSED},
        {IDC_INFO_NEXT, ODS_DISABLED | ODS_FOCUS | ODS_SELECTED, IDB_NEXT_DISABLED},
        {IDC_INFO_PREVIOUS, ODS_SELECTED, IDB_PREVIOUS_PRESSED},
        {IDC_INFO_PREVIOUS, ODS_FOCUS, IDB_PREVIOUS_FOCUSED},
        {IDC_INFO_PREVIOUS, ODS_FOCUS | ODS_SELECTED, IDB_PREVIOUS_FOCUSED_PRESSED},
        {IDC_INFO_PREVIOUS, ODS_DISABLED | ODS_SELECTED, IDB_PREVIOUS_DISABLED},
    };
    for (const auto& c : cases) {
        // The drawn item and the expected canvas must have equal sizes: 105 pixels square for
        // next, 99 for previous.
        const int side = c.id == IDC_INFO_NEXT ? 105 : 99;
        Canvas face(side, side);
        face.Draw(c.face, 0, 0, side, side);
        EXPECT_EQ(CountDifferences(DrawnItem(panel, c.id, c.state, side, side), face.Read(), {}), 0)
            << c.id << " in state " << c.state;
    }
    // A real press of the focused next-page button.
    ::SendMessageA(Button(IDC_INFO_NEXT), BM_SETSTATE, TRUE, 0);
    Pump();
    // BM_SETSTATE only highlights the button and sends no click, so the page stays put. The focus
    // is still where opening the panel left it, hence the focused pressed face.
    Canvas pressed(105, 105);
    pressed.Draw(IDB_NEXT_FOCUSED_PRESSED, 0, 0, 105, 105);
    EXPECT_EQ(CountDifferences(Crop(CaptureClient(panel), kNext.left, kNext.top, 105, 105), pressed.Read(), {}), 0);
}

}  // namespace
}  // namespace care::test
