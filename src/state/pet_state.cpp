#include "state/pet_state.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "catalogue/object_database.h"
#include "panels/owned_items_panel.h"
#include "panels/stats_panel.h"
#include "server/pet_window.h"
#include "state/settings_store.h"

namespace care {

namespace {

constexpr int64_t kDayInFileTime = 864000000000LL;

// Before anything is loaded every count is 0 except the starting object's.
constexpr PetState InitialPetState()
{
    PetState state{};
    state.ownedItems[kStartingObject] = 1;
    return state;
}

PetState gPet = InitialPetState();

void SetInitialOwnedItems()
{
    std::fill(std::begin(gPet.ownedItems), std::end(gPet.ownedItems), 0);
    gPet.ownedItems[kStartingObject] = 1;
}

int32_t Clamp(int32_t value) { return std::clamp(value, kStatMin, kStatMax); }

// Two's-complement addition that wraps instead of overflowing.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void AddToStats(const int32_t deltas[kPetStatCount])
{
    for (int i = 0; i < kPetStatCount; ++i) {
        // Stored statistics may lie outside 0..1000; the sum wraps, then clamps.
        gPet.stats[i] = Clamp(WrappingAdd(gPet.stats[i], deltas[i]));
    }
    RepaintStats();
}

void SaveStats()
{
    RegKey stats = OpenStatsKey(KEY_SET_VALUE);
    if (!stats) {
        return;
    }
    for (int i = 0; i < kPetStatCount; ++i) {
        WriteDwordValue(stats.Get(), kStatValueNames[i], static_cast<uint32_t>(gPet.stats[i]));
    }
}

void LoadStats()
{
    RegKey stats = OpenStatsKey(KEY_QUERY_VALUE);
    if (!stats) {
        // A new pet. The start date goes first: writing it creates the Stats
        // key, which saving the statistics only opens.
        WriteStartDate();
        std::fill(std::begin(gPet.stats), std::end(gPet.stats), kNewPetStat);
        SaveStats();
        return;
    }
    for (int i = 0; i < kPetStatCount; ++i) {
        gPet.stats[i] = kNewPetStat;
        ReadSettingValue(stats.Get(), kStatValueNames[i], &gPet.stats[i], sizeof(gPet.stats[i]));
    }
}

void LoadMoney()
{
    gPet.money = kNewOwnerMoney;
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (root) {
        ReadSettingValue(root.Get(), kMoneyValue, &gPet.money, sizeof(gPet.money));
    }
}

void LoadOwnedItems()
{
    SetInitialOwnedItems();
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (root) {
        ReadSettingValue(root.Get(), kOwnedItemsValue, gPet.ownedItems, kOwnedItemsReadSize);
    }
}

bool IsCatalogueObject(int32_t objectNumber) { return FindObject(objectNumber) != nullptr; }

}  // namespace

const PetState& CurrentPetState() { return gPet; }
int32_t DayCount() { return gPet.dayCount; }

int32_t WholeDaysBetween(uint64_t startDate, uint64_t now)
{
    const int64_t difference = static_cast<int64_t>(now - startDate);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(difference / kDayInFileTime)));
}

void LoadPetState()
{
    LoadStats();
    gPet.startDate = ReadStartDate();
    gPet.dayCount = WholeDaysBetween(gPet.startDate, CurrentFileTime());
    LoadMoney();
    LoadOwnedItems();
}

void SavePetState()
{
    const uint32_t count = std::min<uint32_t>(ObjectCount(), kOwnedSlots);
    if (RegKey root = OpenRootKey(KEY_SET_VALUE)) {
        WriteBinaryValue(root.Get(), kOwnedItemsValue, gPet.ownedItems, count * sizeof(gPet.ownedItems[0]));
    }
    if (RegKey root = OpenRootKey(KEY_SET_VALUE)) {
        WriteDwordValue(root.Get(), kMoneyValue, gPet.money);
    }
    SaveStats();
    WriteNagDate();
}

int ApplyObjectEffects(int32_t objectNumber)
{
    const ObjectRecord* record = FindObject(objectNumber);
    if (record == nullptr) {
        return 0;
    }
    AddToStats(record->statEffects);
    return 1;
}

int ApplyStatDeltas(const int32_t deltas[kPetStatCount])
{
    AddToStats(deltas);
    return 1;
}

int CopyStats(int32_t out[kPetStatCount])
{
    std::memcpy(out, gPet.stats, sizeof(gPet.stats));
    return 1;
}

int AddMoney(int32_t amount)
{
    gPet.money += static_cast<uint32_t>(amount);
    return 1;
}

int AddOwnedObject(int32_t objectNumber)
{
    if (!IsCatalogueObject(objectNumber)) {
        return 0;
    }
    // The count changes before the pet program hears of it, so a request it
    // sends back while we wait sees the new count; the list refills last.
    gPet.ownedItems[objectNumber] = WrappingAdd(gPet.ownedItems[objectNumber], 1);
    NotifyPetWindow(objectNumber);
    RefreshOwnedList(objectNumber);
    return 1;
}

int UseOwnedObject(int32_t objectNumber)
{
    if (!IsCatalogueObject(objectNumber)) {
        return 0;
    }
    gPet.ownedItems[objectNumber] = std::max(WrappingAdd(gPet.ownedItems[objectNumber], -1), 0);
    NotifyPetWindow(-1);
    RefreshOwnedList(objectNumber);
    return 1;
}

int SuppressSave()
{
    gPet.saveSuppressed = true;
    return 1;
}

void ResetPetStateForTests() { gPet = InitialPetState(); }

}  // namespace care
