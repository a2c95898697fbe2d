// The pet's lasting state gathered into a backup: what the loaded pet state
// holds, named by the loaded catalogue, with the start date, user details
// and panel positions as stored. The server's daily backups and the
// companion's export both take it here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backup/backup_format.h"
#include "state/pet_state.h"

namespace care {

// What was left out, for a caller that tells its user; the server says
// nothing.
struct SnapshotGaps {
    int ownedBeyondCatalogue = 0;             // counts the server drops at its next save
    std::vector<const char*> unreadableUser;  // details that are not valid text
    std::vector<BackupPosition> offScreenPanels;
};

// A catalogue object's display name (stored in the ANSI code page) in UTF-8,
// as a backup names the object. Export writes it and import compares with
// it, so the two always agree on a name.
std::string BackupObjectName(const std::string& displayName);

// Needs the catalogue loaded. The user details are read by the registry's
// wide functions, so no character is lost to the code page.
void TakePetSnapshot(const PetState& pet, PetBackup& backup, SnapshotGaps& gaps);

}  // namespace care
