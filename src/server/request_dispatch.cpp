#include "server/request_dispatch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "backup/daily_backup.h"
#include "base/table_checks.h"
#include "catalogue/object_database.h"
#include "panels/framework/panel_table.h"
#include "server/request_block.h"
#include "state/pet_state.h"
#include "transport/pet_window.h"
#include "transport/request_blocks.h"

namespace care {

namespace {

// Block operations. Each reads its object number first; a number outside the
// catalogue leaves the block exactly as the sender wrote it.

void StatsObjectOnBlock(RequestBlockView block) { ApplyObjectEffects(ReadBlockInt(block, kStatsBlockObject)); }

void StatsDeltasOnBlock(RequestBlockView block)
{
    int32_t deltas[kPetStatCount];
    std::memcpy(deltas, block.bytes + kStatsBlockValues, sizeof(deltas));
    ApplyStatDeltas(deltas);
}

void StatsCopyOnBlock(RequestBlockView block)
{
    int32_t stats[kPetStatCount];
    CopyStats(stats);
    std::memcpy(block.bytes + kStatsBlockValues, stats, sizeof(stats));
}

void ObjectTypeOnBlock(RequestBlockView block)
{
    const int32_t object = ReadBlockInt(block, kQueryBlockObject);
    if (FindObject(object) == nullptr) {
        return;
    }
    // A text with no terminator inside the mapping matches nothing.
    const char* text = reinterpret_cast<const char*>(block.bytes + kQueryBlockText);
    const bool terminated = std::memchr(text, 0, block.size - kQueryBlockText) != nullptr;
    WriteBlockInt(block, kQueryBlockResult, terminated ? MatchObjectType(object, text) : 0);
}

void ObjectAttrOnBlock(RequestBlockView block)
{
    const int32_t object = ReadBlockInt(block, kQueryBlockObject);
    if (FindObject(object) == nullptr) {
        return;
    }
    // The string must fit both the capacity the sender states and the mapping.
    const size_t room = std::min<size_t>(block.size - kQueryBlockText, INT32_MAX);
    const int32_t capacity = std::min(ReadBlockInt(block, kQueryBlockResult), static_cast<int32_t>(room));
    char* text = reinterpret_cast<char*>(block.bytes + kQueryBlockText);
    WriteBlockInt(block, kQueryBlockResult, GetObjectAttr(object, capacity, text));
}

void ParamsOnBlock(RequestBlockView block)
{
    int32_t params[kParamCount];
    if (GetObjectParams(ReadBlockInt(block, kParamBlockObject), params) != 0) {
        std::memcpy(block.bytes + kParamBlockValues, params, sizeof(params));
    }
}

LRESULT Nothing(LPARAM) { return 0; }

LRESULT RememberPetWindow(LPARAM argument)
{
    SetPetWindow(reinterpret_cast<HWND>(argument));
    return 0;
}

LRESULT UseObject(LPARAM argument)
{
    UseOwnedObject(static_cast<int32_t>(argument));
    return 0;
}

LRESULT ShowAllPanels(LPARAM argument)
{
    for (PanelId panel : kShowHideOrder) {
        ShowPanel(panel, static_cast<int32_t>(argument));
    }
    return 0;
}

LRESULT AddToMoney(LPARAM argument)
{
    AddMoney(static_cast<int32_t>(argument));
    return 0;
}

LRESULT AnswerDayCount(LPARAM) { return DayCount(); }

// Nothing of the pet is written from here on: neither the state at
// shut-down nor a backup, not even one whose file work is under way.
LRESULT SuppressSaving(LPARAM)
{
    SuppressSave();
    AbandonDailyBackup();
    return 0;
}

template <PanelId panel>
LRESULT Invoke(LPARAM)
{
    OpenPanel(panel);
    return 0;
}

using ArgumentOperation = LRESULT (*)(LPARAM argument);

struct RequestRow {
    RequestId request = kRequestCount;  // a row nobody filled stays out of place
    size_t blockSize = 0;               // non-zero: the request carries a block of this layout
    BlockOperation onBlock = nullptr;   // run on the block of the request's own name
    ArgumentOperation onArgument = nullptr;
};

// Every request but those that open a panel, whose rows come from the panel
// rows below.
constexpr RequestRow kOwnRequests[] = {
    {kPetStatsObj, kStatsBlockSize, StatsObjectOnBlock, nullptr},
    {kPetStatsExp, kStatsBlockSize, StatsDeltasOnBlock, nullptr},
    {kPetStatsGet, kStatsBlockSize, StatsCopyOnBlock, nullptr},
    {kPetGetObjectType, kQueryBlockMinSize, ObjectTypeOnBlock, nullptr},
    {kPetGetObjectAttr, kQueryBlockMinSize, ObjectAttrOnBlock, nullptr},
    {kPetMainWindow, 0, nullptr, RememberPetWindow},
    {kPetUpdateShare, 0, nullptr, Nothing},
    {kPetUseObj, 0, nullptr, UseObject},
    {kPetVisible, 0, nullptr, ShowAllPanels},
    {kPetAddMoney, 0, nullptr, AddToMoney},
    {kPetParamGet, kParamBlockSize, ParamsOnBlock, nullptr},
    {kPetGetDays, 0, nullptr, AnswerDayCount},
    {kPetTidyRegistry, 0, nullptr, SuppressSaving},
};

template <size_t... kPanel>
consteval std::array<RequestRow, kRequestCount> RequestTable(std::index_sequence<kPanel...>)
{
    std::array<RequestRow, kRequestCount> rows{};
    for (const RequestRow& row : kOwnRequests) {
        rows[row.request] = row;
    }
    constexpr ArgumentOperation kOpeners[] = {Invoke<static_cast<PanelId>(kPanel)>...};
    for (const PanelDefinition& panel : PanelRows()) {
        rows[panel.request] = {panel.request, 0, nullptr, kOpeners[panel.id]};
    }
    return rows;
}

// Indexed by registration order: row i is request i. A request given a row
// twice (here and by a panel) leaves another without one, which the check
// finds.
constexpr std::array<RequestRow, kRequestCount> kRequestTable = RequestTable(std::make_index_sequence<kPanelCount>());
static_assert(std::size(kOwnRequests) + kPanelCount == kRequestCount, "every request needs exactly one row");
static_assert(EveryRowInPlace(kRequestTable, &RequestRow::request), "row i of the request table must be request i");

}  // namespace

LRESULT DispatchRequest(RequestId request, LPARAM argument)
{
    if (request < 0 || request >= kRequestCount) {
        return 0;
    }
    const RequestRow& row = kRequestTable[request];
    if (row.onBlock != nullptr) {
        RunOnRequestBlock(kRequestNames[request], row.blockSize, row.onBlock);
        return 0;
    }
    return row.onArgument(argument);
}

}  // namespace care
