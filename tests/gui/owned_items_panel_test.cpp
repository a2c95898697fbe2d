// The Owned Items panel in this process: the sorted owner-drawn list, the
// selection the pet program hears of, and the refill after a change.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/object_database.h"
#include "panel_harness.h"
#include "panels/framework/system_font.h"
#include "panels/owned_items_panel.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

// A catalogue of n objects called "object <i>".
std::vector<FixtureObject> Catalogue(int n)
{
    std::vector<FixtureObject> objects;
    for (int i = 0; i < n; ++i) {
        objects.push_back(Object("object " + std::to_string(i)));
    }
    return objects;
}

std::vector<FixtureObject> NamedCatalogue(const std::vector<std::string>& names)
{
    std::vector<FixtureObject> objects;
    for (const std::string& name : names) {
        objects.push_back(Object(name));
    }
    return objects;
}

// Pixels that differ between two captures of the same window.
int Differences(const Pixels& first, const Pixels& second)
{
    int wrong = 0;
    for (size_t i = 0; i < first.data.size() && i < second.data.size(); ++i) {
        wrong += (first.data[i] & 0xFFFFFF) != (second.data[i] & 0xFFFFFF);
    }
    return wrong + (first.data.size() != second.data.size() ? 1 : 0);
}

// A catalogue whose names sort against the numbers: object i is called
// "thing <n - 1 - i>", two digits.
std::vector<FixtureObject> ReversedCatalogue(int n)
{
    std::vector<FixtureObject> objects;
    for (int i = 0; i < n; ++i) {
        const int shown = n - 1 - i;
        objects.push_back(Object(std::string("thing ") + char('0' + shown / 10) + char('0' + shown % 10)));
    }
    return objects;
}

const RECT kPictureSquare = {196, 36, 256, 96};

class OwnedItemsPanel : public PanelHarness {
protected:
    HWND List() const { return ::GetDlgItem(PanelWindow(kOwnedItemsPanel), IDC_OWNED_ITEMS_LIST); }

    std::vector<int> ListedObjects() const
    {
        std::vector<int> objects;
        const LRESULT count = ::SendMessageA(List(), LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            objects.push_back(static_cast<int>(::SendMessageA(List(), LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        }
        return objects;
    }

    // The selected item's object, or -1.
    int SelectedObject() const
    {
        const LRESULT index = ::SendMessageA(List(), LB_GETCURSEL, 0, 0);
        return index == LB_ERR
                   ? -1
                   : static_cast<int>(::SendMessageA(List(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }

    // Whether the list shows the item at index as selected: most of its row
    // in the highlight colour, as the list now paints it.
    bool RowShownSelected(int index) const
    {
        RECT row{};
        ::SendMessageA(List(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
        const Pixels shown = CaptureClient(List());
        const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
        const uint32_t expected = GetRValue(highlight) << 16 | GetGValue(highlight) << 8 | GetBValue(highlight);
        int matching = 0;
        for (int y = row.top; y < row.bottom; ++y) {
            for (int x = row.left; x < row.right; ++x) {
                matching += (shown.At(x, y) & 0xFFFFFF) == expected;
            }
        }
        return matching * 2 > (row.right - row.left) * (row.bottom - row.top);
    }

    // What a user reaches of the list at this moment: a visible, enabled
    // window, the one found at its centre, holding the focus.
    void ExpectListReachable(const std::string& when) const
    {
        const HWND list = List();
        EXPECT_TRUE(::IsWindowVisible(list)) << when;
        EXPECT_TRUE(::IsWindowEnabled(list)) << when;
        const RECT outer = OuterRect(list);
        const POINT centre{(outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2};
        const HWND found = ::WindowFromPoint(centre);
        EXPECT_EQ(found, list) << when << ": the window at the list's centre has id " << ::GetDlgCtrlID(found);
        const HWND focus = ::GetFocus();
        EXPECT_EQ(focus, list) << when << ": the focus is on id " << ::GetDlgCtrlID(focus);
    }

    std::string Description() const
    {
        char text[256] = {};
        ::GetDlgItemTextA(PanelWindow(kOwnedItemsPanel), IDC_OWNED_ITEMS_DESCRIPTION, text, sizeof(text));
        return text;
    }

    // Pixels of the picture square that differ from the ramp picture, or
    // from the background when expectPicture is false.
    int PictureSquareDifferences(bool expectPicture)
    {
        const Pixels shown = CaptureClient(PanelWindow(kOwnedItemsPanel));
        Canvas canvas(306, 261);
        canvas.Draw(IDB_OWNED_ITEMS_BACKGROUND, 0, 0, 306, 261);
        const Pixels background = canvas.Read();
        int wrong = 0;
        for (int y = kPictureSquare.top; y < kPictureSquare.bottom; ++y) {
            for (int x = kPictureSquare.left; x < kPictureSquare.right; ++x) {
                const uint32_t grey = static_cast<uint32_t>((x - 196 + y - 36) % 256);
                const uint32_t expected = expectPicture ? (grey << 16 | grey << 8 | grey) : background.At(x, y);
                wrong += (shown.At(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
            }
        }
        return wrong;
    }
};

TEST_F(OwnedItemsPanel, ListsOwnedObjectsByNameIgnoringCase)
{
    LoadCatalogue({Object("banana"), Object("unowned"), Object("cherry"), Object("Apple")});
    StoreOwnedCounts({{0, 2}, {2, 1}, {3, 7}});
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    EXPECT_EQ(ListedObjects(), std::vector<int>({3, 0, 2}));
    EXPECT_EQ(SelectedObject(), 3);
    EXPECT_EQ(heard_, std::vector<int32_t>({3}));
    EXPECT_EQ(::SendMessageA(List(), LB_GETITEMHEIGHT, 0, 0), SystemFontAscent());

    // A selection by the user: the pet program hears it, the picture follows.
    folder_.Write("Images\\2.bmp", RampBitmap(60, 60));
    ::SendMessageA(List(), LB_SETCURSEL, 2, 0);
    ::SendMessageA(PanelWindow(kOwnedItemsPanel), WM_COMMAND, MAKEWPARAM(IDC_OWNED_ITEMS_LIST, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(List()));
    Pump();
    EXPECT_EQ(heard_, std::vector<int32_t>({3, 2}));
    EXPECT_EQ(Description(), "About cherry");
    EXPECT_EQ(PictureSquareDifferences(true), 0);
}

TEST_F(OwnedItemsPanel, ANewOwnerSeesTheStartingObjectAndNothingOwnedIsMinusOne)
{
    LoadCatalogue(Catalogue(70));
    folder_.Write("Images\\68.bmp", RampBitmap(60, 60));
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);  // the state of a new owner: one of object 68
    EXPECT_EQ(ListedObjects(), std::vector<int>({68}));
    EXPECT_EQ(SelectedObject(), 68);
    EXPECT_EQ(Description(), "About object 68");
    EXPECT_EQ(heard_, std::vector<int32_t>({68}));
    EXPECT_EQ(PictureSquareDifferences(true), 0);
    Close(kOwnedItemsPanel);

    StoreOwnedCounts({});
    heard_.clear();
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    EXPECT_TRUE(ListedObjects().empty());
    EXPECT_EQ(Description(), "");
    EXPECT_EQ(heard_, std::vector<int32_t>({-1}));
}

TEST_F(OwnedItemsPanel, UsingObjectsRefillsTheListAndSelectsTheUsedOne)
{
    LoadCatalogue(Catalogue(4));
    folder_.Write("Images\\1.bmp", RampBitmap(60, 60));
    StoreOwnedCounts({{1, 1}, {2, 3}});
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    ASSERT_EQ(SelectedObject(), 1);
    ASSERT_EQ(PictureSquareDifferences(true), 0);

    // The selected object, held once: gone, nothing selected, no picture.
    UseOwnedObject(1);
    Pump();
    EXPECT_EQ(ListedObjects(), std::vector<int>({2}));
    EXPECT_EQ(SelectedObject(), -1);
    EXPECT_EQ(Description(), "");
    EXPECT_EQ(PictureSquareDifferences(false), 0);
    EXPECT_FALSE(RowShownSelected(0));

    // Another object that stays owned becomes the selected one.
    StoreOwnedCounts({{1, 1}, {2, 3}});
    RefreshOwnedList(1);
    ASSERT_EQ(SelectedObject(), 1);
    UseOwnedObject(2);
    Pump();
    EXPECT_EQ(ListedObjects(), std::vector<int>({1, 2}));
    EXPECT_EQ(SelectedObject(), 2);
    EXPECT_EQ(Description(), "About object 2");
    EXPECT_FALSE(RowShownSelected(0));
    EXPECT_TRUE(RowShownSelected(1));
}

// The pet program answers an addition by using the object at once: it sees
// the new count, and the list, refilled last, shows the final one.
TEST_F(OwnedItemsPanel, APetProgramUsingTheObjectWhileBeingToldSeesTheNewCount)
{
    LoadCatalogue(Catalogue(6));
    StoreOwnedCounts({{3, 1}});
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    heard_.clear();
    std::vector<int32_t> countsSeen;
    onHeard_ = [&](int32_t value) {
        countsSeen.push_back(CurrentPetState().ownedItems[5]);
        if (value == 5) {
            UseOwnedObject(5);
        }
    };
    AddOwnedObject(5);
    onHeard_ = nullptr;
    EXPECT_EQ(heard_, std::vector<int32_t>({5, -1}));
    EXPECT_EQ(countsSeen, std::vector<int32_t>({1, 0}));
    EXPECT_EQ(ListedObjects(), std::vector<int>({3}));
    EXPECT_EQ(SelectedObject(), -1);
}

// The names of these objects in the order in which a sorted list box holds
// them once they are added one by one in ascending order.
std::vector<int> SortedListBoxOrder(HWND owner, const std::vector<std::string>& names, const std::vector<int>& objects)
{
    const HWND box = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, owner,
                                       nullptr, ::GetModuleHandleA(nullptr), nullptr);
    for (int object : objects) {
        const LRESULT index = ::SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[object].c_str()));
        ::SendMessageA(box, LB_SETITEMDATA, static_cast<WPARAM>(index), object);
    }
    std::vector<int> order;
    const LRESULT count = ::SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        order.push_back(static_cast<int>(::SendMessageA(box, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    ::DestroyWindow(box);
    return order;
}

// Names equal ignoring case stand where the platform's sorted list box puts
// them as the opening adds the objects in catalogue order, an order that
// depends on the other items too, not in one of our own.
TEST_F(OwnedItemsPanel, NamesEqualIgnoringCaseStandAsASortedListBoxPutsThem)
{
    const std::vector<std::string> names = {"Ball", "cart", "Ball", "apple", "ball", "Ball", "BALL", "Cart"};
    LoadCatalogue(NamedCatalogue(names));
    const std::vector<int> ownedSets[] = {{0, 2, 4, 5}, {0, 4, 5}, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 6, 7}, {3, 5, 6}};
    for (const std::vector<int>& owned : ownedSets) {
        std::vector<std::pair<int, int32_t>> counts;
        std::string set;
        for (int object : owned) {
            counts.emplace_back(object, 1);
            set += ' ';
            set += std::to_string(object);
        }
        StoreOwnedCounts(counts);
        ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
        EXPECT_EQ(ListedObjects(), SortedListBoxOrder(owner_, names, owned)) << "owned:" << set;
        Close(kOwnedItemsPanel);
    }
}

// Painting may wait for the end of a burst of uses, but the list never stops
// being there for the user: visible, found under the pointer and holding the
// focus at every moment, before anything is painted.
TEST_F(OwnedItemsPanel, TheListStaysReachableWhileItsPaintingWaits)
{
    LoadCatalogue(ReversedCatalogue(40));  // object i at place 39 - i
    std::vector<std::pair<int, int32_t>> counts;
    for (int i = 0; i < 40; ++i) {
        counts.emplace_back(i, i == 30 ? 1 : 3);
    }
    StoreOwnedCounts(counts);
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    ExpectListReachable("after opening");
    const struct {
        const char* what;
        int32_t object;
    } uses[] = {
        {"a use that scrolls to the end", 1},
        {"a use that removes an item", 30},
        {"a use that scrolls back to the top", 39},
        {"a use of the selected object", 39},
    };
    for (const auto& use : uses) {
        UseOwnedObject(use.object);
        ExpectListReachable(use.what);
    }
    Pump();
    ExpectListReachable("once painted");
    EXPECT_EQ(SelectedObject(), 39);
}

// A picture of the list asked for while its painting waits (as a screen
// reader's or a capture tool's PrintWindow asks) shows it as it is.
TEST_F(OwnedItemsPanel, APictureOfTheListWhileItsPaintingWaitsShowsItAsItIs)
{
    LoadCatalogue(ReversedCatalogue(40));
    std::vector<std::pair<int, int32_t>> counts;
    for (int i = 0; i < 40; ++i) {
        counts.emplace_back(i, 2);
    }
    StoreOwnedCounts(counts);
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    const RECT outer = OuterRect(List());
    const auto picture = [&]() {
        Canvas canvas(outer.right - outer.left, outer.bottom - outer.top);
        EXPECT_TRUE(::PrintWindow(List(), canvas.Dc(), 0));
        return canvas.Read();
    };
    UseOwnedObject(1);  // scrolls to the end of the list
    const Pixels whileWaiting = picture();
    Pump();
    EXPECT_EQ(Differences(whileWaiting, picture()), 0);
}

// The pet program answers the opening's notification by using up an object:
// the list is refilled while the panel is still being made, and is still the
// first tab stop, which takes the focus.
TEST_F(OwnedItemsPanel, AUseWhileTheOpeningIsToldLeavesTheListReachable)
{
    LoadCatalogue(Catalogue(4));
    StoreOwnedCounts({{1, 1}, {2, 3}});
    onHeard_ = [this](int32_t) {
        if (heard_.size() == 1) {
            UseOwnedObject(1);
        }
    };
    OpenPanel(kOwnedItemsPanel);
    onHeard_ = nullptr;
    ASSERT_TRUE(IsPanelOpen(kOwnedItemsPanel));
    EXPECT_EQ(heard_, std::vector<int32_t>({1, -1}));
    EXPECT_EQ(ListedObjects(), std::vector<int>({2}));
    ExpectListReachable("right after opening");
    Pump();
    ExpectListReachable("once painted");
}

// What a list shows of itself, beyond its pixels.
struct ListState {
    std::vector<int> items;
    int selected;
    int caret;
    int top;
    bool operator==(const ListState&) const = default;
};

void PrintTo(const ListState& state, std::ostream* out)
{
    *out << "items";
    for (int item : state.items) {
        *out << ' ' << item;
    }
    *out << ", selected " << state.selected << ", caret " << state.caret << ", top " << state.top;
}

struct RefreshCase {
    const char* what;
    int objects;
    std::vector<std::pair<int, int32_t>> counts;  // none: each object once, the change's own as countBefore
    int selectedBefore;                           // the object the user selects before the change; -1: the opening's
    bool add;                                     // AddOwnedObject, else UseOwnedObject
    int object;
    int32_t countBefore = 0;
    std::vector<std::string> names = {};  // none: ReversedCatalogue(objects)
};

std::vector<FixtureObject> CatalogueOf(const RefreshCase& change)
{
    return change.names.empty() ? ReversedCatalogue(change.objects) : NamedCatalogue(change.names);
}

class OwnedItemsRefresh : public OwnedItemsPanel, public ::testing::WithParamInterface<RefreshCase> {
protected:
    ListState State() const
    {
        const HWND list = List();
        return {ListedObjects(), SelectedObject(), static_cast<int>(::SendMessageA(list, LB_GETCARETINDEX, 0, 0)),
                static_cast<int>(::SendMessageA(list, LB_GETTOPINDEX, 0, 0))};
    }

    // The refill from scratch, as the list itself sorts: emptied, every owned
    // object added, the object selected if listed, everything repainted.
    void RefillWholly(int32_t object)
    {
        const HWND list = List();
        ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
        ::LockWindowUpdate(list);
        for (int i = 0; i < static_cast<int>(ObjectCount()); ++i) {
            if (CurrentPetState().ownedItems[i] != 0) {
                ::SendMessageA(list, LB_ADDSTRING, 0, i);
            }
        }
        const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            if (::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == object) {
                ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
                break;
            }
        }
        ::LockWindowUpdate(nullptr);
        ::InvalidateRect(PanelWindow(kOwnedItemsPanel), nullptr, TRUE);
        Pump();
    }
};

TEST_P(OwnedItemsRefresh, LeavesTheListAsARefillFromScratchDoes)
{
    const RefreshCase& change = GetParam();
    LoadCatalogue(CatalogueOf(change));
    for (int i = 0; i < change.objects; ++i) {
        folder_.Write("Images\\" + std::to_string(i) + ".bmp", RampBitmap(60, 60));
    }
    std::vector<std::pair<int, int32_t>> counts = change.counts;
    if (counts.empty()) {
        for (int i = 0; i < change.objects; ++i) {
            counts.emplace_back(i, i == change.object ? change.countBefore : 1);
        }
    }
    StoreOwnedCounts(counts);
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    if (change.selectedBefore >= 0) {
        RefreshOwnedList(change.selectedBefore);  // as after a change of that object
        ASSERT_EQ(SelectedObject(), change.selectedBefore);
    }
    if (change.add) {
        AddOwnedObject(change.object);
    } else {
        UseOwnedObject(change.object);
    }
    // What the list holds and the description are there when the change
    // returns; only painting may wait for a moment.
    const ListState atOnce = State();
    const std::string descriptionAtOnce = Description();
    Pump();
    const ListState refreshed = State();
    EXPECT_EQ(atOnce, refreshed);
    EXPECT_TRUE(::IsWindowVisible(List()));
    const Pixels refreshedPixels = CaptureWindow(List());
    const HWND description = ::GetDlgItem(PanelWindow(kOwnedItemsPanel), IDC_OWNED_ITEMS_DESCRIPTION);
    const Pixels descriptionPixels = CaptureWindow(description);
    const bool listed = refreshed.selected >= 0;
    EXPECT_EQ(descriptionAtOnce, listed ? "About " + CatalogueOf(change)[change.object].displayName : "");
    EXPECT_EQ(PictureSquareDifferences(listed), 0);

    RefillWholly(change.object);
    EXPECT_EQ(refreshed, State());
    EXPECT_EQ(Differences(refreshedPixels, CaptureWindow(List())), 0);  // its scroll bar too
    EXPECT_EQ(Differences(descriptionPixels, CaptureWindow(description)), 0);
}

const std::vector<std::string> kBalls = {"Ball", "cart", "Ball", "apple", "ball", "Ball"};

// Object i sorts at place n - 1 - i. The list shows a dozen or so whole
// rows and part of the next: places 12 to 16 lie around its fold, and
// selecting one below it scrolls.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfChange, OwnedItemsRefresh,
    ::testing::Values(RefreshCase{"CountUp", 4, {{1, 1}, {2, 3}}, -1, true, 2, 0},
                      RefreshCase{"CountDownStayingOwned", 4, {{1, 1}, {2, 3}}, 1, false, 2, 0},
                      RefreshCase{"SelectedCountToZero", 4, {{1, 1}, {2, 3}}, 1, false, 1, 0},
                      RefreshCase{"OtherCountToZero", 4, {{1, 1}, {2, 3}, {3, 2}}, 3, false, 1, 0},
                      RefreshCase{"CountBecomesOwned", 4, {{1, 1}, {3, 3}}, 3, true, 2, 0},
                      RefreshCase{"LongListCountUpNearItsEnd", 40, {}, -1, true, 1, 1},
                      RefreshCase{"LongListCountDownAtItsEnd", 40, {}, -1, false, 0, 3},
                      RefreshCase{"LongListBecomesOwnedAsItsLastItem", 40, {}, 20, true, 0, 0},
                      RefreshCase{"LongListScrolledSelectionRemoved", 40, {}, 2, false, 2, 1},
                      RefreshCase{"LongListScrolledOtherRemoved", 40, {}, 2, false, 3, 1},
                      RefreshCase{"LongListAddedAboveTheTop", 40, {}, 1, true, 38, 0},
                      RefreshCase{"LongListPlace12", 40, {}, -1, true, 27, 0},
                      RefreshCase{"LongListPlace13", 40, {}, -1, true, 26, 0},
                      RefreshCase{"LongListPlace14", 40, {}, -1, true, 25, 0},
                      RefreshCase{"LongListPlace15", 40, {}, -1, true, 24, 0},
                      RefreshCase{"LongListPlace16", 40, {}, -1, true, 23, 0},
                      // Names equal ignoring case: where the list box puts such an item
                      // depends on what else it holds, so a change of one object can move
                      // the others.
                      RefreshCase{"EqualNameUsedUp", 6, {{0, 1}, {2, 1}, {4, 1}, {5, 1}}, -1, false, 2, 0, kBalls},
                      RefreshCase{"EqualNameBecomesOwned", 6, {{0, 1}, {4, 1}, {5, 1}}, -1, true, 2, 0, kBalls},
                      RefreshCase{"OtherNameUsedUpBesideEqualNames", 6, {}, -1, false, 1, 1, kBalls},
                      RefreshCase{"OtherNameBecomesOwnedBesideEqualNames", 6, {}, -1, true, 3, 0, kBalls},
                      RefreshCase{"EqualNameCountUp", 6, {}, 4, true, 2, 1, kBalls}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.what); });

// The text in the list's font on a cell of its own, as tall as a row.
Pixels TextCell(HWND list, const char* text, COLORREF ink, COLORREF paper, int height)
{
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(list, WM_GETFONT, 0, 0));
    SIZE size{};
    {
        Canvas measure(1, 1);
        const HGDIOBJ previous = ::SelectObject(measure.Dc(), font);
        ::GetTextExtentPoint32A(measure.Dc(), text, ::lstrlenA(text), &size);
        ::SelectObject(measure.Dc(), previous);
    }
    Canvas cell(size.cx, height);
    const HGDIOBJ previous = ::SelectObject(cell.Dc(), font);
    ::SetTextColor(cell.Dc(), ink);
    ::SetBkColor(cell.Dc(), paper);
    ::TextOutA(cell.Dc(), 0, 0, text, ::lstrlenA(text));
    ::SelectObject(cell.Dc(), previous);
    return cell.Read();
}

// Copies piece onto pixels with its left edge at column x, as far as it fits.
void Paste(Pixels& pixels, const Pixels& piece, int x)
{
    for (int y = 0; y < pixels.height && y < piece.height; ++y) {
        for (int column = 0; column < piece.width && x + column < pixels.width; ++column) {
            pixels.data[static_cast<size_t>(y) * pixels.width + x + column] = piece.At(column, y);
        }
    }
}

uint32_t PixelOf(COLORREF colour) { return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour); }

// Each row shows its whole count at its left and the name 18 pixels in, over
// the count's later digits, in the list's own font: the selected row in the
// highlight colours with the focus mark around it, the others black on white.
TEST_F(OwnedItemsPanel, DrawsTheWholeCountAndTheNameEighteenPixelsIn)
{
    LoadCatalogue({Object("Wagon"), Object("Yacht")});
    StoreOwnedCounts({{0, 1000}, {1, 7}});
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    ASSERT_EQ(SelectedObject(), 0);
    ASSERT_EQ(::GetFocus(), List());
    ::InvalidateRect(List(), nullptr, TRUE);
    Pump();
    const Pixels shown = CaptureClient(List());
    const struct {
        const char* count;
        const char* name;
        bool selected;
    } rows[] = {{"1000", "Wagon", true}, {"7", "Yacht", false}};
    for (int index = 0; index < 2; ++index) {
        const auto& row = rows[index];
        SCOPED_TRACE(row.name);
        RECT item{};
        ::SendMessageA(List(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        const int width = item.right - item.left;
        const int height = item.bottom - item.top;
        const COLORREF ink = row.selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0);
        const COLORREF paper = row.selected ? ::GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
        Pixels expected{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, PixelOf(paper))};
        Paste(expected, TextCell(List(), row.count, ink, paper, height), 0);
        Paste(expected, TextCell(List(), row.name, ink, paper, height), 18);
        const Pixels drawn = Crop(shown, item.left, item.top, width, height);
        // The focus mark is the system's dotted frame, one pixel wide.
        const std::vector<RECT> frame = {
            {0, 0, width, 1}, {0, height - 1, width, height}, {0, 0, 1, height}, {width - 1, 0, width, height}};
        POINT at{};
        EXPECT_EQ(CountDifferences(drawn, expected, row.selected ? frame : std::vector<RECT>{}, &at), 0)
            << "first difference at " << at.x << ", " << at.y;
        if (row.selected) {
            int marked = 0;
            for (int x = 0; x < width; ++x) {
                marked += drawn.At(x, 0) != PixelOf(paper);
            }
            EXPECT_GT(marked, width / 4) << "no focus mark along the top";
        }
    }
}

}  // namespace
}  // namespace care::test
