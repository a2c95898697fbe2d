#include "state/pet_state.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "catalogue/object_database.h"
#include "settings/settings_store.h"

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
PetStateListener gListener{};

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
    if (gListener.statisticsChanged != nullptr) {
        gListener.statisticsChanged();
    }
}

void AnnounceOwnedCount(int32_t objectNumber, OwnedChange change)
{
    if (gListener.ownedCountChanged != nullptr) {
        gListener.ownedCountChanged(objectNumber, change);
    }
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

void SetPetStateListener(const PetStateListener& listener) { gListener = listener; }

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

bool ApplyObjectEffects(int32_t objectNumber)
{
    const ObjectRecord* record = FindObject(objectNumber);
    if (record == nullptr) {
        return false;
    }
    AddToStats(record->statEffects);
    return true;
}

void ApplyStatDeltas(const int32_t deltas[kPetStatCount]) { AddToStats(deltas); }

void CopyStats(int32_t out[kPetStatCount]) { std::memcpy(out, gPet.stats, sizeof(gPet.stats)); }

void AddMoney(int32_t amount) { gPet.money += static_cast<uint32_t>(amount); }

bool SpendMoney(uint32_t price)
{
    if (price > gPet.money) {
        return false;
    }
    gPet.money -= price;
    if (gListener.moneySpent != nullptr) {
        gListener.moneySpent();
    }
    return true;
}

bool AddOwnedObject(int32_t objectNumber)
{
    if (!IsCatalogueObject(objectNumber)) {
        return false;
    }
    // The count changes before anyone hears of it, so a request the pet
    // program sends back while it is being told sees the new count.
    int32_t& count = gPet.ownedItems[objectNumber];
    if (count < INT32_MAX) {
        ++count;
    }
    AnnounceOwnedCount(objectNumber, OwnedChange::kAdded);
    return true;
}

bool UseOwnedObject(int32_t objectNumber)
{
    if (!IsCatalogueObject(objectNumber)) {
        return false;
    }
    gPet.ownedItems[objectNumber] = std::max(WrappingAdd(gPet.ownedItems[objectNumber], -1), 0);
    AnnounceOwnedCount(objectNumber, OwnedChange::kUsed);
    return true;
}

void SuppressSave() { gPet.saveSuppressed = true; }

void ResetPetStateForTests() { gPet = InitialPetState(); }

}  // namespace care
