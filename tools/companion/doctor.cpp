#include "companion/doctor.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/bitmap_file.h"
#include "base/handles.h"
#include "catalogue/catalogue_faults.h"
#include "common/registry_writes.h"
#include "common/whole_file.h"
#include "companion/server_link.h"
#include "settings/installation_paths.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/request_messages.h"
#include "transport/score_board_location.h"
#include "transport/server_mutex.h"

namespace care {

namespace {

struct Finding {
    std::string what;
    std::string todo;
};

using Findings = std::vector<Finding>;

const char kReinstall[] = "install Care Depot again (Setup.exe), which writes every setting";

// ---- Settings

struct PathSetting {
    const char* name;
    const char* (*read)();
    bool folder;  // names a folder that must exist
};

const PathSetting kPathSettings[] = {
    {kRootValue, GetRoot, true},
    {kLocalRootValue, GetLocalRoot, true},
    {kDataBaseFileValue, GetDataBaseFile, false},
    {kPhotoAlbumDirectoryValue, GetPhotoAlbumDirectory, false},
};

// The registry's own view of a value: missing, of another type, or fine.
void CheckValueType(HKEY key, const std::string& where, const char* name, DWORD wanted, Findings& findings)
{
    DWORD type = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
        findings.push_back({"setting " + where + "\\" + name + " is missing", kReinstall});
    } else if (type != wanted && !(wanted == REG_SZ && type == REG_EXPAND_SZ)) {
        findings.push_back({"setting " + where + "\\" + name + " is not of the type the server reads (" +
                                (wanted == REG_DWORD ? "a number" : wanted == REG_SZ ? "a text" : "a list of texts") +
                                ")",
                            kReinstall});
    }
}

void CheckSettings(HKEY root, Findings& findings)
{
    const std::string where = SettingsKeyName();
    for (const PathSetting& setting : kPathSettings) {
        CheckValueType(root, where, setting.name, REG_SZ, findings);
        const char* value = setting.read();
        if (value == nullptr) {
            if (SettingValueExists(root, setting.name)) {
                findings.push_back({"setting " + where + "\\" + setting.name + " is " +
                                        std::to_string(kPathSettingSize) + " bytes or longer, which the server "
                                        "does not read",
                                    "install Care Depot in a folder with a shorter path"});
            }
        } else if (setting.folder && !IsFolder(value)) {
            findings.push_back({"setting " + where + "\\" + setting.name + " names the folder " + value +
                                    ", which does not exist",
                                kReinstall});
        }
    }
    CheckValueType(root, where, kMaxPhotoValue, REG_DWORD, findings);
    RegKey details = OpenRootSubkey(root, kUserDetailsSubkey, KEY_QUERY_VALUE);
    for (const char* name : {kUserNameValue, kUserCityValue, kUserCountryValue}) {
        if (!details) {
            findings.push_back({"setting " + where + "\\" + kUserDetailsSubkey + " is missing",
                                "enter the owner's details again in Setup.exe"});
            break;
        }
        CheckValueType(details.Get(), where + "\\" + kUserDetailsSubkey, name, REG_SZ, findings);
    }
    RegKey board = OpenRootSubkey(root, kScoreBoardSubkey, KEY_QUERY_VALUE);
    std::vector<std::string> words;
    uint32_t step = 0;
    if (!board || !ReadScoreCodeWords(&words) || !ReadScoreCodeWordStep(&step)) {
        findings.push_back({"the score board's code words (" + where + "\\" + kScoreBoardSubkey + "\\" +
                                kCodeWordsValue + " and " + kCodeWordStepValue + ") cannot be read",
                            kReinstall});
    }
}

// ---- Catalogue

// The object count, or 0 when the catalogue cannot be checked.
uint32_t CheckCatalogue(Findings& findings)
{
    if (GetLocalRoot() == nullptr || GetDataBaseFile() == nullptr) {
        return 0;  // said with the settings
    }
    const std::string path = std::string(GetLocalRoot()) + GetDataBaseFile();
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        findings.push_back({"catalogue: " + error, kReinstall});
        return 0;
    }
    std::vector<std::string> faults;
    if (ListCatalogueFaults(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), faults) != 0) {
        for (const std::string& fault : faults) {
            findings.push_back({"catalogue " + path + ": " + fault,
                                "rebuild it with the catalogue tool (catalogue build) or install again"});
        }
        return 0;
    }
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof(count));
    return count;
}

// ---- Pictures

// "" when the server loads the picture, or why it does not.
std::string PictureProblem(const std::string& path)
{
    if (!IsFile(path)) {
        return "is missing";
    }
    if (!OpenWholeBitmapFile(path.c_str())) {
        return "is refused: not a whole uncompressed BMP file (truncated, compressed, or a size or bit depth "
               "the server does not read)";
    }
    return "";
}

void CheckObjectPictures(uint32_t objects, Findings& findings)
{
    if (GetLocalRoot() == nullptr) {
        return;
    }
    for (uint32_t n = 0; n < objects && n < kOwnedSlots; ++n) {
        const std::string path = std::string(GetLocalRoot()) + "Images\\" + std::to_string(n) + ".bmp";
        if (const std::string problem = PictureProblem(path); !problem.empty()) {
            findings.push_back({"object picture " + path + " " + problem,
                                "put the object's picture there as an uncompressed BMP file, or install again"});
        }
    }
}

// A few lines say enough about photos; the rest are counted.
constexpr int kPhotoLinesShown = 10;

void CheckPhotos(HKEY root, Findings& findings)
{
    const char* directory = GetPhotoAlbumDirectory();
    uint32_t last = 0;
    // An unreadable MaxPhoto is said with the settings.
    if (directory == nullptr || ReadSettingValue(root, kMaxPhotoValue, &last, sizeof(last)) != sizeof(last)) {
        return;
    }
    int unshown = 0;
    for (uint64_t n = 0; n <= last; ++n) {
        const std::string path = std::string(directory) + std::to_string(n) + ".bmp";
        const std::string problem = PictureProblem(path);
        if (problem.empty()) {
            continue;
        }
        if (++unshown > kPhotoLinesShown) {
            findings.push_back({"more photos up to MaxPhoto (" + std::to_string(last) + ") are missing or refused, "
                                "from " + path + " on; the check stopped there",
                                "put the photos there, or lower MaxPhoto"});
            break;
        }
        findings.push_back({"photo " + path + " " + problem,
                            "put the photo there as an uncompressed BMP file, or lower MaxPhoto"});
    }
    const std::string beyond = std::string(directory) + std::to_string(last + 1) + ".bmp";
    if (IsFile(beyond)) {
        findings.push_back({"photo " + beyond + " lies beyond MaxPhoto (" + std::to_string(last) +
                                ") and is never shown",
                            "raise MaxPhoto or remove the photos beyond it"});
    }
}

// ---- Sound and score board

void CheckSoundAndScoreBoard(Findings& findings)
{
    char sound[MAX_PATH];
    if (GetRoot() != nullptr && FormatRefusalSoundPath(sound, sizeof(sound)) && !IsFile(sound)) {
        findings.push_back({std::string("the refusal sound ") + sound + " is missing",
                            "install Care Depot again; the shop is silent without it"});
    }
    std::string folder = kScoreBoardPagePath;
    folder.resize(folder.find_last_of('\\'));
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        findings.push_back({"the score-board folder " + folder + " does not exist",
                            "create it; the server writes the score board's page there"});
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        findings.push_back({"the score-board folder " + folder + " is read-only",
                            "make it writable; the server writes the score board's page there"});
    }
}

// ---- Stored state

void CheckStoredState(HKEY root, uint32_t objects, Findings& findings)
{
    const std::string where = SettingsKeyName();
    RegKey stats = OpenStatsKey(KEY_QUERY_VALUE);
    for (int n = 0; stats && n < kPetStatCount; ++n) {
        DWORD size = 0;
        if (::RegQueryValueExA(stats.Get(), kStatValueNames[n], nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS &&
            size != sizeof(int32_t)) {
            findings.push_back({std::string("statistic ") + where + "\\" + kStatsSubkey + "\\" + kStatValueNames[n] +
                                    " is " + std::to_string(size) + " bytes, not 4: the server does not read it",
                                "restore the pet (companion import --latest) or delete the value"});
        }
    }
    DWORD size = 0;
    if (::RegQueryValueExA(root, kMoneyValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS &&
        size != sizeof(uint32_t)) {
        findings.push_back({"the money (" + where + "\\" + kMoneyValue + ") is " + std::to_string(size) +
                                " bytes, not 4: the server does not read it",
                            "restore the pet (companion import --latest) or delete the value"});
    }
    size = 0;
    if (::RegQueryValueExA(root, kOwnedItemsValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return;
    }
    const std::string owned = where + "\\" + kOwnedItemsValue;
    if (size > kOwnedItemsReadSize) {
        findings.push_back({owned + " is " + std::to_string(size) + " bytes, beyond the " +
                                std::to_string(kOwnedItemsReadSize) + " the server reads: it starts with nothing owned",
                            "restore the pet (companion import --latest)"});
        return;
    }
    std::vector<int32_t> counts(size / sizeof(int32_t) + 1, 0);
    ReadSettingValue(root, kOwnedItemsValue, counts.data(), size);
    if (objects > 0 && size > objects * sizeof(int32_t)) {
        int beyond = 0;
        for (size_t n = objects; n < size / sizeof(int32_t); ++n) {
            beyond += counts[n] != 0 ? 1 : 0;
        }
        findings.push_back({owned + " is " + std::to_string(size) + " bytes, longer than the catalogue's " +
                                std::to_string(objects) + " objects need" +
                                (beyond > 0 ? ", with counts for " + std::to_string(beyond) +
                                                  " objects the catalogue does not have"
                                            : std::string()),
                            "the server drops those counts at its next save; install the catalogue they belong to "
                            "first if they matter"});
    }
}

// ---- Server

std::string DescribeServer(Findings& findings)
{
    const HWND server = LocateServer();
    if (server == nullptr) {
        if (ServerMutexHeld(SettingsRootPath())) {
            findings.push_back({"no server window, but the server's lock is held (a server is starting or hung, "
                                "or an import runs)",
                                "wait, or end the hung CareDepot.exe in the task manager"});
            return "not running, lock held";
        }
        return "not running";
    }
    int32_t days = 0;
    if (cd_get_days(&days) != CD_OK) {
        findings.push_back({"the server runs but does not answer", "close it (companion quit) and start it again"});
        return "running, not answering";
    }
    if (!ServerMutexHeld(SettingsRootPath())) {
        findings.push_back({"the server runs without its lock: a second one would not be blocked",
                            "close it (companion quit) and start it again"});
        return "running, answering, a second one not blocked";
    }
    return "running, answering, a second one blocked";
}

}  // namespace

int RunDoctor()
{
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        std::cout << "no settings: " << SettingsKeyName() << " does not exist (is Care Depot installed?)\n";
        return kDoctorNoSettings;
    }
    Findings findings;
    CheckSettings(root.Get(), findings);
    const uint32_t objects = CheckCatalogue(findings);
    CheckObjectPictures(objects, findings);
    CheckPhotos(root.Get(), findings);
    CheckSoundAndScoreBoard(findings);
    CheckStoredState(root.Get(), objects, findings);
    const std::string server = DescribeServer(findings);
    for (const Finding& finding : findings) {
        std::cout << finding.what << "; to fix: " << finding.todo << "\n";
    }
    std::cout << (findings.empty() ? std::string("no problems found") :
                                     std::to_string(findings.size()) + (findings.size() == 1 ? " problem" : " problems") +
                                         " found")
              << " (" << objects << " objects in the catalogue; server " << server << ")\n";
    return findings.empty() ? kExitOk : kExitFailure;
}

}  // namespace care
