#include "companion/pet_backup.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "backup/pet_snapshot.h"
#include "base/handles.h"
#include "catalogue/object_database.h"
#include "common/registry_writes.h"
#include "common/whole_file.h"
#include "common/wide_text.h"
#include "companion/backup_parse.h"
#include "companion/server_link.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/server_mutex.h"

namespace care {

namespace {

const char* DescribeCatalogueLoad(CatalogueLoad load)
{
    switch (load) {
    case CatalogueLoad::kNoSettings:
        return "LocalRoot or DataBaseFile is missing";
    case CatalogueLoad::kPathTooLong:
        return "its path is 260 characters or longer";
    case CatalogueLoad::kUnreadable:
        return "the file is missing or cannot be read";
    case CatalogueLoad::kMalformed:
        return "the file is not a well-formed catalogue";
    default:
        return "it could not be loaded";
    }
}

// Owns the loaded catalogue for one export or import.
class LoadedCatalogue {
public:
    LoadedCatalogue() : loaded_(LoadObjectDatabase()) {}
    ~LoadedCatalogue() { ReleaseObjectDatabase(); }
    LoadedCatalogue(const LoadedCatalogue&) = delete;
    LoadedCatalogue& operator=(const LoadedCatalogue&) = delete;
    bool Loaded() const { return loaded_; }

private:
    bool loaded_;
};

// The server reads user details in the ANSI code page into 100 bytes; a
// detail that does not survive that is said, as the server will not show it
// as written.
void WarnUnlessServerReads(const char* name, const std::wstring& text)
{
    // Both tests work on the converted text, as the limit counts bytes and not characters. One
    // byte is kept for the terminator: with a size of 100, a detail of 99 bytes passes and one of
    // 100 is warned about.
    std::string ansi;
    if (!NarrowText(text, CP_ACP, ansi)) {
        Warn(std::string("user detail \"") + name + "\" (" + ShownName(text) + ") cannot be represented in the " +
             "system's ANSI code page " + std::to_string(::GetACP()) + ", which the server reads it in: the server " +
             "will show it altered");
    } else if (ansi.size() >= kUserDetailSize) {
        Warn(std::string("user detail \"") + name + "\" is longer than the server reads (" +
             std::to_string(kUserDetailSize - 1) + " bytes): the server will show none");
    }
}

// ---- Export

// What the snapshot left out, said as warnings; the details it took are
// checked as import checks them.
void WarnAboutSnapshot(const PetBackup& backup, const SnapshotGaps& gaps)
{
    if (gaps.ownedBeyondCatalogue > 0) {
        Warn(std::to_string(gaps.ownedBeyondCatalogue) +
             " owned counts belong to objects that the installed "
             "catalogue does not hold; they are left out, as the server drops them at its next save");
    }
    for (const char* name : gaps.unreadableUser) {
        Warn(std::string("user detail \"") + name + "\" is not valid text and is left out");
    }
    for (const auto& [name, utf8] : backup.user) {
        std::wstring text;
        if (WidenText(utf8, CP_UTF8, text)) {
            WarnUnlessServerReads(name, text);
        }
    }
    for (const BackupPosition& position : gaps.offScreenPanels) {
        Warn("the stored position of panel " + position.panel + " (" + std::to_string(position.x) + ", " +
             std::to_string(position.y) + ") lies outside the screen's coordinates and is left out");
    }
}

// ---- Import

// Whether the subkey opened; when it did not, says so and clears written.
bool OpenForWriting(HKEY root, const char* subkey, RegKey& key, bool& written)
{
    key = CreateRootSubkey(root, subkey);
    if (!key) {
        Fail("cannot create " + SettingsKeyName() + "\\" + subkey);
        written = false;
    }
    return static_cast<bool>(key);
}

// What import writes, all checked before the first write.
struct Restore {
    PetBackup backup;
    std::vector<int32_t> owned;  // one count per catalogue object, as the server saves them
    // Already converted to wide text, so that no conversion can fail once writing has begun.
    std::vector<std::pair<const char*, std::wstring>> user;
};

// Objects must exist in the installed catalogue under the same display name,
// or the counts would land on other objects.
int CheckOwned(Restore& restore)
{
    const LoadedCatalogue catalogue;
    if (!catalogue.Loaded()) {
        return Fail(std::string("cannot load the installed catalogue: ") + DescribeCatalogueLoad(LastCatalogueLoad()) +
                    " (is Care Depot installed?); nothing was imported");
    }
    restore.owned.assign(std::min<uint32_t>(ObjectCount(), kOwnedSlots), 0);
    for (const BackupObject& entry : restore.backup.owned) {
        const ObjectRecord* record =
            entry.object < static_cast<int32_t>(restore.owned.size()) ? FindObject(entry.object) : nullptr;
        if (record == nullptr || BackupObjectName(record->displayName) != entry.name) {
            std::wstring name;
            WidenText(entry.name, CP_UTF8, name);
            return Fail("object " + std::to_string(entry.object) + " (\"" + ShownName(name) +
                        "\") does not exist in the installed catalogue; nothing was imported");
        }
        restore.owned[static_cast<size_t>(entry.object)] = entry.count;
    }
    return kExitOk;
}

// Converts the details for WriteRestore. Text that the server would show altered only earns a
// warning, while invalid UTF-8 refuses the whole import.
int CheckUser(Restore& restore)
{
    for (const auto& [name, utf8] : restore.backup.user) {
        std::wstring text;
        if (!WidenText(utf8, CP_UTF8, text)) {
            return Fail(std::string("user detail \"") + name + "\" is not valid UTF-8; nothing was imported");
        }
        WarnUnlessServerReads(name, text);
        restore.user.emplace_back(name, text);
    }
    return kExitOk;
}

bool WriteRestore(HKEY root, const Restore& restore)
{
    const PetBackup& backup = restore.backup;
    const std::string where = SettingsKeyName();
    bool written = WriteRegistryNumber(root, where, kMoneyValue, backup.money);
    written &= WriteRegistryValue(root, where, kOwnedItemsValue, REG_BINARY, restore.owned.data(),
                                  restore.owned.size() * sizeof(int32_t));
    RegKey stats;
    if (OpenForWriting(root, kStatsSubkey, stats, written)) {
        for (int n = 0; n < kBackupStatCount; ++n) {
            written &= WriteRegistryNumber(stats.Get(), where + "\\" + kStatsSubkey, kStatValueNames[n],
                                           static_cast<uint32_t>(backup.stats[n]));
        }
    }
    if (backup.hasStartDate) {
        RegKey date;
        if (OpenForWriting(root, kStartDateSubkey, date, written)) {
            const std::string place = where + "\\" + kStartDateSubkey;
            written &= WriteRegistryNumber(date.Get(), place, kLowValue, static_cast<uint32_t>(backup.startDate));
            written &=
                WriteRegistryNumber(date.Get(), place, kHighValue, static_cast<uint32_t>(backup.startDate >> 32));
        }
    }
    if (!restore.user.empty()) {
        RegKey details;
        if (OpenForWriting(root, kUserDetailsSubkey, details, written)) {
            for (const auto& [name, text] : restore.user) {
                written &= WriteRegistryWideText(details.Get(), where + "\\" + kUserDetailsSubkey, name, text);
            }
        }
    }
    if (!backup.panels.empty()) {
        RegKey positions;
        if (OpenForWriting(root, kPositionsSubkey, positions, written)) {
            const std::string place = where + "\\" + kPositionsSubkey;
            for (const BackupPosition& position : backup.panels) {
                written &= WriteRegistryNumber(positions.Get(), place, ("x" + position.panel).c_str(),
                                               static_cast<uint32_t>(position.x));
                written &= WriteRegistryNumber(positions.Get(), place, ("y" + position.panel).c_str(),
                                               static_cast<uint32_t>(position.y));
            }
        }
    }
    return written;
}

}  // namespace

// Runs every check that can refuse before it loads the state, and touches the file only in the
// last step, when the whole text is ready.
int ExportPet(const std::wstring& file)
{
    std::string error;
    if (!CheckFileName(file, error)) {
        return Fail(error + "; nothing was exported");
    }
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return Fail("no pet to export: " + SettingsKeyName() + " does not exist (is Care Depot installed?)");
    }
    // Without it the server would make a new pet at its next start.
    if (!OpenStatsKey(KEY_QUERY_VALUE)) {
        return Fail("no pet to export yet: the server has not run since Care Depot was installed");
    }
    // Stays loaded to the end of the function because the snapshot below needs the catalogue for
    // the objects' names.
    const LoadedCatalogue catalogue;
    if (!catalogue.Loaded()) {
        return Fail(std::string("cannot name the owned objects: the installed catalogue cannot be loaded (") +
                    DescribeCatalogueLoad(LastCatalogueLoad()) + "); nothing was exported");
    }
    // Unlike import, export only warns about a running server, since it does not write to the
    // settings.
    if (LocateServer() != nullptr) {
        Warn("a Care Depot server is running; exporting the state saved within the last few seconds");
    }
    // The server's own loader, so that the backup holds exactly what the
    // server would start with: the same defaults, sizes and prefix rule.
    // With the statistics key in place it only reads.
    LoadPetState();
    PetBackup backup;
    SnapshotGaps gaps;
    // Must follow LoadPetState, which fills the state that CurrentPetState hands over here.
    TakePetSnapshot(CurrentPetState(), backup, gaps);
    WarnAboutSnapshot(backup, gaps);
    const std::string text = FormatBackup(backup);
    if (!ReplaceWholeFile(file, text.data(), text.size(), error)) {
        return Fail(error + "; nothing was exported");
    }
    std::cout << "exported the pet to " << ShownName(file) << "\n";
    return kExitOk;
}

int ImportPet(const std::wstring& file)
{
    // The server writes its state when it closes and would undo the import;
    // holding its mutex to the last write keeps one from starting meanwhile.
    const KernelHandle serverMutex = ClaimServerMutex(SettingsRootPath());
    if (!serverMutex) {
        if (LocateServer() != nullptr) {
            return Fail("a Care Depot server is running: close it first (companion quit); nothing was imported");
        }
        return Fail(
            "another program holds the Care Depot server's lock (a server is starting, or another import "
            "runs): try again when it has finished; nothing was imported");
    }
    std::string text;
    std::string error;
    if (!ReadWholeFile(file, text, error)) {
        return Fail(error + "; nothing was imported");
    }
    Restore restore;
    if (!ParseBackup(text, CurrentFileTime(), restore.backup, error)) {
        return Fail(ShownName(file) + " " + error + "; nothing was imported");
    }
    RegKey root = OpenRootKey(KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
    if (!root) {
        return Fail(SettingsKeyName() + " does not exist: install Care Depot first; nothing was imported");
    }
    if (const int checked = CheckUser(restore); checked != kExitOk) {
        return checked;
    }
    // Last: it needs the installed catalogue, so the cheaper checks speak first.
    if (const int checked = CheckOwned(restore); checked != kExitOk) {
        return checked;
    }
    if (!WriteRestore(root.Get(), restore)) {
        return kExitFailure;
    }
    std::cout << "imported the pet from " << ShownName(file) << "\n";
    return kExitOk;
}

}  // namespace care
