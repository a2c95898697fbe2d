// Where the pet state's announcements go: the panels that show the state and
// the pet program.
#pragma once

namespace care {

// Fills the pet state's listener; done once at start-up. onLastingChange
// (may be null) runs after every change of what is saved.
void ConnectPetStateToPanels(void (*onLastingChange)());

}  // namespace care
