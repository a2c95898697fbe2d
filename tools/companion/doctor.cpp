/*
 * Checks an installation from its settings, files and stored state and prints one line for each
 * problem, with what to do about it. RunDoctor passes one list of findings through all the checks,
 * which append to it, and prints it only when the last has run. The catalogue check also yields
 * the object count, which the picture and stored-state checks need; 0 means that no usable count
 * is known. A fault that one check has already reported is passed over by the later ones that
 * depend on the same setting.
 */
#include "companion/doctor.h"

#include <windows.h>

#include <algorithm>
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
#include "companion/backup_list.h"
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
    // The getter of this setting; CheckSettings takes a null from it, once the type is known to be
    // right, as a value that is too long.
    const char* (*read)();
    bool folder;  // names a folder that must exist
};

// Only the two roots are checked as folders. The catalogue's file name is later appended to
// LocalRoot, and the photo directory is put in front of each photo's number, so those two are
// checked through the files they lead to.
const PathSetting kPathSettings[] = {
    {kRootValue, GetRoot, true},
    {kLocalRootValue, GetLocalRoot, true},
    {kDataBaseFileValue, GetDataBaseFile, false},
    {kPhotoAlbumDirectoryValue, GetPhotoAlbumDirectory, false},
};

// Whether the value is there as the type the server reads it as.
bool HoldsType(HKEY key, const char* name, DWORD wanted)
{
    // Asks for the type alone; no data is read. An expandable text counts as a text, but a number
    // must be stored exactly as wanted.
    DWORD type = 0;
    return ::RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           (type == wanted || (wanted == REG_SZ && type == REG_EXPAND_SZ));
}

// The registry's own view of a value: missing, of another type, or fine
// (true).
bool CheckValueType(HKEY key, const std::string& where, const char* name, DWORD wanted, Findings& findings)
{
    // Existence is tested first, because HoldsType answers false for a missing value too and the
    // two cases need different messages. At most one finding comes out of a call.
    if (!ValueExists(key, name)) {
        findings.push_back({"setting " + where + "\\" + name + " is missing", kReinstall});
        return false;
    }
    if (!HoldsType(key, name, wanted)) {
        findings.push_back({"setting " + where + "\\" + name + " is not of the type the server reads (" +
                                (wanted == REG_DWORD ? "a number"
                                 : wanted == REG_SZ  ? "a text"
                                                     : "a list of texts") +
                                ")",
                            kReinstall});
        return false;
    }
    return true;
}

// Without the separator that a folder setting may end with: the name of a
// file there.
std::string WithoutTrailingSeparator(std::string path)
{
    // Turns "C:\Pets\" into "C:\Pets". The size test leaves a lone "\" as it is and keeps back()
    // from being called on an empty string.
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}

void CheckSettings(HKEY root, Findings& findings)
{
    const std::string where = SettingsKeyName();
    for (const PathSetting& setting : kPathSettings) {
        // A value of another type reads as a few bytes of nonsense: its
        // type says enough.
        if (!CheckValueType(root, where, setting.name, REG_SZ, findings)) {
            continue;
        }
        const char* value = setting.read();
        // The value exists and is a text by now, so a null is reported as a path that does not fit
        // the limit.
        if (value == nullptr) {
            findings.push_back({"setting " + where + "\\" + setting.name + " is " + std::to_string(kPathSettingSize) +
                                    " bytes or longer, which the server "
                                    "does not read",
                                "install Care Depot in a folder with a shorter path"});
        } else if (setting.folder && IsFile(WithoutTrailingSeparator(value))) {
            findings.push_back(
                {"setting " + where + "\\" + setting.name + " names " + value + ", which is a file, not a folder",
                 kReinstall});
        } else if (setting.folder && !IsFolder(value)) {
            findings.push_back(
                {"setting " + where + "\\" + setting.name + " names the folder " + value + ", which does not exist",
                 kReinstall});
        }
    }
    CheckValueType(root, where, kMaxPhotoValue, REG_DWORD, findings);
    // May come back empty when the subkey is missing; the loop then reports the whole key once and
    // stops, in place of one line for each of the three names.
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
    // The tests stop at the first that fails, so a missing key, unreadable words and an unreadable
    // step all lead to the same single finding.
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
    // The two settings are joined as they stand, with no separator put between them.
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
        // A catalogue with faults gives no count, even if its first bytes hold one, so the later
        // checks do not measure pictures or owned items against a number that may be wrong.
        return 0;
    }
    // The catalogue starts with its object count as 4 bytes. It is copied out because the text
    // buffer promises no alignment for a uint32_t, and only after the check has found no fault.
    uint32_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof(count));
    return count;
}

// ---- Pictures

// "" when the server loads the picture, or why it does not.
std::string PictureProblem(const std::string& path)
{
    // Asked before opening, so that a missing file is not described as a damaged one.
    if (!IsFile(path)) {
        return "is missing";
    }
    BitmapLayout layout;
    BitmapCheck check = BitmapCheck::kNotWhole;
    if (OpenWholeBitmapFile(path.c_str(), &layout, &check)) {
        return "";
    }
    // Everything but kTooLarge shares one message. After this, layout is used to tell which limit
    // was passed: the side length or the file size.
    if (check != BitmapCheck::kTooLarge) {
        return "is refused: not a whole uncompressed BMP file (truncated, compressed, or a size or bit depth "
               "the server does not read)";
    }
    // A BMP stored from the top down has a negative height, so the sign is dropped for the
    // message. The value is widened first, because -2147483648 has no positive counterpart in 32
    // bits.
    const int64_t height = layout.height < 0 ? -static_cast<int64_t>(layout.height) : layout.height;
    if (layout.width > kMostBitmapSide || height > kMostBitmapSide) {
        return "is refused: " + std::to_string(layout.width) + " x " + std::to_string(height) +
               " pixels, more than the " + std::to_string(kMostBitmapSide) + " x " + std::to_string(kMostBitmapSide) +
               " the server reads";
    }
    // Neither side is over the limit, so the size of the file is what was refused. The shift by 20
    // turns bytes into MiB.
    return "is refused: a file of " + std::to_string(layout.fileSize) + " bytes, more than the " +
           std::to_string(kMostBitmapFileSize) + " (" + std::to_string(kMostBitmapFileSize >> 20) +
           " MiB) the server reads";
}

// The pictures of one kind, and what to do about them.
struct PictureSeries {
    // The texts that differ between object pictures and photos; CheckPictureSeries and PictureTodo
    // build their sentences around them, so each must fit its place there.
    const char* kind;  // each finding's start
    const char* put;   // what to do about one picture, and its alternative
    const char* otherwise;
    const char* rest;  // about the pictures past the lines shown
    const char* restTodo;
};

const PictureSeries kObjectPictures = {"object picture", "put the object's picture there", "install again",
                                       "more object pictures up to the catalogue's last object", kReinstall};
const PictureSeries kPhotos = {"photo", "put the photo there", "lower MaxPhoto", "more photos up to MaxPhoto",
                               "put the photos there, or lower MaxPhoto"};

std::string PictureTodo(const PictureSeries& series)
{
    return std::string(series.put) + " as an uncompressed BMP file of at most " + std::to_string(kMostBitmapSide) +
           " x " + std::to_string(kMostBitmapSide) + " pixels, or " + series.otherwise;
}

// A few lines say enough about pictures; after them the check stops.
constexpr int kPictureLinesShown = 10;

// The pictures numbered first ... last, each named by path(number).
template <typename PathOf>
void CheckPictureSeries(const PictureSeries& series, int64_t first, int64_t last, PathOf path, Findings& findings)
{
    // Counts the pictures with a problem, not those looked at. With 12 bad pictures the first 10
    // get a line each, the 11th gives the closing line that names it, and the 12th is not looked
    // at. When last is below first the loop does not run and nothing is reported.
    int shown = 0;
    for (int64_t n = first; n <= last; ++n) {
        const std::string name = path(n);
        const std::string problem = PictureProblem(name);
        if (problem.empty()) {
            continue;
        }
        if (++shown > kPictureLinesShown) {
            findings.push_back({std::string(series.rest) + " (" + std::to_string(last) +
                                    ") are missing or refused, from " + name + " on; the check stopped there",
                                series.restTodo});
            return;
        }
        findings.push_back({std::string(series.kind) + " " + name + " " + problem, PictureTodo(series)});
    }
}

void CheckObjectPictures(uint32_t objects, Findings& findings)
{
    // A count of 0 stands for a catalogue that could not be checked, or an empty one; either way
    // there are no picture numbers to go through.
    if (GetLocalRoot() == nullptr || objects == 0) {
        return;
    }
    const std::string folder = ObjectPicturesFolder(GetLocalRoot());
    // One finding for the whole folder takes the place of a line for each picture in it.
    if (!IsFolder(folder)) {
        findings.push_back({"the folder of the object pictures " + folder +
                                " does not exist: no object shows "
                                "its picture",
                            kReinstall});
        return;
    }
    // Objects are numbered from 0, so the last number is one below the count: 40 objects give 0 to
    // 39. kOwnedSlots caps it when the catalogue is larger.
    const int64_t last = std::min<int64_t>(objects, kOwnedSlots) - 1;
    CheckPictureSeries(
        kObjectPictures, 0, last, [](int64_t n) { return ObjectPicturePath(GetLocalRoot(), n); }, findings);
}

void CheckPhotos(HKEY root, Findings& findings)
{
    const char* directory = GetPhotoAlbumDirectory();
    // An unreadable MaxPhoto is said with the settings.
    const std::optional<uint32_t> stored =
        directory != nullptr ? ReadExactValue<uint32_t>(root, kMaxPhotoValue) : std::nullopt;
    // Also taken when there is no photo directory, since stored is then left empty without a read.
    if (!stored) {
        return;
    }
    // The directory setting is used as a plain prefix, so "C:\Pets\Photos\" gives
    // "C:\Pets\Photos\0.bmp" for the first photo.
    const auto path = [&](int64_t n) { return std::string(directory) + std::to_string(n) + ".bmp"; };
    // The album compares photo numbers with MaxPhoto as a signed number.
    const auto last = static_cast<int32_t>(*stored);
    // A stored 4294967295 becomes -1 here. It cannot serve as the end of a series, so the photos
    // are counted on the disk instead.
    if (last < 0) {
        findings.push_back({"setting " + SettingsKeyName() + "\\" + kMaxPhotoValue + " is " + std::to_string(*stored) +
                                ", which the Photo Album reads as " + std::to_string(last) +
                                ": its \">>\" button never turns off, and paging on past the last photo shows "
                                "empty frames",
                            "set MaxPhoto to the number of the last photo"});
        // The photos it reaches before the first gap.
        int64_t end = 0;
        // With photos 0, 1 and 2 present, end stops at 3 and numbers 0 to 2 are checked; with no
        // photo 0 it stays 0, and the range 0 to -1 is empty. The limit keeps the count from
        // running past what a signed 32-bit number holds.
        while (end < INT32_MAX && IsFile(path(end))) {
            ++end;
        }
        CheckPictureSeries(kPhotos, 0, end - 1, path, findings);
        return;
    }
    // The last number is itself a photo: a MaxPhoto of 4 means the five files 0.bmp to 4.bmp.
    CheckPictureSeries(kPhotos, 0, last, path, findings);
    // Widened before adding 1, which would overflow when MaxPhoto is 2147483647. Only this next
    // number is tried; photos further on, after a gap, are not noticed.
    const std::string beyond = path(static_cast<int64_t>(last) + 1);
    if (IsFile(beyond)) {
        findings.push_back(
            {"photo " + beyond + " lies beyond MaxPhoto (" + std::to_string(last) + ") and is never shown",
             "raise MaxPhoto or remove the photos beyond it"});
    }
}

// ---- Sound and score board

void CheckSoundAndScoreBoard(HKEY root, Findings& findings)
{
    char sound[MAX_PATH];
    // A Root of another type is said with the settings.
    if (HoldsType(root, kRootValue, REG_SZ) && GetRoot() != nullptr && FormatRefusalSoundPath(sound, sizeof(sound)) &&
        !IsFile(sound)) {
        findings.push_back({std::string("the refusal sound ") + sound + " is missing",
                            "install Care Depot again; the shop is silent without it"});
    }
    std::string folder = kScoreBoardPagePath;
    // Cuts the page's file name off its path together with the backslash before it, which leaves
    // the folder.
    folder.resize(folder.find_last_of('\\'));
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    // This test must come first: INVALID_FILE_ATTRIBUTES has every bit set, so a missing folder
    // would otherwise pass the directory test and be called read-only.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        findings.push_back({"the score-board folder " + folder + " does not exist",
                            "create it; the server writes the score board's page there"});
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        findings.push_back({"the score-board folder " + folder + " is a file, not a folder",
                            "move that file away and create the folder; the server writes the score board's page "
                            "there"});
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        findings.push_back({"the score-board folder " + folder + " is read-only",
                            "make it writable; the server writes the score board's page there"});
    }
}

// ---- Stored state

const char kRestorePet[] = "restore the pet (companion import --latest)";

// Worded to follow "is stored as" in a finding. Numbers of 4 bytes do not get here, because
// CheckStoredNumber asks only about types other than REG_DWORD.
const char* TypeName(DWORD type)
{
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return "a text";
    case REG_MULTI_SZ:
        return "a list of texts";
    case REG_BINARY:
        return "binary data";
    default:
        return "another type";
    }
}

// A 4-byte number of the pet's state: what the server makes of a value in
// another form. Its value as the server reads it into *read (which holds
// the default); false when it does not read the value at all.
template <typename Number>
bool CheckStoredNumber(HKEY key, const char* name, const std::string& label, Number* read, Findings& findings)
{
    // The messages speak of 4 bytes and REG_DWORD, and the size tests below use sizeof(Number), so
    // both have to mean the same.
    static_assert(sizeof(Number) == 4);
    DWORD type = 0;
    DWORD size = 0;
    // A value that is not stored is no fault: *read keeps the default that the caller put there,
    // and true lets the caller go on with it.
    if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return true;
    }
    // Taken now, because *read is overwritten further down while the messages still have to name
    // the default.
    const std::string byDefault = std::to_string(*read);
    // The server's own read: a value that fits 4 bytes lands on the
    // default's low bytes, a longer one is not read.
    const std::optional<Number> over = size <= sizeof(Number) ? ReadValueOver(key, name, *read) : std::nullopt;
    // Empty for a value longer than 4 bytes, and also when the read itself fails; *read then still
    // holds the default.
    if (!over) {
        findings.push_back({label + " is " + std::to_string(size) +
                                " bytes, not 4: the server does not read it, "
                                "runs with " +
                                byDefault + " and leaves the stored value until it changes",
                            std::string(kRestorePet) + " or delete the value"});
        return false;
    }
    *read = *over;
    // With a default of 300 (bytes 2C 01 00 00), a stored single byte 05 replaces only the lowest
    // one, which gives 05 01 00 00, or 261. The size is tested before the type, so a short value
    // gets this one finding whatever its type.
    if (size < sizeof(Number)) {
        findings.push_back({label + " is " + std::to_string(size) +
                                " bytes, not 4: the server reads them over the "
                                "low bytes of " +
                                byDefault + " and starts with " + std::to_string(*read),
                            std::string(kRestorePet) + " or delete the value"});
    } else if (type != REG_DWORD) {
        findings.push_back({label + " is stored as " + TypeName(type) +
                                ", not as a number: the server reads its 4 "
                                "bytes as " +
                                std::to_string(*read),
                            std::string(kRestorePet) + ", or store it as a number (REG_DWORD)"});
    }
    return true;
}

void CheckStoredStatistics(const std::string& where, Findings& findings)
{
    RegKey stats = OpenStatsKey(KEY_QUERY_VALUE);
    // The test of stats in the loop condition skips everything when the key cannot be opened,
    // which is not reported here.
    for (int n = 0; stats && n < kPetStatCount; ++n) {
        const std::string label = std::string("statistic ") + where + "\\" + kStatsSubkey + "\\" + kStatValueNames[n];
        // Each round starts from the default again, since CheckStoredNumber reads the stored bytes
        // over it.
        int32_t value = kNewPetStat;
        // The range is looked at only when the server reads the value at all. A value with the
        // wrong type or a short one can therefore give two findings, one for its form and one for
        // its range.
        if (CheckStoredNumber(stats.Get(), kStatValueNames[n], label, &value, findings) &&
            (value < kStatMin || value > kStatMax)) {
            findings.push_back({label + " is " + std::to_string(value) + ", outside " + std::to_string(kStatMin) +
                                    " to " + std::to_string(kStatMax) +
                                    ": the server starts with it as it is, and "
                                    "its first change brings it within that range",
                                std::string(kRestorePet) + ", or let the pet's next change of it put it right"});
        }
    }
}

void CheckStoredOwnedItems(HKEY root, const std::string& where, uint32_t objects, Findings& findings)
{
    // Asks for the size alone; without the value nothing is owned and there is nothing to check.
    DWORD size = 0;
    if (::RegQueryValueExA(root, kOwnedItemsValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return;
    }
    const std::string owned = where + "\\" + kOwnedItemsValue;
    // The server reads at most the first kOwnedItemsReadSize bytes.
    const DWORD read = std::min<DWORD>(size, kOwnedItemsReadSize);
    // The extra element makes room for a size that is not a multiple of 4: 10 bytes need 3
    // numbers, while 10 / 4 gives 2. It also keeps the list from being empty. All start at 0, so a
    // failed read below counts as nothing owned.
    std::vector<int32_t> counts(read / sizeof(int32_t) + 1, 0);
    if (const std::optional<std::string> prefix = ReadValuePrefix(root, kOwnedItemsValue, read)) {
        std::memcpy(counts.data(), prefix->data(), prefix->size());
    }
    // Tested before the comparison with the catalogue, so the branch after it can rely on counts
    // holding the whole value.
    if (size > kOwnedItemsReadSize) {
        findings.push_back(
            {owned + " is " + std::to_string(size) + " bytes, beyond the " + std::to_string(kOwnedItemsReadSize) +
                 " the server reads: it takes the counts of its "
                 "first " +
                 std::to_string(kOwnedItemsReadSize / sizeof(int32_t)) + " objects and drops the rest at its next save",
             kRestorePet});
    } else if (objects > 0 && size > objects * sizeof(int32_t)) {
        int beyond = 0;
        // With 3 objects in the catalogue and a value of 20 bytes, the counts numbered 3 and 4 are
        // looked at. Only those that are not 0 are mentioned, since zeros lose nothing when they
        // are dropped.
        for (size_t n = objects; n < size / sizeof(int32_t); ++n) {
            beyond += counts[n] != 0 ? 1 : 0;
        }
        findings.push_back(
            {owned + " is " + std::to_string(size) + " bytes, longer than the catalogue's " + std::to_string(objects) +
                 " objects need" +
                 (beyond > 0 ? ", with counts for " + std::to_string(beyond) + " objects the catalogue does not have"
                             : std::string()),
             "the server drops those counts at its next save; install the catalogue they belong to "
             "first if they matter"});
    }
    // Counts of the catalogue's objects (of every stored one without a
    // catalogue) that are below zero.
    const size_t used = objects > 0 ? std::min<size_t>(objects, read / sizeof(int32_t)) : read / sizeof(int32_t);
    std::string negative;
    int negatives = 0;
    for (size_t n = 0; n < used; ++n) {
        // The counter goes up for every negative count, but only the first five are written out.
        // With seven of them the message says 7, lists five and ends in ", ...".
        if (counts[n] < 0 && ++negatives <= 5) {
            negative += (negatives > 1 ? ", " : "") + std::string("number ") + std::to_string(n) + ": " +
                        std::to_string(counts[n]);
        }
    }
    if (negatives > 0) {
        findings.push_back({owned + " holds negative counts for " + std::to_string(negatives) + " object" +
                                (negatives > 1 ? "s" : "") + " (" + negative + (negatives > 5 ? ", ..." : "") +
                                "): Owned Items lists such an object with its negative count; using it makes the "
                                "count 0, buying one adds 1 to it",
                            kRestorePet});
    }
}

void CheckStoredState(HKEY root, uint32_t objects, Findings& findings)
{
    const std::string where = SettingsKeyName();
    CheckStoredStatistics(where, findings);
    uint32_t money = kNewOwnerMoney;
    // The result is not needed: unlike a statistic, the money has no range to check afterwards,
    // and every finding about its form has been added already.
    CheckStoredNumber(root, kMoneyValue, "the money (" + where + "\\" + kMoneyValue + ")", &money, findings);
    CheckStoredOwnedItems(root, where, objects, findings);
}

// ---- Daily backups

void CheckDailyBackups(Findings& findings)
{
    for (const DailyBackupFinding& finding : FindDailyBackupProblems()) {
        findings.push_back({finding.what, finding.todo});
    }
}

// ---- Server

std::string DescribeServer(Findings& findings)
{
    // Works in two ways at once: the text returned goes into the closing line of the report, while
    // a state that needs action is added to findings too. A server that simply is not running is
    // no finding.
    const HWND server = LocateServer();
    if (server == nullptr) {
        // Without a window, a held lock is the only sign left of a server that is starting or
        // hung, or of an import at work.
        if (ServerMutexHeld(SettingsRootPath())) {
            findings.push_back(
                {"no server window, but the server's lock is held (a server is starting or hung, "
                 "or an import runs)",
                 "wait, or end the hung CareDepot.exe in the task manager"});
            return "not running, lock held";
        }
        return "not running";
    }
    int32_t days = 0;
    // The days themselves are not used; the request only serves to see whether the server replies.
    if (cd_get_days(&days) != CD_OK) {
        findings.push_back({"the server runs but does not answer", "close it (companion quit) and start it again"});
        return "running, not answering";
    }
    // Reached only for a server that has answered, so a missing lock here cannot be put down to
    // one that hangs.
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
    // Opened for reading values only. Without this key no check has anything to go by, so the run
    // ends with an exit code of its own instead of a list of findings.
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        std::cout << "no settings: " << SettingsKeyName() << " does not exist (is Care Depot installed?)\n";
        return kDoctorNoSettings;
    }
    Findings findings;
    CheckSettings(root.Get(), findings);
    // Must come before the checks of pictures and stored state, which take the count. After a
    // failure it is 0: the object pictures are skipped, and the owned items are checked without
    // comparing them to a catalogue.
    const uint32_t objects = CheckCatalogue(findings);
    CheckObjectPictures(objects, findings);
    CheckPhotos(root.Get(), findings);
    CheckSoundAndScoreBoard(root.Get(), findings);
    CheckStoredState(root.Get(), objects, findings);
    CheckDailyBackups(findings);
    // Called before the printing although its text appears last, because it may still add to
    // findings.
    const std::string server = DescribeServer(findings);
    for (const Finding& finding : findings) {
        std::cout << finding.what << "; to fix: " << finding.todo << "\n";
    }
    std::cout << (findings.empty()
                      ? std::string("no problems found")
                      : std::to_string(findings.size()) + (findings.size() == 1 ? " problem" : " problems") + " found")
              << " (" << objects << " objects in the catalogue; server " << server << ")\n";
    // Any finding at all makes the run a failure, however small, so a script can go by the exit
    // code alone.
    return findings.empty() ? kExitOk : kExitFailure;
}

}  // namespace care
