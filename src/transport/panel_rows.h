/* The panels, one row each: everything the server, its tools, Setup and the
   artwork know of a panel is read from here. The resource compiler reads
   the first part too (each panel's template and background ids); the rest is
   C++ and hidden from it. */
#ifndef CARE_PANEL_ROWS_H
#define CARE_PANEL_ROWS_H

/* Dialog templates, one per panel, and the pictures the panels paint as
   their backgrounds. */
#define IDD_STATS 101
#define IDD_SHOP 102
#define IDD_OWNED_ITEMS 103
#define IDD_INFO 149
#define IDD_PHOTO 150
#define IDD_CREDITS 208
#define IDD_LUMINARY 209
#define IDB_STATS_BACKGROUND 103
#define IDB_SHOP_BACKGROUND 119
#define IDB_OWNED_ITEMS_BACKGROUND 120
#define IDB_CREDITS_BACKGROUND 207
#define IDB_LUMINARY_BACKGROUND 210

#ifndef RC_INVOKED

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "base/table_checks.h"
#include "transport/request_messages.h"

namespace care {

enum PanelId {
    kStatsPanel,
    kShopPanel,
    kOwnedItemsPanel,
    kInfoPanel,
    kPhotoPanel,
    kCreditsPanel,
    kLuminaryPanel,
    kPanelCount
};

enum class DefaultPosition { kBottomLeft, kTopRight, kTopLeft, kBottomCentre, kTopCentre, kCentre };

// What some panels do right after placement: read the stored position again
// (after applying the default rule again, for one of them) and move there
// without clamping.
enum class RepeatedMove { kNone, kStoredPosition, kDefaultThenStored };

// Where a panel's client size comes from: the table, or the panel itself,
// which fits its window to what it shows and then places it.
enum class Sizing { kTableSize, kSizesItself };

// The factory of each panel's unit: declared here, defined by the unit.
class PanelUnit;
using PanelFactory = std::unique_ptr<PanelUnit> (*)();
std::unique_ptr<PanelUnit> MakeStatsPanel();
std::unique_ptr<PanelUnit> MakeShopPanel();
std::unique_ptr<PanelUnit> MakeOwnedItemsPanel();
std::unique_ptr<PanelUnit> MakeInfoBookPanel();
std::unique_ptr<PanelUnit> MakePhotoAlbumPanel();
std::unique_ptr<PanelUnit> MakeCreditsPanel();
std::unique_ptr<PanelUnit> MakeLuminaryPanel();

struct PanelDefinition {
    PanelId id = MissingColumn<"id">{};
    const char* caption = MissingColumn<"caption">{};            // its window's title; the companion finds it by it
    const char* positionName = MissingColumn<"positionName">{};  // stored as "x" + name and "y" + name
    int templateId = MissingColumn<"templateId">{};
    int backgroundId = MissingColumn<"backgroundId">{};  // painted on erase, the palette's source; 0: none, or its own
    Sizing sizing = MissingColumn<"sizing">{};
    int clientWidth = MissingColumn<"clientWidth">{};  // 0 for a panel that sizes itself
    int clientHeight = MissingColumn<"clientHeight">{};
    DefaultPosition defaultPosition = MissingColumn<"defaultPosition">{};
    RepeatedMove repeatedMove = MissingColumn<"repeatedMove">{};
    bool whiteTextFields = MissingColumn<"whiteTextFields">{};  // its static fields show on the stock white brush
    RequestId request = MissingColumn<"request">{};             // the request that opens it
    const char* commandName = MissingColumn<"commandName">{};   // `companion open NAME`, `invoke NAME`, `press NAME`
    bool startMenuEntry = MissingColumn<"startMenuEntry">{};    // Setup gives it a Start-menu entry
    PanelFactory makeUnit = MissingColumn<"makeUnit">{};        // a new unit for one opening
    // Its place in each of the four orders in which the server treats every
    // panel at once.
    int dialogFilterRank = MissingColumn<"dialogFilterRank">{};  // message loop
    int showHideRank = MissingColumn<"showHideRank">{};          // PetVisible
    int closingRank = MissingColumn<"closingRank">{};            // server shut-down
    int passingOnRank = MissingColumn<"passingOnRank">{};        // activation, focus, palette
};

// The rows exist only while compiling. Their factory column names every
// panel's code (declared above, defined by the units), so only code that
// copies the rows into a variable of its own holds those addresses at run
// time, and only the panels' framework does (panels/framework/panel_table.h).
// Everyone else (the settings store, the request table, the tools) reads
// columns made from the rows, which hold no code addresses: looping over
// them at run time links no panel, and keeping the rows themselves outside
// the panels would fail to link once the panels are a library of their own.
consteval std::array<PanelDefinition, kPanelCount> PanelRows()
{
    return {{
        {.id = kStatsPanel,
         .caption = "Statistics",
         .positionName = "Stats",
         .templateId = IDD_STATS,
         .backgroundId = IDB_STATS_BACKGROUND,
         .sizing = Sizing::kTableSize,
         .clientWidth = 320,
         .clientHeight = 240,
         .defaultPosition = DefaultPosition::kBottomLeft,
         .repeatedMove = RepeatedMove::kNone,
         .whiteTextFields = true,
         .request = kPetInvokeStats,
         .commandName = "stats",
         .startMenuEntry = true,
         .makeUnit = MakeStatsPanel,
         .dialogFilterRank = 0,
         .showHideRank = 0,
         .closingRank = 0,
         .passingOnRank = 0},
        {.id = kShopPanel,
         .caption = "Shop",
         .positionName = "Shop",
         .templateId = IDD_SHOP,
         .backgroundId = IDB_SHOP_BACKGROUND,
         .sizing = Sizing::kTableSize,
         .clientWidth = 306,
         .clientHeight = 261,
         .defaultPosition = DefaultPosition::kTopRight,
         .repeatedMove = RepeatedMove::kDefaultThenStored,
         .whiteTextFields = true,
         .request = kPetInvokeShop,
         .commandName = "shop",
         .startMenuEntry = true,
         .makeUnit = MakeShopPanel,
         .dialogFilterRank = 2,
         .showHideRank = 2,
         .closingRank = 2,
         .passingOnRank = 1},
        {.id = kOwnedItemsPanel,
         .caption = "Owned Items",
         .positionName = "Use",
         .templateId = IDD_OWNED_ITEMS,
         .backgroundId = IDB_OWNED_ITEMS_BACKGROUND,
         .sizing = Sizing::kTableSize,
         .clientWidth = 306,
         .clientHeight = 261,
         .defaultPosition = DefaultPosition::kTopLeft,
         .repeatedMove = RepeatedMove::kNone,
         .whiteTextFields = true,
         .request = kPetInvokeUse,
         .commandName = "use",
         .startMenuEntry = true,
         .makeUnit = MakeOwnedItemsPanel,
         .dialogFilterRank = 1,
         .showHideRank = 1,
         .closingRank = 1,
         .passingOnRank = 2},
        // Its two pages take turns as the background; the first is the palette's source.
        {.id = kInfoPanel,
         .caption = "Info Book",
         .positionName = "Info",
         .templateId = IDD_INFO,
         .backgroundId = 0,
         .sizing = Sizing::kTableSize,
         .clientWidth = 576,
         .clientHeight = 432,
         .defaultPosition = DefaultPosition::kBottomCentre,
         .repeatedMove = RepeatedMove::kNone,
         .whiteTextFields = false,
         .request = kPetInvokeInfo,
         .commandName = "info",
         .startMenuEntry = true,
         .makeUnit = MakeInfoBookPanel,
         .dialogFilterRank = 3,
         .showHideRank = 3,
         .closingRank = 3,
         .passingOnRank = 3},
        // The dialog's own background around a photo, the palette the photo's.
        {.id = kPhotoPanel,
         .caption = "Photo Album",
         .positionName = "Photo",
         .templateId = IDD_PHOTO,
         .backgroundId = 0,
         .sizing = Sizing::kSizesItself,
         .clientWidth = 0,
         .clientHeight = 0,
         .defaultPosition = DefaultPosition::kTopCentre,
         .repeatedMove = RepeatedMove::kNone,
         .whiteTextFields = false,
         .request = kPetInvokePhoto,
         .commandName = "photo",
         .startMenuEntry = true,
         .makeUnit = MakePhotoAlbumPanel,
         .dialogFilterRank = 4,
         .showHideRank = 4,
         .closingRank = 4,
         .passingOnRank = 4},
        {.id = kCreditsPanel,
         .caption = "Credits",
         .positionName = "Credits",
         .templateId = IDD_CREDITS,
         .backgroundId = IDB_CREDITS_BACKGROUND,
         .sizing = Sizing::kTableSize,
         .clientWidth = 154,
         .clientHeight = 460,
         .defaultPosition = DefaultPosition::kTopLeft,
         .repeatedMove = RepeatedMove::kStoredPosition,
         .whiteTextFields = false,
         .request = kPetInvokeCredits,
         .commandName = "credits",
         .startMenuEntry = true,
         .makeUnit = MakeCreditsPanel,
         .dialogFilterRank = 6,
         .showHideRank = 6,
         .closingRank = 5,
         .passingOnRank = 5},
        // The partner's panel: opened by its request, no entry in the Start menu.
        {.id = kLuminaryPanel,
         .caption = "Luminary",
         .positionName = "Luminary",
         .templateId = IDD_LUMINARY,
         .backgroundId = IDB_LUMINARY_BACKGROUND,
         .sizing = Sizing::kTableSize,
         .clientWidth = 180,
         .clientHeight = 135,
         .defaultPosition = DefaultPosition::kCentre,
         .repeatedMove = RepeatedMove::kStoredPosition,
         .whiteTextFields = false,
         .request = kPetInvokeLuminary,
         .commandName = "luminary",
         .startMenuEntry = false,
         .makeUnit = MakeLuminaryPanel,
         .dialogFilterRank = 5,
         .showHideRank = 5,
         .closingRank = 6,
         .passingOnRank = 6},
    }};
}

// One column of the rows, indexed by panel id: a C array, as the callers
// range over it and pass it on by reference.
template <typename T>
struct PanelColumn {
    T cells[kPanelCount];
};

template <typename T>
consteval PanelColumn<T> ColumnOfPanels(T PanelDefinition::*column)
{
    PanelColumn<T> result{};
    for (const PanelDefinition& row : PanelRows()) {
        result.cells[row.id] = row.*column;
    }
    return result;
}

// The ids in the order the rank column gives.
consteval PanelColumn<PanelId> OrderOfPanels(int PanelDefinition::*rank)
{
    PanelColumn<PanelId> result{};
    for (const PanelDefinition& row : PanelRows()) {
        result.cells[row.*rank] = row.id;
    }
    return result;
}

namespace panel_checks {

consteval bool Distinct(const char* PanelDefinition::*column)
{
    const auto rows = PanelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].*column == nullptr || *(rows[i].*column) == '\0') {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(rows[i].*column) == std::string_view(rows[j].*column)) {
                return false;
            }
        }
    }
    return true;
}

// Distinct among the rows; with allowZero, any number of rows may hold 0.
template <typename T>
consteval bool Distinct(T PanelDefinition::*column, bool allowZero = false)
{
    const auto rows = PanelRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[i].*column == rows[j].*column && !(allowZero && rows[i].*column == T{})) {
                return false;
            }
        }
    }
    return true;
}

consteval bool RanksComplete(int PanelDefinition::*rank)
{
    bool seen[kPanelCount] = {};
    for (const PanelDefinition& row : PanelRows()) {
        if (row.*rank < 0 || row.*rank >= kPanelCount || seen[row.*rank]) {
            return false;
        }
        seen[row.*rank] = true;
    }
    return true;
}

consteval bool SizesAgree()
{
    for (const PanelDefinition& row : PanelRows()) {
        // A panel that sizes itself has no size here to paint a background at.
        const bool agree = row.sizing == Sizing::kTableSize
                               ? row.clientWidth > 0 && row.clientHeight > 0
                               : row.clientWidth == 0 && row.clientHeight == 0 && row.backgroundId == 0;
        if (!agree) {
            return false;
        }
    }
    return true;
}

consteval bool EveryPanelHasUnit()
{
    for (const PanelDefinition& row : PanelRows()) {
        if (row.makeUnit == nullptr || row.request < 0 || row.request >= kRequestCount) {
            return false;
        }
    }
    return true;
}

}  // namespace panel_checks

static_assert(EveryRowInPlace(PanelRows(), &PanelDefinition::id), "row i of the panel rows must be panel i");
static_assert(panel_checks::Distinct(&PanelDefinition::caption), "every panel needs a caption of its own");
static_assert(panel_checks::Distinct(&PanelDefinition::positionName), "every panel needs a position name of its own");
static_assert(panel_checks::Distinct(&PanelDefinition::commandName), "every panel needs a command name of its own");
static_assert(panel_checks::Distinct(&PanelDefinition::templateId), "every panel needs a template of its own");
static_assert(panel_checks::Distinct(&PanelDefinition::backgroundId, true), "two panels share a background");
static_assert(panel_checks::Distinct(&PanelDefinition::request), "two panels are opened by one request");
static_assert(panel_checks::EveryPanelHasUnit(), "every panel needs a unit and a request that opens it");
static_assert(panel_checks::SizesAgree(), "a panel sized by the table needs its size; one sizing itself, none");
static_assert(panel_checks::RanksComplete(&PanelDefinition::dialogFilterRank),
              "the dialog filter ranks must hold each place once");
static_assert(panel_checks::RanksComplete(&PanelDefinition::showHideRank),
              "the show and hide ranks must hold each place once");
static_assert(panel_checks::RanksComplete(&PanelDefinition::closingRank),
              "the closing ranks must hold each place once");
static_assert(panel_checks::RanksComplete(&PanelDefinition::passingOnRank),
              "the passing-on ranks must hold each place once");

// The columns that code outside the panels reads.
inline constexpr PanelColumn<const char*> kPanelCaptionColumn = ColumnOfPanels(&PanelDefinition::caption);
inline constexpr const char* const (&kPanelCaptions)[kPanelCount] = kPanelCaptionColumn.cells;

}  // namespace care

#endif /* RC_INVOKED */
#endif /* CARE_PANEL_ROWS_H */
