#include "companion/installer.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "backup/daily_backup.h"
#include "base/handles.h"
#include "catalogue/object_database.h"
#include "common/whole_file.h"
#include "companion/server_link.h"
#include "settings/settings_store.h"

namespace care {

namespace {

struct FindTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsEmpty(Handle h) { return h == INVALID_HANDLE_VALUE || h == nullptr; }
    static void Opened(Handle) {}
    static void Close(Handle h) { ::FindClose(h); }
};
using FindHandle = UniqueHandle<FindTraits>;

// DataBaseFile is stored relative to LocalRoot.
constexpr char kCatalogueFolder[] = "Data";
constexpr char kCatalogueFile[] = "Data\\catalogue.bin";
constexpr char kPhotoFolder[] = "Photos";

// The server reads each path into a buffer of this size, terminator included.
constexpr size_t kLongestPath = kPathSettingSize - 1;
constexpr size_t kLongestUserDetail = kUserDetailSize - 1;

// The server's daily backups, by their exact name pattern.
bool IsServerBackup(const std::string& name) { return IsDailyBackupName(name); }

// Every folder of an installation, with the files in it that belong to the
// installation ("*": all of them; belongs, when given, narrows them).
// Uninstall removes exactly these, and the server's backups.
struct LaidOutFolder {
    const char* name;
    const char* files;
    bool (*belongs)(const std::string& name) = nullptr;
};
const LaidOutFolder kLaidOutFolders[] = {
    {"Data", "catalogue.bin"}, {"Images", "*"}, {"Photos", "*"}, {"Sounds", "*"}, {"ScoreBoard", "Index.html"},
};
// Made by the server, not by install.
const LaidOutFolder kServerBackups = {"Backups", "pet-*.json", IsServerBackup};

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

int Fail(const std::string& message) { return Complain(kExitFailure, message); }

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

// Creates path and any missing parents.
int CreateFolderChain(const std::string& path)
{
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        // Prefixes that are a drive or a share, or exist already, just fail.
        ::CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    }
    if (!::CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return Fail("cannot create the folder " + path + ": " + DescribeError(::GetLastError()));
    }
    if (!IsFolder(path)) {
        return Fail(path + " exists but is not a folder");
    }
    return kExitOk;
}

int ReadCatalogue(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail("cannot open the catalogue " + path);
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Fail("cannot read the catalogue " + path);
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

int WriteWholeFile(const std::string& path, const std::string& bytes)
{
    MakeWritable(path);
    KernelHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        return Fail("cannot write " + path + ": " + DescribeError(::GetLastError()));
    }
    return kExitOk;
}

int CopyMediaFolder(const std::string& media, const MediaFolder& kind, const std::string& root)
{
    const std::string source = Join(media, kind.name);
    const std::string target = Join(root, kind.name);
    if (!IsFolder(source)) {
        std::cout << "no " << source << ": nothing copied to " << target << "\n";
        return kExitOk;
    }
    int copied = 0;
    WIN32_FIND_DATAA found{};
    FindHandle search(::FindFirstFileA(Join(source, std::string("*") + kind.extension).c_str(), &found));
    for (bool more = search.Valid(); more; more = ::FindNextFileA(search.Get(), &found) != 0) {
        // The pattern also matches longer extensions through short names.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            !EndsWithNoCase(found.cFileName, kind.extension)) {
            continue;
        }
        const std::string to = Join(target, found.cFileName);
        MakeWritable(to);
        if (!::CopyFileA(Join(source, found.cFileName).c_str(), to.c_str(), FALSE)) {
            return Fail("cannot copy " + Join(source, found.cFileName) + " to " + to + ": " +
                        DescribeError(::GetLastError()));
        }
        MakeWritable(to);
        ++copied;
    }
    std::cout << "copied " << copied << " " << (kind.extension + 1) << (copied == 1 ? " file" : " files") << " from "
              << source << " to " << target << "\n";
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

int SetText(HKEY key, const char* name, const std::string& text, const std::string& where)
{
    const LONG result = ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                         static_cast<DWORD>(text.size() + 1));
    if (result != ERROR_SUCCESS) {
        return Fail("cannot write " + where + "\\" + name + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
}

int SetNumber(HKEY key, const char* name, uint32_t number, const std::string& where)
{
    const LONG result =
        ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    if (result != ERROR_SUCCESS) {
        return Fail("cannot write " + where + "\\" + name + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
}

int SetTextList(HKEY key, const char* name, const std::vector<std::string>& texts, const std::string& where)
{
    std::string packed;
    for (const std::string& text : texts) {
        packed += text;
        packed += '\0';
    }
    packed += '\0';
    const LONG result = ::RegSetValueExA(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(packed.data()),
                                         static_cast<DWORD>(packed.size()));
    if (result != ERROR_SUCCESS) {
        return Fail("cannot write " + where + "\\" + name + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
}

int CreateKey(HKEY parent, const std::string& path, const std::string& where, RegKey& key)
{
    const LONG result = ::RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr,
                                          key.Receive(), nullptr);
    if (result != ERROR_SUCCESS) {
        key.Release();
        return Fail("cannot create " + where + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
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
    if (const int created = CreateKey(root, kUserDetailsSubkey, place, details); created != kExitOk) {
        return created;
    }
    for (const UserDetail& detail : kUserDetails) {
        const std::string& given = options.*detail.given;
        if (given.empty() && HasValue(details.Get(), detail.value)) {
            std::cout << "kept " << place << "\\" << detail.value << "\n";
            continue;
        }
        const std::string text = given.empty() ? detail.fallback : given;
        if (const int set = SetText(details.Get(), detail.value, text, place); set != kExitOk) {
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
    if (const int created = CreateKey(root, kScoreBoardSubkey, place, board); created != kExitOk) {
        return created;
    }
    const std::vector<std::string> words(std::begin(kDemoScoreBoard.words), std::end(kDemoScoreBoard.words));
    if (const int set = SetTextList(board.Get(), kCodeWordsValue, words, place); set != kExitOk) {
        return set;
    }
    if (const int set = SetNumber(board.Get(), kCodeWordStepValue, kDemoScoreBoard.step, place); set != kExitOk) {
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
    if (const int created = CreateKey(HKEY_CURRENT_USER, keyPath, where, key); created != kExitOk) {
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
        if (const int set = SetText(key.Get(), value.name, value.text, where); set != kExitOk) {
            return set;
        }
        std::cout << "wrote " << where << "\\" << value.name << " = " << value.text << "\n";
    }
    if (const int set = SetNumber(key.Get(), kMaxPhotoValue, lastPhoto, where); set != kExitOk) {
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

// Deletes the folder's installed files, then the folder when that leaves it
// empty. Returns kExitOk even when foreign files keep the folder.
int RemoveLaidOutFolder(const std::string& root, const LaidOutFolder& laidOut)
{
    const std::string folder = Join(root, laidOut.name);
    if (!IsFolder(folder)) {
        return kExitOk;
    }
    int outcome = kExitOk;
    int deleted = 0;
    WIN32_FIND_DATAA found{};
    FindHandle search(::FindFirstFileA(Join(folder, laidOut.files).c_str(), &found));
    for (bool more = search.Valid(); more; more = ::FindNextFileA(search.Get(), &found) != 0) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            (laidOut.belongs != nullptr && !laidOut.belongs(found.cFileName))) {
            continue;
        }
        const std::string file = Join(folder, found.cFileName);
        MakeWritable(file);
        if (::DeleteFileA(file.c_str())) {
            ++deleted;
        } else {
            outcome = Fail("cannot delete " + file + ": " + DescribeError(::GetLastError()));
        }
    }
    std::cout << "deleted " << deleted << " file" << (deleted == 1 ? "" : "s") << " from " << folder << "\n";
    if (::RemoveDirectoryA(folder.c_str())) {
        std::cout << "removed " << folder << "\n";
    } else {
        std::cout << "kept " << folder << ": " << DescribeError(::GetLastError()) << "\n";
    }
    return outcome;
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
    const std::string localRoot = root + "\\";
    if (localRoot.size() + sizeof(kCatalogueFile) - 1 > kLongestPath) {
        return Fail("the installation folder " + root + " is too long: " + localRoot + kCatalogueFile +
                    " must stay within " + std::to_string(kLongestPath) + " characters");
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
    if (const int read = ReadCatalogue(options.catalogue, catalogue); read != kExitOk) {
        return read;
    }
    if (const int created = CreateFolderChain(root); created != kExitOk) {
        return created;
    }
    for (const LaidOutFolder& folder : kLaidOutFolders) {
        if (const int created = CreateFolderChain(Join(root, folder.name)); created != kExitOk) {
            return created;
        }
    }
    std::cout << "created " << root << " with";
    for (const LaidOutFolder& folder : kLaidOutFolders) {
        std::cout << " " << folder.name;
    }
    std::cout << "\n";
    const std::string catalogueCopy = Join(root, kCatalogueFile);
    if (const int written = WriteWholeFile(catalogueCopy, catalogue); written != kExitOk) {
        return written;
    }
    std::cout << "copied " << options.catalogue << " to " << catalogueCopy << "\n";
    if (!media.empty()) {
        for (const MediaFolder& kind : kMediaFolders) {
            if (const int copied = CopyMediaFolder(media, kind, root); copied != kExitOk) {
                return copied;
            }
        }
    }
    return WriteSettings(keyPath, root, LastPhotoNumber(root), options);
}

int UninstallPet(const std::string& directory, const std::string& key)
{
    std::string root;
    std::string keyPath;
    if (const int checked = ResolveFolder(directory, root); checked != kExitOk) {
        return checked;
    }
    if (const int checked = ResolveKey(key, keyPath); checked != kExitOk) {
        return checked;
    }
    if (LocateServer() != nullptr) {
        std::cerr << "companion: warning: a Care Depot server is running; it may write its state again when it "
                     "closes\n";
    }
    int outcome = DeleteSettings(keyPath);
    if (!IsFolder(root)) {
        std::cout << "no folder " << root << "\n";
        return outcome;
    }
    for (const LaidOutFolder& folder : kLaidOutFolders) {
        if (const int removed = RemoveLaidOutFolder(root, folder); removed != kExitOk) {
            outcome = removed;
        }
    }
    if (const int removed = RemoveLaidOutFolder(root, kServerBackups); removed != kExitOk) {
        outcome = removed;
    }
    if (::RemoveDirectoryA(root.c_str())) {
        std::cout << "removed " << root << "\n";
    } else {
        std::cout << "kept " << root << ": " << DescribeError(::GetLastError()) << "\n";
    }
    return outcome;
}

}  // namespace care
