#include "companion/installer.h"

#include <windows.h>

#include <cstdint>
#include <iostream>
#include <iterator>
#include <vector>

#include "backup/daily_backup.h"
#include "base/handles.h"
#include "catalogue/object_database.h"
#include "common/registry_writes.h"
#include "common/whole_file.h"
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

// What an installation made before it kept a list: uninstall removes these
// (when present) and never the pictures, photos or sounds, which it cannot
// tell from the user's.
const char* const kUnlistedInstallation[] = {
    "CareDepot.exe", "companion.exe", "catalogue.exe", "Index.html", "Uninstall.exe", kCatalogueFile,
    "ScoreBoard\\Index.html", "Data\\", "ScoreBoard\\", "Images\\", "Photos\\", "Sounds\\", "",
};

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

// The absolute form of a folder path, without a trailing separator. Under Wine a Unix
// path such as /tmp/x resolves on the current drive, normally Z:\tmp\x.
int ResolveFolder(const std::string& given, std::string& full)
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
    // Uninstall removes the folder it is given: never a whole drive.
    if (full.empty() || full.back() == ':') {
        return Fail(given + " is the root of a drive: name a folder below it");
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
    if (ReplaceWholeFile(path, bytes.data(), bytes.size(), error) == 0) {
        return Fail(error);
    }
    return kExitOk;
}

// The names of kind's files in the media folder.
std::vector<std::string> MediaNames(const std::string& media, const MediaFolder& kind)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    FindHandle search(::FindFirstFileA(Join(Join(media, kind.name), std::string("*") + kind.extension).c_str(), &found));
    for (bool more = search.Valid(); more; more = ::FindNextFileA(search.Get(), &found) != 0) {
        // The pattern also matches longer extensions through short names.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && EndsWithNoCase(found.cFileName, kind.extension)) {
            names.push_back(found.cFileName);
        }
    }
    return names;
}

// Copies kind's files into the installation, never over a file already there
// (the owner's own picture or photo, or one kept from an earlier install).
int CopyMediaFolder(const std::string& media, const MediaFolder& kind, const std::string& root,
                    std::vector<std::string>& made)
{
    const std::string source = Join(media, kind.name);
    const std::string target = Join(root, kind.name);
    int copied = 0;
    int kept = 0;
    for (const std::string& name : MediaNames(media, kind)) {
        const std::string to = Join(target, name);
        if (::CopyFileA(Join(source, name).c_str(), to.c_str(), TRUE)) {
            made.push_back(to);
            MakeWritable(to);
            ++copied;
        } else if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS) {
            ++kept;
        } else {
            return Fail("cannot copy " + Join(source, name) + " to " + to + ": " + DescribeError(::GetLastError()));
        }
    }
    std::cout << "copied " << copied << " " << (kind.extension + 1) << (copied == 1 ? " file" : " files") << " from "
              << source << " to " << target;
    if (kept > 0) {
        std::cout << ", kept " << kept << " already there";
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

bool HasValue(HKEY key, const char* name)
{
    return ::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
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
    if (const int created = CreateRegistryKey(root, kUserDetailsSubkey, place, details); created != kExitOk) {
        return created;
    }
    for (const UserDetail& detail : kUserDetails) {
        const std::string& given = options.*detail.given;
        if (given.empty() && HasValue(details.Get(), detail.value)) {
            std::cout << "kept " << place << "\\" << detail.value << "\n";
            continue;
        }
        const std::string text = given.empty() ? detail.fallback : given;
        if (const int set = WriteRegistryText(details.Get(), place, detail.value, text); set != kExitOk) {
            return set;
        }
        std::cout << "wrote " << place << "\\" << detail.value << " = " << text << "\n";
    }
    return kExitOk;
}

int WriteScoreBoard(HKEY root, const std::string& where)
{
    const std::string place = where + "\\" + kScoreBoardSubkey;
    RegKey board;
    if (const int created = CreateRegistryKey(root, kScoreBoardSubkey, place, board); created != kExitOk) {
        return created;
    }
    const std::vector<std::string> words(std::begin(kDemoScoreBoard.words), std::end(kDemoScoreBoard.words));
    if (const int set = WriteRegistryTextList(board.Get(), place, kCodeWordsValue, words); set != kExitOk) {
        return set;
    }
    if (const int set = WriteRegistryNumber(board.Get(), place, kCodeWordStepValue, kDemoScoreBoard.step);
        set != kExitOk) {
        return set;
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
    if (const int created = CreateRegistryKey(HKEY_CURRENT_USER, keyPath, where, key); created != kExitOk) {
        return created;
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
        if (const int set = WriteRegistryText(key.Get(), where, value.name, value.text); set != kExitOk) {
            return set;
        }
        std::cout << "wrote " << where << "\\" << value.name << " = " << value.text << "\n";
    }
    if (const int set = WriteRegistryNumber(key.Get(), where, kMaxPhotoValue, lastPhoto); set != kExitOk) {
        return set;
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

// Removes one entry of the list: a file, or a folder when it is empty.
// Returns kExitOk when the entry is gone or a folder is kept for other files.
int RemoveEntry(const std::string& entry, int& removed)
{
    if (entry.back() == '\\') {
        const std::string folder = entry.substr(0, entry.size() - 1);
        if (!IsFolder(folder)) {
            return kExitOk;
        }
        if (::RemoveDirectoryA(folder.c_str())) {
            ++removed;
        } else {
            std::cout << "kept " << folder << ": " << DescribeError(::GetLastError()) << "\n";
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

// Files first, then folders from the deepest (the list holds each folder
// after its parent).
int RemoveEntries(const std::vector<std::string>& entries, int& removed)
{
    int outcome = kExitOk;
    for (const std::string& entry : entries) {
        if (entry.back() != '\\') {
            if (const int gone = RemoveEntry(entry, removed); gone != kExitOk) {
                outcome = gone;
            }
        }
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->back() == '\\') {
            RemoveEntry(*entry, removed);
        }
    }
    return outcome;
}

// The server's daily backups of the pet in root\Backups (that exact name
// pattern only), and the folder when nothing else is in it. They go with the
// pet; anything else the user put there stays.
void RemoveServerBackups(const std::string& root, int& removed)
{
    const std::string folder = Join(root, kBackupsFolder);  // ends in its separator
    for (const std::string& name : ListDailyBackups(folder)) {
        RemoveEntry(folder + name, removed);
    }
    RemoveEntry(folder, removed);  // only when nothing else is in it
}

// Undoes what a failed install made in this run.
void RemoveMade(const std::vector<std::string>& made)
{
    int removed = 0;
    RemoveEntries(made, removed);
    std::cout << "removed the " << removed << " files and folders this install had made\n";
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
        return Fail("the installation folder " + localRoot + " is too long: the server's path " + localRoot + longest +
                    " would be " + std::to_string(localRoot.size() + longest.size()) +
                    " characters, and its paths must stay within " + std::to_string(kLongestPath) +
                    " (choose a folder of at most " + std::to_string(kLongestPath - longest.size() - 1) +
                    " characters)");
    }
    return kExitOk;
}

// A file the installation would write over must be its own: listed, or left
// by an installation from before the list.
int CheckOwnFiles(const std::string& root, const InstallOptions& options, const InstallList& list)
{
    const bool unlisted = !list.present && IsFile(Join(root, kCatalogueFile));
    std::vector<std::string> written = options.placed;
    written.push_back(kCatalogueFile);
    for (const std::string& name : written) {
        const std::string path = Join(root, name);
        const bool there = ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (there && !unlisted && !IsListed(list, path)) {
            return Fail(path + " is already there and is not Care Depot's: choose another folder");
        }
    }
    return kExitOk;
}

// Creates the folders, copies the catalogue and the media; everything made is
// added to made.
int LayOut(const std::string& root, const std::string& catalogue, const std::string& media,
           std::vector<std::string>& made)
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
    if (!existed) {
        made.push_back(catalogueCopy);
    }
    std::cout << "wrote the catalogue " << catalogueCopy << "\n";
    if (!media.empty()) {
        for (const MediaFolder& kind : kMediaFolders) {
            if (const int copied = CopyMediaFolder(media, kind, root, made); copied != kExitOk) {
                return copied;
            }
        }
    }
    return kExitOk;
}

}  // namespace

int InstallPet(const InstallOptions& options)
{
    std::string root;
    std::string keyPath;
    std::string catalogue;
    if (const int checked = ResolveFolder(options.directory, root); checked != kExitOk) {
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
        if (const int checked = ResolveFolder(options.media, media); checked != kExitOk) {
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
    InstallList list;
    if (const int read = ReadInstallList(root, list); read != kExitOk) {
        return read;
    }
    if (const int checked = CheckOwnFiles(root, options, list); checked != kExitOk) {
        return checked;
    }
    if (options.checkOnly) {
        std::cout << root << " can take the installation\n";
        return kExitOk;
    }
    std::vector<std::string> made;
    int outcome = LayOut(root, catalogue, media, made);
    if (outcome == kExitOk) {
        outcome = WriteSettings(keyPath, root, LastPhotoNumber(root), options);
    }
    if (outcome == kExitOk) {
        const std::string listPath = Join(root, kInstallListName);
        for (const std::string& entry : made) {
            AddToList(list, entry);
        }
        for (const std::string& name : options.placed) {
            AddToList(list, Join(root, name));
        }
        AddToList(list, kScoreBoardPagePath);  // the server writes it; it goes with the installation
        AddToList(list, listPath);
        outcome = WriteInstallList(root, list);
        if (outcome == kExitOk) {
            std::cout << "listed " << list.entries.size() << " files and folders in " << listPath << "\n";
        }
    }
    if (outcome != kExitOk) {
        RemoveMade(made);
    }
    return outcome;
}

int UninstallPet(const UninstallOptions& options)
{
    std::string root;
    std::string keyPath;
    if (const int checked = ResolveFolder(options.directory, root); checked != kExitOk) {
        return checked;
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
    if (!list.present && !IsFile(Join(root, kCatalogueFile))) {
        // Neither listed nor an installation from before the list: nothing here is ours.
        std::cout << "no installation in " << root << ": no file removed\n";
        return outcome;
    }
    if (!list.present) {
        for (const char* name : kUnlistedInstallation) {
            list.entries.push_back(*name == '\0' ? root + "\\" : Join(root, name));
        }
        std::cout << "no list of what was installed in " << root
                  << ": removing the program files and the catalogue, keeping pictures, photos and sounds\n";
    }
    std::vector<std::string> entries;
    for (const std::string& entry : list.entries) {
        const bool inside = IsInside(root, entry) || SamePath(entry, root + "\\");
        if (inside || !options.insideOnly) {
            entries.push_back(entry);
        }
    }
    int removed = 0;
    if (!options.keepSettings) {
        RemoveServerBackups(root, removed);
    }
    if (const int gone = RemoveEntries(entries, removed); gone != kExitOk) {
        outcome = gone;
    }
    std::cout << "removed " << removed << " of the " << entries.size() << " files and folders the installation made\n";
    if (IsFolder(root)) {
        std::cout << "kept " << root << ": it holds other files\n";
    }
    return outcome;
}

}  // namespace care
