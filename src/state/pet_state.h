// The pet's lasting state: eight statistics, money, owned counts, start date
// and day count. One instance for the process, touched only by the server's
// thread; loaded once at start-up, saved a few seconds after each change
// (the server's timer calls SaveLastingState) and once more at shut-down.
#pragma once

#include <cstdint>

namespace care {

constexpr int kPetStatCount = 8;
constexpr int kOwnedSlots = 500;
constexpr int kStartingObject = 68;  // a new owner holds one of these
constexpr int32_t kStatMin = 0;
constexpr int32_t kStatMax = 1000;
constexpr int32_t kNewPetStat = 500;
constexpr uint32_t kNewOwnerMoney = 400;

struct PetState {
    int32_t stats[kPetStatCount];
    uint32_t money;
    int32_t ownedItems[kOwnedSlots];
    uint64_t startDate;
    int32_t dayCount;
    bool saveSuppressed;
};

// What the pet state announces after a change, so that the windows showing it
// can follow without the state knowing them. The server fills it at start-up;
// a member left null announces nothing.
enum class OwnedChange { kAdded, kUsed };
struct PetStateListener {
    void (*statisticsChanged)();
    void (*moneySpent)();
    // After the count of the object changed.
    void (*ownedCountChanged)(int32_t objectNumber, OwnedChange change);
    // After any operation that may have changed what is saved, companions'
    // money included.
    void (*lastingStateChanged)();
};
void SetPetStateListener(const PetStateListener& listener);

// Read-only view of the state for the panels and the requests.
const PetState& CurrentPetState();
int32_t DayCount();

void LoadPetState();
// The statistics, money and owned counts, as the close writes them; a
// statistic or the money stored in a form that could not be read is left as
// stored unless this run changed it.
void SaveLastingState();
// The close: the lasting state, then the time of this orderly shut-down.
void SavePetState();

// Object numbers outside the loaded catalogue change nothing and announce
// nothing; those operations return whether they acted.
bool ApplyObjectEffects(int32_t objectNumber);
void ApplyStatDeltas(const int32_t deltas[kPetStatCount]);
void CopyStats(int32_t out[kPetStatCount]);
// A companion's money is announced to nobody: the panels show it when they
// next open or after the next purchase.
void AddMoney(int32_t amount);
// Takes the price when the money covers it (unsigned); false leaves it.
bool SpendMoney(uint32_t price);
// The count stops at the largest signed 32-bit number and never turns negative.
bool AddOwnedObject(int32_t objectNumber);
bool UseOwnedObject(int32_t objectNumber);
void SuppressSave();

// The whole days from startDate to now, as the server counts them: a signed
// 64-bit division truncating toward zero, keeping the low 32 bits.
int32_t WholeDaysBetween(uint64_t startDate, uint64_t now);

// Test-only: back to the state of a process that has loaded nothing.
void ResetPetStateForTests();

}  // namespace care
