#include "companion/installer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <vector>

#include "backup/daily_backup.h"
#include "base/handles.h"
#include "catalogue/object_database.h"
#include "common/registry_writes.h"
#include "common/whole_file.h"
#include "companion/install_folder.h"
#include "companion/install_list.h"
#include "companion/server_link.h"
#include "settings/installation_paths.h"
#include "settings/settings_store.h"
#include "transport/score_board_location.h"

namespace care {

namespace {

// DataBaseFile is stored relative to LocalRoot.
constexpr char kCatalogueFolder[] = "Data";
constexpr char kCatalogueFile[] = "Data\\catalogue.bin";
constexpr char kPhotoFolder[] = "Photos";

// The server reads each path into a buffer of this size, terminator included.
constexpr size_t kLongestPath = kPathSettingSize - 1;
constexpr size_t kLongestUserDetail = kUserDetailSize - 1;

// The folders of an installation. The score-board page has a fixed folder of
// its own, wherever the installation is.
const char* const kLaidOutFolders[] = {"Data", "Images", "Photos", "Sounds"};

// The server's own paths below LocalRoot besides the media's.
const char* const kServerPaths[] = {kCatalogueFile, "Index.html", kRefusalSoundFile};

// The folders an installation lays out below its folder, deepest last; each
// goes when nothing else is left in it.
const char* const kOwnFolders[] = {"Data\\", "Images\\", "Photos\\", "Sounds\\", "Backups\\"};

// What an installation places under fixed names: in a folder that holds an
// earlier installation of ours (by its list or its programs), these are ours.
const char* const kFixedNames[] = {"CareDepot.exe", "companion.exe", "catalogue.exe", "Uninstall.exe",
                                   "Index.html",    kCatalogueFile,  "install.log"};

// Programs of ours that only later releases place: without our list, each is
// ours only by its version resource.
const char* const kLaterPrograms[] = {"SamplePet.exe"};

// Setup's own copies of the pet, taken before it changes an installation,
// beside the server's daily backups: setup-YYYY-MM-DD-HHMMSS.json.
constexpr char kSetupBackupPattern[] = "setup-*.json";

// What --media contributes: its subfolder of that name, files of one kind.
struct MediaFolder {
    const char* name;
    const char* extension;
};
const MediaFolder kMediaFolders[] = {{"Images", ".bmp"}, {"Photos", ".bmp"}, {"Sounds", ".wav"}};

struct UserDetail {
    const char* value;
    const char* option;
    const char* fallback;
    std::string InstallOptions::*given;
};
const UserDetail kUserDetails[] = {
    {kUserNameValue, "--name", "Demo Owner", &InstallOptions::name},
    {kUserCityValue, "--city", "Cardiff", &InstallOptions::city},
    {kUserCountryValue, "--country", "Wales", &InstallOptions::country},
};

// The demo installation's score-board code words and the step between them.
// The server reads both as settings.
const struct {
    const char* words[8];
    uint32_t step;
} kDemoScoreBoard = {{"MAPLE", "OTTER", "BRIAR", "COMET", "THISTLE", "HARBOR", "LANTERN", "PEBBLE"}, 7};

// The partner's web site, opened by the partner panel's OK button. A reserved
// example domain: the demo must not send anyone to a real site.
constexpr char kDemoPartnerSite[] = "http://www.luminary.example/";

std::string Join(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        return folder + name;
    }
    return folder + "\\" + name;
}

bool EndsWithNoCase(const std::string& text, const char* ending)
{
    const std::string tail = ending;
    return text.size() >= tail.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str() + text.size() - tail.size(), -1,
                            tail.c_str(), -1) == CSTR_EQUAL;
}

void AddUnlessThere(std::vector<std::string>& paths, const std::string& path)
{
    if (std::none_of(paths.begin(), paths.end(), [&](const std::string& p) { return SamePath(p, path); })) {
        paths.push_back(path);
    }
}

// The absolute form of a source folder's path, without a trailing separator.
// Under Wine a Unix path such as /tmp/x resolves on the current drive,
// normally Z:\tmp\x.
int ResolveSourceFolder(const std::string& given, std::string& full)
{
    if (given.empty()) {
        return Fail("a folder name is empty");
    }
    std::vector<char> buffer(MAX_PATH);
    DWORD length = ::GetFullPathNameA(given.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = ::GetFullPathNameA(given.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (length == 0 || length >= buffer.size()) {
        return Fail("cannot make a full path of " + given + ": " + DescribeError(::GetLastError()));
    }
    full.assign(buffer.data(), length);
    while (!full.empty() && (full.back() == '\\' || full.back() == '/')) {
        full.pop_back();
    }
    return kExitOk;
}

int ResolveKey(const std::string& given, std::string& key)
{
    key = given.empty() ? std::string(kProductRootPath) : given;
    if (key.empty() || key.front() == '\\' || key.back() == '\\') {
        return Fail("the registry key \"" + key + "\" must be a path below HKEY_CURRENT_USER, such as Software\\X");
    }
    return kExitOk;
}

// Creates path and any missing parents, adding each folder it creates to made.
int CreateFolderChain(const std::string& path, std::vector<std::string>& made)
{
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        // Prefixes that are a drive or a share, or exist already, just fail.
        if (::CreateDirectoryA(path.substr(0, at).c_str(), nullptr)) {
            made.push_back(path.substr(0, at + 1));
        }
    }
    if (::CreateDirectoryA(path.c_str(), nullptr)) {
        made.push_back(path + "\\");
    } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        return Fail("cannot create the folder " + path + ": " + DescribeError(::GetLastError()));
    }
    if (!IsFolder(path)) {
        return Fail(path + " exists but is not a folder");
    }
    return kExitOk;
}

int ReadCatalogue(const std::string& path, std::string& bytes)
{
    // A device or a folder named as the catalogue is refused, not waited on.
    if (std::string error; !ReadWholeFile(path, bytes, error)) {
        return Fail("the catalogue: " + error);
    }
    // The server refuses to start with a catalogue like that: say so now.
    if (CheckCatalogueImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr, nullptr) != 0) {
        return Fail(path + " is not a well-formed catalogue (\"catalogue check " + path + "\" says why)");
    }
    return kExitOk;
}

// A copy must be writable, or the next install cannot replace it and
// uninstall cannot delete it.
void MakeWritable(const std::string& path) { ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

// Through the tools' one atomic writer, so a failed write leaves the earlier
// file whole.
int WriteWholeFile(const std::string& path, const std::string& bytes)
{
    MakeWritable(path);
    std::string error;
    if (!ReplaceWholeFile(path, bytes.data(), bytes.size(), error)) {
        return Fail(error);
    }
    return kExitOk;
}

// The names of kind's files in the media folder.
std::vector<std::string> MediaNames(const std::string& media, const MediaFolder& kind)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    FindHandle search(
        ::FindFirstFileA(Join(Join(media, kind.name), std::string("*") + kind.extension).c_str(), &found));
    for (bool more = search.Valid(); more; more = ::FindNextFileA(search.Get(), &found) != 0) {
        // The pattern also matches longer extensions through short names.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            EndsWithNoCase(found.cFileName, kind.extension)) {
            names.push_back(found.cFileName);
        }
    }
    return names;
}

// Copies kind's files into the installation, never over a file already there
// (the owner's own picture or photo, or one kept from an earlier install). A
// file already there that holds exactly what would be copied is ours: adopted.
int CopyMediaFolder(const std::string& media, const MediaFolder& kind, const std::string& root,
                    std::vector<std::string>& made, std::vector<std::string>& adopted)
{
    const std::string source = Join(media, kind.name);
    const std::string target = Join(root, kind.name);
    int copied = 0;
    int kept = 0;
    for (const std::string& name : MediaNames(media, kind)) {
        const std::string from = Join(source, name);
        const std::string to = Join(target, name);
        if (::CopyFileA(from.c_str(), to.c_str(), TRUE)) {
            made.push_back(to);
            MakeWritable(to);
            ++copied;
        } else if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS) {
            if (SameContent(from, to)) {
                adopted.push_back(to);
            } else {
                ++kept;
            }
        } else {
            return Fail("cannot copy " + from + " to " + to + ": " + DescribeError(::GetLastError()));
        }
    }
    std::cout << "copied " << copied << " " << (kind.extension + 1) << (copied == 1 ? " file" : " files") << " from "
              << source << " to " << target;
    if (kept > 0) {
        std::cout << ", kept " << kept << " of the owner's already there";
    }
    std::cout << "\n";
    return kExitOk;
}

// Photos are numbered 0.bmp, 1.bmp, ...; MaxPhoto is the number of the last
// one in the unbroken run from 0 (0 also when there is none).
uint32_t LastPhotoNumber(const std::string& root)
{
    uint32_t count = 0;
    while (IsFile(Join(Join(root, kPhotoFolder), std::to_string(count) + ".bmp"))) {
        ++count;
    }
    return count == 0 ? 0 : count - 1;
}

int CheckUserDetails(const InstallOptions& options)
{
    for (const UserDetail& detail : kUserDetails) {
        if ((options.*detail.given).size() > kLongestUserDetail) {
            return Fail(std::string(detail.option) + " is longer than " + std::to_string(kLongestUserDetail) +
                        " characters");
        }
    }
    return kExitOk;
}

int WriteUserDetails(HKEY root, const InstallOptions& options, const std::string& where)
{
    const std::string place = where + "\\" + kUserDetailsSubkey;
    RegKey details;
    if (!CreateRegistryKey(root, kUserDetailsSubkey, place, details)) {
        return kExitFailure;
    }
    for (const UserDetail& detail : kUserDetails) {
        const std::string& given = options.*detail.given;
        if (given.empty() && ValueExists(details.Get(), detail.value)) {
            std::cout << "kept " << place << "\\" << detail.value << "\n";
            continue;
        }
        const std::string text = given.empty() ? detail.fallback : given;
        if (!WriteRegistryText(details.Get(), place, detail.value, text)) {
            return kExitFailure;
        }
        std::cout << "wrote " << place << "\\" << detail.value << " = " << text << "\n";
    }
    return kExitOk;
}

int WriteScoreBoard(HKEY root, const std::string& where)
{
    const std::string place = where + "\\" + kScoreBoardSubkey;
    RegKey board;
    if (!CreateRegistryKey(root, kScoreBoardSubkey, place, board)) {
        return kExitFailure;
    }
    const std::vector<std::string> words(std::begin(kDemoScoreBoard.words), std::end(kDemoScoreBoard.words));
    if (!WriteRegistryTextList(board.Get(), place, kCodeWordsValue, words)) {
        return kExitFailure;
    }
    if (!WriteRegistryNumber(board.Get(), place, kCodeWordStepValue, kDemoScoreBoard.step)) {
        return kExitFailure;
    }
    std::cout << "wrote " << place << ": " << words.size() << " code words, step " << kDemoScoreBoard.step << "\n";
    return kExitOk;
}

// Only the installation's own values: the pet's lasting state (money, owned
// objects, Stats, Nag, DialogPositions) stays exactly as it was.
int WriteSettings(const std::string& keyPath, const std::string& root, uint32_t lastPhoto,
                  const InstallOptions& options)
{
    const std::string where = "HKCU\\" + keyPath;
    RegKey key;
    if (!CreateRegistryKey(HKEY_CURRENT_USER, keyPath, where, key)) {
        return kExitFailure;
    }
    const std::string localRoot = root + "\\";
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {kRootValue, root},
        {kLocalRootValue, localRoot},
        {kDataBaseFileValue, kCatalogueFile},
        {kPhotoAlbumDirectoryValue, localRoot + kPhotoFolder + "\\"},
        {kPartnerSiteValue, kDemoPartnerSite},
    };
    for (const auto& value : texts) {
        if (!WriteRegistryText(key.Get(), where, value.name, value.text)) {
            return kExitFailure;
        }
        std::cout << "wrote " << where << "\\" << value.name << " = " << value.text << "\n";
    }
    if (!WriteRegistryNumber(key.Get(), where, kMaxPhotoValue, lastPhoto)) {
        return kExitFailure;
    }
    std::cout << "wrote " << where << "\\" << kMaxPhotoValue << " = " << lastPhoto << "\n";
    if (const int written = WriteUserDetails(key.Get(), options, where); written != kExitOk) {
        return written;
    }
    return WriteScoreBoard(key.Get(), where);
}

int DeleteSettings(const std::string& keyPath)
{
    const std::string where = "HKCU\\" + keyPath;
    const LONG tree = ::RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str());
    if (tree == ERROR_FILE_NOT_FOUND) {
        std::cout << "no registry key " << where << "\n";
        return kExitOk;
    }
    if (tree != ERROR_SUCCESS) {
        return Fail("cannot delete " + where + ": " + DescribeError(static_cast<DWORD>(tree)));
    }
    // RegDeleteTreeA may leave the key itself, emptied.
    const LONG key = ::RegDeleteKeyA(HKEY_CURRENT_USER, keyPath.c_str());
    if (key != ERROR_SUCCESS && key != ERROR_FILE_NOT_FOUND) {
        return Fail("cannot delete " + where + ": " + DescribeError(static_cast<DWORD>(key)));
    }
    std::cout << "deleted registry key " << where << "\n";
    return kExitOk;
}

// Whether a path below root passes through a link (a junction or a symbolic
// link) on its way: removing through one could reach outside the folder.
bool PassesThroughLink(const std::string& root, std::string path)
{
    while (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    while (path.size() > root.size()) {
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return true;
        }
        path.resize(path.find_last_of('\\'));
    }
    return false;
}

// Removes one entry: a file, or a folder when it is empty. Returns kExitOk
// when the entry is gone or a folder is kept for other files.
int RemoveEntry(const std::string& entry, int& removed)
{
    if (entry.back() == '\\') {
        const std::string folder = entry.substr(0, entry.size() - 1);
        if (IsFolder(folder) && ::RemoveDirectoryA(folder.c_str())) {
            ++removed;
        }
        return kExitOk;
    }
    if (!IsFile(entry)) {
        return kExitOk;
    }
    MakeWritable(entry);
    if (!::DeleteFileA(entry.c_str())) {
        return Fail("cannot delete " + entry + ": " + DescribeError(::GetLastError()));
    }
    ++removed;
    return kExitOk;
}

// Files first, then folders from the deepest; nothing outside root and
// nothing reached through a link.
int RemoveEntries(const std::string& root, const std::vector<std::string>& entries, int& removed)
{
    int outcome = kExitOk;
    std::vector<std::string> folders;
    for (const std::string& entry : entries) {
        if (!IsInside(root, entry) || PassesThroughLink(root, entry)) {
            std::cout << "kept " << entry << ": it is not inside " << root << "\n";
        } else if (entry.back() == '\\') {
            folders.push_back(entry);
        } else if (const int gone = RemoveEntry(entry, removed); gone != kExitOk) {
            outcome = gone;
        }
    }
    std::sort(folders.begin(), folders.end(),
              [](const std::string& one, const std::string& other) { return one.size() > other.size(); });
    for (const std::string& folder : folders) {
        RemoveEntry(folder, removed);
    }
    return outcome;
}

// Each name must be a plain path inside root: checked before the first write.
int CheckDropped(const std::string& root, const std::vector<std::string>& dropped)
{
    for (const std::string& name : dropped) {
        if (EntryPath(root, name).empty()) {
            return Fail("--dropped " + name + " names nothing inside " + root);
        }
    }
    return kExitOk;
}

// What Setup places no more (a component left out this time): a file that is
// ours, by our list or its version resource, goes and leaves the list; a file
// of another program's stays.
int RemoveDropped(const std::string& root, const std::vector<std::string>& dropped, InstallList& list)
{
    for (const std::string& name : dropped) {
        const std::string path = EntryPath(root, name);
        if (!IsFile(path)) {
            RemoveFromList(list, path);
            continue;
        }
        if ((!IsListed(list, path) && !IsOurProgram(path)) || PassesThroughLink(root, path)) {
            std::cout << "kept " << path << ": it is not Care Depot's\n";
            continue;
        }
        int removed = 0;
        if (const int gone = RemoveEntry(path, removed); gone != kExitOk) {
            return gone;
        }
        RemoveFromList(list, path);
        std::cout << "removed " << path << ", which this installation no longer has\n";
    }
    return kExitOk;
}

// The files of a folder (not its folders) that match pattern.
std::vector<std::string> FilesIn(const std::string& folder, const char* pattern = "*")
{
    std::vector<std::string> names;
    for (const WIN32_FIND_DATAA& entry : FolderEntries(folder, pattern)) {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(entry.cFileName);
        }
    }
    return names;
}

// Every file below folder, as paths relative to it; links are not followed.
void FilesBelow(const std::string& folder, const std::string& prefix, std::vector<std::string>& files)
{
    for (const WIN32_FIND_DATAA& entry : FolderEntries(folder)) {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            files.push_back(prefix + name);
        } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            FilesBelow(Join(folder, name), prefix + name + "\\", files);
        }
    }
}

// The pet's backups in root\Backups: the server's daily ones and Setup's
// copies, and the folder when nothing else is in it. They go with the pet;
// anything else the user put there stays.
void RemovePetBackups(const std::string& root, int& removed)
{
    const std::string folder = Join(root, kBackupsFolder);  // ends in its separator
    for (const std::string& name : ListDailyBackups(folder)) {
        RemoveEntry(folder + name, removed);
    }
    for (const std::string& name : FilesIn(folder, kSetupBackupPattern)) {
        RemoveEntry(folder + name, removed);
    }
    RemoveEntry(folder, removed);  // only when nothing else is in it
}

// The score-board page lives in a fixed folder whatever the installation's:
// it goes with the pet, and its folders when nothing else is in them.
void RemoveScoreBoardPage(int& removed)
{
    std::string path = kScoreBoardPagePath;
    RemoveEntry(path, removed);
    for (int level = 0; level < 2; ++level) {
        path.resize(path.find_last_of('\\'));
        RemoveEntry(path + "\\", removed);
    }
}

// Undoes what a failed install made in this run.
void RemoveMade(const std::string& root, const std::vector<std::string>& made)
{
    int removed = 0;
    std::vector<std::string> inside;
    for (const std::string& entry : made) {
        if (IsInside(root, entry)) {
            inside.push_back(entry);
        } else {
            RemoveEntry(entry, removed);  // the page's folders this run made
        }
    }
    RemoveEntries(root, inside, removed);
    RemoveEntry(root + "\\", removed);
    std::cout << "removed the " << removed << " files and folders this install had made\n";
}

// Names what this run made, one full path a line, for Setup to take back
// should it fail after the layout.
int WriteMadeRecord(const std::string& path, const std::vector<std::string>& made)
{
    std::string text;
    for (const std::string& entry : made) {
        text += entry + "\r\n";
    }
    std::string error;
    if (!ReplaceWholeFile(path, text.data(), text.size(), error)) {
        return Fail("the record of what was made: " + error);
    }
    return kExitOk;
}

// Takes back what a run of install made, by its record: a file inside root
// only while it holds what payload holds at its place (so still ours, as that
// run copied it), a folder only when it is empty, and outside root only the
// score-board page's folders. Anything else named is kept.
int UndoMade(const std::string& root, const std::string& payload, const std::string& record)
{
    std::string text;
    if (std::string error; !ReadWholeFile(record, text, error)) {
        return Fail("the record of what was made: " + error);
    }
    int removed = 0;
    std::vector<std::string> inside;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        while (!entry.empty() && (entry.back() == '\r' || entry.back() == ' ')) {
            entry.pop_back();
        }
        if (entry.empty()) {
            continue;
        }
        const bool folder = entry.back() == '\\';
        const std::string relative = IsInside(root, entry) ? entry.substr(root.size() + 1) : std::string();
        const std::string path = relative.empty() ? std::string() : EntryPath(root, relative);
        if (!path.empty() && (folder || SameContent(Join(payload, relative), path))) {
            inside.push_back(path);
        } else if (folder && IsInside(entry.substr(0, entry.size() - 1), kScoreBoardPagePath)) {
            RemoveEntry(entry, removed);
        } else if (::GetFileAttributesA(entry.c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::cout << "kept " << entry << ": it is not as this install made it\n";
        }
    }
    const int outcome = RemoveEntries(root, inside, removed);
    std::cout << "removed the " << removed << " files and folders the failed install had made\n";
    return outcome;
}

// Every path the server forms from LocalRoot must fit its 260-byte buffers.
int CheckPathLengths(const std::string& localRoot, const std::string& media)
{
    std::string longest;
    for (const char* path : kServerPaths) {
        if (std::string(path).size() > longest.size()) {
            longest = path;
        }
    }
    if (!media.empty()) {
        for (const MediaFolder& kind : kMediaFolders) {
            for (const std::string& name : MediaNames(media, kind)) {
                const std::string path = std::string(kind.name) + "\\" + name;
                if (path.size() > longest.size()) {
                    longest = path;
                }
            }
        }
    }
    if (localRoot.size() + longest.size() > kLongestPath) {
        return ReportError(kExitFolderUnusable, "the installation folder " + localRoot +
                                                    " is too long: the server's path " + localRoot + longest +
                                                    " would be " + std::to_string(localRoot.size() + longest.size()) +
                                                    " characters, and its paths must stay within " +
                                                    std::to_string(kLongestPath) + " (choose a folder of at most " +
                                                    std::to_string(kLongestPath - longest.size() - 1) + " characters)");
    }
    return kExitOk;
}

// A file the installation would write over must be ours: listed, one of our
// fixed names in a folder that holds an installation of ours, or a program of
// ours by its version resource.
int CheckOwnFiles(const std::string& root, const InstallOptions& options, const InstallList& list, FolderHolds holds)
{
    std::vector<std::string> written = options.placed;
    written.push_back(kCatalogueFile);
    written.push_back(kInstallListName);
    for (const std::string& name : written) {
        const std::string path = Join(root, name);
        if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES || IsListed(list, path) ||
            (holds == FolderHolds::kInstallation && IsOneOf(name, kFixedNames)) || IsOurProgram(path)) {
            continue;
        }
        return ReportError(kExitFolderUnusable,
                           path + " is already there and is not Care Depot's: choose another folder");
    }
    return kExitOk;
}

// Creates the folders, copies the catalogue and the media; everything made is
// added to made, media files already there as we ship them to adopted.
int LayOut(const std::string& root, const std::string& catalogue, const std::string& media,
           std::vector<std::string>& made, std::vector<std::string>& adopted)
{
    if (const int created = CreateFolderChain(root, made); created != kExitOk) {
        return created;
    }
    for (const char* folder : kLaidOutFolders) {
        if (const int created = CreateFolderChain(Join(root, folder), made); created != kExitOk) {
            return created;
        }
    }
    const std::string pageFolder(kScoreBoardPagePath, std::string(kScoreBoardPagePath).rfind('\\'));
    if (const int created = CreateFolderChain(pageFolder, made); created != kExitOk) {
        return created;
    }
    std::cout << "created " << root << " with Data Images Photos Sounds, and " << pageFolder << "\n";
    const std::string catalogueCopy = Join(root, kCatalogueFile);
    const bool existed = IsFile(catalogueCopy);
    if (const int written = WriteWholeFile(catalogueCopy, catalogue); written != kExitOk) {
        return written;
    }
    (existed ? adopted : made).push_back(catalogueCopy);
    std::cout << "wrote the catalogue " << catalogueCopy << "\n";
    if (!media.empty()) {
        for (const MediaFolder& kind : kMediaFolders) {
            if (const int copied = CopyMediaFolder(media, kind, root, made, adopted); copied != kExitOk) {
                return copied;
            }
        }
    }
    return kExitOk;
}

// What of root can be verified as an installation's of ours: what our list
// names; without it, our programs, and (only beside them) the fixed names of
// an earlier release and every file that holds exactly what payload (a folder
// laid out as an installation) holds at the same place.
std::vector<std::string> OwnedEntries(const std::string& root, const InstallList& list, const std::string& payload)
{
    if (list.ours) {
        return list.entries;
    }
    std::vector<std::string> owned;
    if (JudgeFolder(root, nullptr) != FolderHolds::kInstallation) {
        return owned;
    }
    for (const char* name : kFixedNames) {
        const std::string path = Join(root, name);
        const bool program = EndsWithNoCase(name, ".exe");
        if (program ? IsOurProgram(path) : SamePath(name, kInstallListName) && list.present) {
            owned.push_back(path);
        }
    }
    for (const char* name : kLaterPrograms) {
        if (IsOurProgram(Join(root, name))) {
            owned.push_back(Join(root, name));
        }
    }
    if (!payload.empty()) {
        std::vector<std::string> shipped;
        FilesBelow(payload, "", shipped);
        for (const std::string& name : shipped) {
            if (SameContent(Join(payload, name), Join(root, name))) {
                AddUnlessThere(owned, Join(root, name));
            }
        }
    }
    for (const char* folder : kOwnFolders) {
        owned.push_back(Join(root, folder));
    }
    return owned;
}

// Moves the owner's files (photos, the pet's backups) from root to the same
// places below target, never over a file there; what could not go is named.
// A daily backup of a day the target already has a backup of is the same
// pet's, older: it goes.
void CarryOwnersFiles(const std::string& root, const std::string& target, std::vector<std::string>& entries)
{
    const std::vector<std::string> daily = ListDailyBackups(Join(root, kBackupsFolder));
    for (const char* folder : {"Photos", "Backups"}) {
        for (const std::string& name : FilesIn(Join(root, folder))) {
            const std::string from = Join(Join(root, folder), name);
            if (std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return SamePath(e, from); })) {
                continue;  // ours: it goes
            }
            const std::string to = Join(Join(target, folder), name);
            ::CreateDirectoryA(Join(target, folder).c_str(), nullptr);
            const bool superseded = std::find(daily.begin(), daily.end(), name) != daily.end() && IsFile(to);
            if (superseded || ::CopyFileA(from.c_str(), to.c_str(), TRUE)) {
                MakeWritable(to);
                entries.push_back(from);
                std::cout << (superseded ? "dropped " : "moved ") << from << (superseded ? ", superseded by " : " to ")
                          << to << "\n";
            } else {
                std::cout << "kept " << from << ": cannot move it to " << to << ": " << DescribeError(::GetLastError())
                          << "\n";
            }
        }
    }
}

// Names what is left of root, for the owner: at most a few files, and how many.
std::string DescribeLeft(const std::string& root)
{
    std::vector<std::string> files;
    FilesBelow(root, "", files);
    if (files.empty()) {
        return {};
    }
    std::string text =
        root + " still holds " + std::to_string(files.size()) + (files.size() == 1 ? " file" : " files") + " of yours:";
    for (size_t n = 0; n < files.size() && n < 5; ++n) {
        text += (n == 0 ? " " : ", ") + files[n];
    }
    return text + (files.size() > 5 ? ", ..." : "");
}

}  // namespace

int InstallPet(const InstallOptions& options)
{
    std::string root;
    std::string keyPath;
    std::string catalogue;
    if (const int checked = ResolveInstallFolder(options.directory, root); checked != kExitOk) {
        return checked;
    }
    if (const int checked = ResolveKey(options.key, keyPath); checked != kExitOk) {
        return checked;
    }
    if (const int checked = CheckUserDetails(options); checked != kExitOk) {
        return checked;
    }
    std::string media;
    if (!options.media.empty()) {
        if (const int checked = ResolveSourceFolder(options.media, media); checked != kExitOk) {
            return checked;
        }
        if (!IsFolder(media)) {
            return Fail("the media folder " + media + " does not exist");
        }
    }
    if (const int checked = CheckPathLengths(root + "\\", media); checked != kExitOk) {
        return checked;
    }
    if (const int read = ReadCatalogue(options.catalogue, catalogue); read != kExitOk) {
        return read;
    }
    std::string example;
    const FolderHolds holds = JudgeFolder(root, &example);
    InstallList list;
    if (const int read = ReadInstallList(root, list); read != kExitOk) {
        return read;
    }
    if (options.checkOnly && holds == FolderHolds::kOtherFiles) {
        return ReportError(kExitFolderForeign, root + " holds files that are not Care Depot's, such as " + example);
    }
    if (const int checked = CheckOwnFiles(root, options, list, holds); checked != kExitOk) {
        return checked;
    }
    if (const int checked = CheckDropped(root, options.dropped); checked != kExitOk) {
        return checked;
    }
    if (options.checkOnly) {
        // The first word says what Setup will do there.
        std::cout << (holds == FolderHolds::kInstallation ? "earlier installation in " + root + ": it is updated"
                      : holds == FolderHolds::kLeftovers
                          ? "leftovers of an earlier installation in " + root + ": they are kept"
                          : "new installation in " + root)
                  << "\n";
        return kExitOk;
    }
    std::vector<std::string> made;
    std::vector<std::string> adopted;
    int outcome = LayOut(root, catalogue, media, made, adopted);
    if (outcome == kExitOk) {
        outcome = WriteSettings(keyPath, root, LastPhotoNumber(root), options);
    }
    if (outcome == kExitOk) {
        outcome = RemoveDropped(root, options.dropped, list);
    }
    if (outcome == kExitOk) {
        const std::string listPath = Join(root, kInstallListName);
        for (const std::vector<std::string>* group : {&made, &adopted}) {
            for (const std::string& entry : *group) {
                AddToList(list, entry);
            }
        }
        for (const std::string& name : options.placed) {
            AddToList(list, Join(root, name));
        }
        for (const char* folder : kLaidOutFolders) {
            AddToList(list, Join(root, folder) + "\\");  // removed only when empty
        }
        AddToList(list, listPath);
        // Before the list: a failure of either still removes what was made here.
        outcome = options.made.empty() ? kExitOk : WriteMadeRecord(options.made, made);
        if (outcome == kExitOk) {
            outcome = WriteInstallList(root, list);
        }
        if (outcome == kExitOk) {
            std::cout << "listed " << list.entries.size() << " files and folders in " << listPath << "\n";
        }
    }
    if (outcome != kExitOk) {
        RemoveMade(root, made);
    }
    return outcome;
}

int UninstallPet(const UninstallOptions& options)
{
    std::string root;
    std::string keyPath;
    std::string payload;
    std::string target;
    if (const int checked = ResolveInstallFolder(options.directory, root); checked != kExitOk) {
        return checked;
    }
    if (!options.carryTo.empty()) {
        if (const int checked = ResolveInstallFolder(options.carryTo, target); checked != kExitOk) {
            return checked;
        }
    }
    if (!options.payload.empty()) {
        if (const int checked = ResolveSourceFolder(options.payload, payload); checked != kExitOk) {
            return checked;
        }
    }
    if (!options.undo.empty()) {
        return UndoMade(root, payload, options.undo);
    }
    if (const int checked = ResolveKey(options.key, keyPath); checked != kExitOk) {
        return checked;
    }
    InstallList list;
    if (const int read = ReadInstallList(root, list); read != kExitOk) {
        return read;
    }
    int outcome = kExitOk;
    if (options.keepSettings) {
        std::cout << "kept the registry key HKCU\\" << keyPath << "\n";
    } else {
        if (LocateServer() != nullptr) {
            Warn("a Care Depot server is running; it may write its state again when it closes");
        }
        outcome = DeleteSettings(keyPath);
    }
    std::vector<std::string> entries = OwnedEntries(root, list, payload);
    if (list.present && !list.ours) {
        std::cout << Join(root, kInstallListName) << " is not Care Depot's list: nothing it names is removed\n";
    }
    if (list.refused > 0) {
        std::cout << "ignored " << list.refused << " lines of the list that name nothing inside " << root << "\n";
    }
    if (!target.empty() && !SamePath(root, target)) {
        CarryOwnersFiles(root, target, entries);
    }
    int removed = 0;
    // The pet's backups and its page go with the pet, from an installation of ours.
    if (!options.keepSettings && !entries.empty()) {
        RemovePetBackups(root, removed);
        RemoveScoreBoardPage(removed);
    }
    if (entries.empty()) {
        std::cout << "no installation of Care Depot's in " << root << ": no file of it removed\n";
    } else if (const int gone = RemoveEntries(root, entries, removed); gone != kExitOk) {
        outcome = gone;
    }
    // The server's backup folder, emptied by a carry, and the folder itself:
    // only when nothing else is in them.
    RemoveEntry(Join(root, kBackupsFolder), removed);
    RemoveEntry(root + "\\", removed);
    std::cout << "removed " << removed << " files and folders of the installation\n";
    const std::string left = IsFolder(root) ? DescribeLeft(root) : std::string();
    if (!left.empty()) {
        std::cout << left << "\n";
    }
    if (!options.report.empty()) {
        std::string error;
        if (!ReplaceWholeFile(options.report, left.data(), left.size(), error)) {
            Warn(error);
        }
    }
    return outcome;
}

}  // namespace care
