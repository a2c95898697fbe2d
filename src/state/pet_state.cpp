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

// Values stored in a form that could not be read (too large for 4 bytes):
// the defaults stand in for them, but are never written over them unless
// the run changes the value.
struct Unread {
    bool stats[kPetStatCount];
    bool money;
};
Unread gUnread{};

// Read into target (which holds the default); remembers when a stored value
// could not be read.
template <typename Number>
void ReadStoredValue(HKEY key, const char* name, Number& target, bool& unread)
{
    const std::optional<Number> stored = ReadValueOver(key, name, target);
    target = stored.value_or(target);
    unread = !stored && ValueExists(key, name);
}

void AnnounceLastingChange()
{
    if (gListener.lastingStateChanged != nullptr) {
        gListener.lastingStateChanged();
    }
}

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
        const int32_t value = Clamp(WrappingAdd(gPet.stats[i], deltas[i]));
        if (value != gPet.stats[i]) {
            gPet.stats[i] = value;
            gUnread.stats[i] = false;
        }
    }
    if (gListener.statisticsChanged != nullptr) {
        gListener.statisticsChanged();
    }
    AnnounceLastingChange();
}

void AnnounceOwnedCount(int32_t objectNumber, OwnedChange change)
{
    AnnounceLastingChange();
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
        if (!gUnread.stats[i]) {
            WriteDwordValue(stats.Get(), kStatValueNames[i], static_cast<uint32_t>(gPet.stats[i]));
        }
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
        ReadStoredValue(stats.Get(), kStatValueNames[i], gPet.stats[i], gUnread.stats[i]);
    }
}

void LoadMoney()
{
    gPet.money = kNewOwnerMoney;
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (root) {
        ReadStoredValue(root.Get(), kMoneyValue, gPet.money, gUnread.money);
    }
}

void LoadOwnedItems()
{
    SetInitialOwnedItems();
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (root) {
        // A longer value (a later catalogue, another tool) still holds the
        // counts of the first slots: they are read, not reset.
        static_assert(sizeof(gPet.ownedItems) >= kOwnedItemsReadSize);
        const std::optional<std::string> counts = ReadValuePrefix(root.Get(), kOwnedItemsValue, kOwnedItemsReadSize);
        if (counts) {
            std::memcpy(gPet.ownedItems, counts->data(), counts->size());
        }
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
    gUnread = {};
    LoadStats();
    gPet.startDate = ReadStartDate();
    gPet.dayCount = WholeDaysBetween(gPet.startDate, CurrentFileTime());
    LoadMoney();
    LoadOwnedItems();
}

void SaveLastingState()
{
    const uint32_t count = std::min<uint32_t>(ObjectCount(), kOwnedSlots);
    if (RegKey root = OpenRootKey(KEY_SET_VALUE)) {
        WriteBinaryValue(root.Get(), kOwnedItemsValue, gPet.ownedItems, count * sizeof(gPet.ownedItems[0]));
    }
    if (RegKey root = OpenRootKey(KEY_SET_VALUE); root && !gUnread.money) {
        WriteDwordValue(root.Get(), kMoneyValue, gPet.money);
    }
    SaveStats();
}

void SavePetState()
{
    SaveLastingState();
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

void AddMoney(int32_t amount)
{
    if (amount != 0) {
        gPet.money += static_cast<uint32_t>(amount);
        gUnread.money = false;
    }
    AnnounceLastingChange();
}

bool SpendMoney(uint32_t price)
{
    if (price > gPet.money) {
        return false;
    }
    if (price != 0) {
        gPet.money -= price;
        gUnread.money = false;
    }
    AnnounceLastingChange();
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

void ResetPetStateForTests()
{
    gPet = InitialPetState();
    gUnread = {};
}

}  // namespace care
