#include "server/state_events.h"

#include "panels/owned_items_panel.h"
#include "panels/stats_panel.h"
#include "state/pet_state.h"
#include "transport/pet_window.h"

namespace care {

namespace {

// The pet program hears the object that was added, or -1 for a use; the
// list refills last, so a request the pet program sends back while it is
// told already sees the new count. What runs while it is told may close the
// list, or every panel and the server: the list is looked up only after.
void OnOwnedCountChanged(int32_t objectNumber, OwnedChange change)
{
    NotifyPetWindow(change == OwnedChange::kAdded ? objectNumber : -1);
    RefreshOwnedList(objectNumber);
}

}  // namespace

void ConnectPetStateToPanels(void (*onLastingChange)())
{
    SetPetStateListener({RepaintStats, RefreshStatsMoney, OnOwnedCountChanged, onLastingChange});
}

}  // namespace care
