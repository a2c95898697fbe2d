#include "companion/install_folder.h"

#include <windows.h>
#include <bcrypt.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/handles.h"
#include "care_version.h"
#include "common/whole_file.h"
#include "common/wide_text.h"
#include "companion/install_list.h"
#include "companion/server_link.h"

namespace care {

namespace {

// Names the system takes for devices, with any extension, in any folder.
const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3",   "COM4",
                                    "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3",
                                    "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};

// The system's folders that no installation may be, or (the first) lie in.
const int kSystemFolders[] = {CSIDL_WINDOWS,       CSIDL_PROFILE,          CSIDL_PERSONAL,       CSIDL_DESKTOPDIRECTORY,
                              CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_COMMON_APPDATA, CSIDL_APPDATA,
                              CSIDL_LOCAL_APPDATA, CSIDL_PROGRAMS,         CSIDL_STARTMENU,      CSIDL_SYSTEM};

// What an installation leaves behind when it goes and the owner's photos or
// the pet's backups stay, or the score-board page (it always lives in
// C:\Cuddlebug, wherever the product is installed).
const char* const kLeftoverFolders[] = {"ScoreBoard", "Backups", "Photos", "Images", "Sounds"};
// One of these accepted by IsOurProgram is enough for JudgeFolder; a file that merely bears the
// name is not.
const char* const kProgramFiles[] = {"CareDepot.exe", "companion.exe", "catalogue.exe", "Uninstall.exe"};

// The programs of the release before ours carried a version resource, known
// by their SHA-256: CareDepot.exe, companion.exe, catalogue.exe, and the
// Uninstall.exe its Setup wrote. Its pictures, photos, sound, catalogue and
// local page are byte for byte those we ship.
const char* const kEarlierReleasePrograms[] = {
    "399fc2fee2addbb88e5dfeaa3b9e9e58b114c994833c4835a8833fd8b8d1371f",
    "9c1f9c7494d066a204b0fe6260a21d18aadc673b29e777d0c54da3daf1ccb751",
    "1b09b5b1fcd8e11e0172b1d74b2023051cb2507829667ab8597e344f1a0abc0b",
    "4affd2ed223767c82b3d1d83c97c2e976a112ce5237a417fc8977e3abfe16f90",
};
// No program of ours is larger; a larger file is not read to be hashed.
constexpr ULONGLONG kLargestProgram = 64ull << 20;

int Refuse(const std::string& given, const std::string& why)
{
    return ReportError(kExitFolderUnusable, "the folder " + ShownName(WideArgument(given)) +
                                                " cannot take the "
                                                "installation: " +
                                                why);
}

// The part before the first dot decides: "NUL.tar.gz" is looked up as "NUL". Without a dot, find
// returns npos and substr takes the whole name.
bool IsDeviceName(const std::string& name) { return IsOneOf(name.substr(0, name.find('.')), kDeviceNames); }

// The name's refusal, or "" when the system keeps it as it is.
std::string NameFault(const std::string& name)
{
    if (name == "." || name == "..") {
        return {};  // normalised away before the names are looked at
    }
    for (const char c : name) {
        // Without the cast, a byte from 0x80 up could be negative where char is signed, and an
        // accented letter would pass for a control character.
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"|?*", c) != nullptr) {
            return "its name holds the character '" + std::string(1, c) + "', which no folder name may have";
        }
    }
    // An empty name, as a doubled or trailing separator gives, has no last character to look at
    // and passes as harmless.
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        return "a name ends in a dot or a space, which the system would drop";
    }
    if (IsDeviceName(name)) {
        return name + " is the name of a device";
    }
    return {};
}

// Gives "" when the system has no such folder. Trailing backslashes go because SamePath compares
// lengths too, and "C:\Windows\" would not match "C:\Windows".
std::string SystemFolder(int id)
{
    char path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    std::string folder = path;
    while (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    return folder;
}

// Whether a leftover folder holds files only (no folders of its own).
bool HoldsFilesOnly(const std::string& folder, std::string* example)
{
    for (const WIN32_FIND_DATAA& entry : FolderEntries(folder)) {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (example != nullptr) {
                *example = folder + "\\" + entry.cFileName;
            }
            return false;
        }
    }
    return true;
}

// The query names one language's block: language 0x0409 and code page 0x04b0 ask for
// \StringFileInfo\040904b0\ProductName. The four-digit padding matters, as the block's name has
// eight digits. A missing value gives "".
std::string VersionText(const std::vector<char>& info, WORD language, WORD codePage, const char* name)
{
    char query[64];
    std::snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    char* text = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&text), &length) || text == nullptr) {
        return {};
    }
    // The pointer leads into info, so the text is copied out. The length may count the closing
    // null, and strnlen stops before it without reading past the value.
    return std::string(text, strnlen(text, length));
}

// The system's call takes a flags argument as well, so it needs this wrapper to serve as a
// one-argument closer.
void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) { ::BCryptCloseAlgorithmProvider(algorithm, 0); }
using HashAlgorithm = UniqueHandle<NullableTraits<BCRYPT_ALG_HANDLE, CloseAlgorithm>>;
using HashObject = UniqueHandle<NullableTraits<BCRYPT_HASH_HANDLE, ::BCryptDestroyHash>>;

// The SHA-256 of bytes in lower-case hex, or "" when the system cannot make it.
std::string Sha256(const std::string& bytes)
{
    // The order of declaration matters: locals are destroyed in reverse, so the hash goes before
    // the provider it was made from.
    HashAlgorithm algorithm;
    HashObject hash;
    unsigned char digest[32] = {};
    // Each call needs what the one before it produced, and the first failure ends the chain. The
    // cast to ULONG loses nothing, as the caller admits no file above 64 MiB.
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(algorithm.Receive(), BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
        !BCRYPT_SUCCESS(::BCryptCreateHash(algorithm.Get(), hash.Receive(), nullptr, 0, nullptr, 0, 0)) ||
        !BCRYPT_SUCCESS(::BCryptHashData(hash.Get(), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                         static_cast<ULONG>(bytes.size()), 0)) ||
        !BCRYPT_SUCCESS(::BCryptFinishHash(hash.Get(), digest, sizeof(digest), 0))) {
        return {};
    }
    std::string text;
    for (const unsigned char byte : digest) {
        // Two digits and the closing null: byte 0x0a becomes "0a", and 32 bytes make 64
        // characters.
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

bool IsEarlierReleaseProgram(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        ((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > kLargestProgram) {
        return false;
    }
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        return false;
    }
    const std::string digest = Sha256(bytes);
    for (const char* known : kEarlierReleasePrograms) {
        if (digest == known) {
            return true;
        }
    }
    return false;
}

}  // namespace

// An absent folder gives an empty result just as an empty one does, which is how JudgeFolder comes
// to kNothing for both.
std::vector<WIN32_FIND_DATAA> FolderEntries(const std::string& folder, const char* pattern)
{
    std::vector<WIN32_FIND_DATAA> entries;
    WIN32_FIND_DATAA found{};
    FindHandle search(::FindFirstFileA((folder + "\\" + pattern).c_str(), &found));
    // FindFirstFileA has already filled found with the first entry, so the body must run before
    // FindNextFileA overwrites it.
    for (bool more = search.Valid(); more; more = ::FindNextFileA(search.Get(), &found) != 0) {
        if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) {
            entries.push_back(found);
        }
    }
    return entries;
}

int ResolveInstallFolder(const std::string& given, std::string& full)
{
    if (given.empty()) {
        return Refuse(given, "no folder is named");
    }
    std::string ansi;
    if (!NarrowText(WideArgument(given), CP_ACP, ansi)) {
        return Refuse(given, "its name has characters outside the system's ANSI code page, which the programs use");
    }
    const bool absolute = given.size() >= 3 && std::isalpha(static_cast<unsigned char>(given[0])) && given[1] == ':' &&
                          (given[2] == '\\' || given[2] == '/');
    if (!absolute) {
        return Refuse(given, "it is not a full path on a local drive, such as C:\\Pets\\Care Depot");
    }
    char path[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(given.c_str(), sizeof(path), path, nullptr);
    if (length == 0 || length >= sizeof(path)) {
        return Refuse(given, "its full path is too long");
    }
    full.assign(path, length);
    while (full.size() > 3 && full.back() == '\\') {
        full.pop_back();
    }
    // A device name, among others, reads as \\.\NAME.
    if (full.size() < 3 || full[1] != ':' || full[2] != '\\') {
        return Refuse(given, "the system reads it as " + full + ", which is not a folder on a local drive");
    }
    if (full.size() == 3) {
        return Refuse(given, "it is the root of a drive: name a folder below it");
    }
    for (size_t start = 3; start < full.size();) {
        const size_t end = std::min(full.find('\\', start), full.size());
        if (const std::string fault = NameFault(full.substr(start, end - start)); !fault.empty()) {
            return Refuse(given, fault);
        }
        start = end + 1;
    }
    // The checks above read the given text as the system did, names and all.
    for (size_t start = 3; start < given.size();) {
        const size_t end = std::min(given.find_first_of("\\/", start), given.size());
        if (const std::string fault = NameFault(given.substr(start, end - start)); !fault.empty()) {
            return Refuse(given, fault);
        }
        start = end + 1;
    }
    const std::string drive = full.substr(0, 3);
    switch (::GetDriveTypeA(drive.c_str())) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    case DRIVE_RAMDISK:
        break;
    case DRIVE_NO_ROOT_DIR:
    case DRIVE_UNKNOWN:
        return Refuse(given, "there is no drive " + drive);
    default:
        return Refuse(given, "the drive " + drive + " is not a local disk");
    }
    if (IsFile(full)) {
        return Refuse(given, full + " is a file");
    }
    for (const int id : kSystemFolders) {
        const std::string system = SystemFolder(id);
        if (system.empty()) {
            continue;
        }
        if (SamePath(full, system)) {
            return Refuse(given, full + " is one of the system's own folders");
        }
        if (id == CSIDL_WINDOWS && IsInside(system, full)) {
            return Refuse(given, full + " lies inside the system's folder " + system);
        }
    }
    return kExitOk;
}

FolderHolds JudgeFolder(const std::string& root, std::string* example)
{
    const std::vector<WIN32_FIND_DATAA> entries = FolderEntries(root);
    if (entries.empty()) {
        return FolderHolds::kNothing;
    }
    InstallList list;
    // kExitOk alone proves nothing: ReadInstallList also returns it when the list is absent or not
    // ours. If reading fails, the programs below can still settle it.
    if (ReadInstallList(root, list) == kExitOk && list.ours) {
        return FolderHolds::kInstallation;
    }
    for (const char* program : kProgramFiles) {
        if (IsOurProgram(root + "\\" + program)) {
            return FolderHolds::kInstallation;
        }
    }
    for (const WIN32_FIND_DATAA& entry : entries) {
        const std::string path = root + "\\" + entry.cFileName;
        const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // The first entry that is no leftover decides. Photos and Backups alone end as kLeftovers;
        // a notes.txt beside them gives kOtherFiles and is named in *example.
        if (!folder || !IsOneOf(entry.cFileName, kLeftoverFolders)) {
            if (example != nullptr) {
                *example = path;
            }
            return FolderHolds::kOtherFiles;
        }
        if (!HoldsFilesOnly(path, example)) {
            return FolderHolds::kOtherFiles;
        }
    }
    return FolderHolds::kLeftovers;
}

bool IsOurProgram(const std::string& path)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    // Only a file without readable version information is compared by hash. One whose resource
    // names another product is refused below without that second chance.
    if (size == 0) {
        return IsEarlierReleaseProgram(path);
    }
    std::vector<char> info(size);
    if (!::GetFileVersionInfoA(path.c_str(), 0, size, info.data())) {
        return false;
    }
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                          &length)) {
        return false;
    }
    // The length is in bytes and each pair takes four, so a length of 8 means two translations.
    // Both names must match within the same one.
    for (UINT n = 0; translations != nullptr && n < length / sizeof(Translation); ++n) {
        const Translation& t = translations[n];
        if (VersionText(info, t.language, t.codePage, "ProductName") == CARE_PRODUCT_NAME &&
            VersionText(info, t.language, t.codePage, "CompanyName") == CARE_COMPANY_NAME) {
            return true;
        }
    }
    return false;
}

bool SameContent(const std::string& one, const std::string& other)
{
    std::string first;
    std::string second;
    std::string error;
    return ReadWholeFile(one, first, error) && ReadWholeFile(other, second, error) && first == second;
}

}  // namespace care
