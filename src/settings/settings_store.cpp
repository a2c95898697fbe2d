/*
 * Keeps the program's settings in the registry below HKEY_CURRENT_USER, under the key paths held
 * in gPaths. Installation settings go through gCachedSettings: the first successful read fills an
 * entry, and later calls return its buffer without touching the registry. Code words, dates and
 * panel positions are read afresh on each call. Values that fit are copied by QueryFittingValue,
 * which leaves the caller's buffer alone on failure, so callers can put a default there first.
 */
#include "settings/settings_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace care {

const char kProductRootPath[] = "Software\\Tinker Marsh Works\\Cuddlebug";
const char kRootValue[] = "Root";
const char kLocalRootValue[] = "LocalRoot";
const char kDataBaseFileValue[] = "DataBaseFile";
const char kPhotoAlbumDirectoryValue[] = "PhotoAlbumDirectory";
const char kMaxPhotoValue[] = "MaxPhoto";
const char kPartnerSiteValue[] = "PartnerSite";
const char kUserDetailsSubkey[] = "UserDetails";
const char kUserNameValue[] = "Name";
const char kUserCityValue[] = "City";
const char kUserCountryValue[] = "Country";
const char kScoreBoardSubkey[] = "ScoreBoard";
const char kCodeWordsValue[] = "CodeWords";
const char kCodeWordStepValue[] = "CodeWordStep";
const char kStatsSubkey[] = "Stats";
const char kStartDateSubkey[] = "Stats\\LastDate";
const char kPositionsSubkey[] = "DialogPositions";
const char kLowValue[] = "Low";
const char kHighValue[] = "High";

namespace {

// The rest of the registry layout, which only the server uses.
constexpr char kNagDateSubkey[] = "Nag\\LastDate";
// Must not exceed kLargestRead, or QueryFittingValue refuses the read outright; at 2000 it just
// fits.
constexpr DWORD kCodeWordsSize = 2000;

constexpr size_t kRootPathCapacity = 260;

// Longest stored value any reader asks for ("ownedItems").
constexpr DWORD kLargestRead = kOwnedItemsReadSize;

struct CachedSetting {
    const char* subkey;  // nullptr: the value sits in the root key itself
    const char* value;
    DWORD size;
    bool loaded;
    char buffer[kPathSettingSize];
};

// Indexes gCachedSettings, whose rows must stay in this order: a row out of place would make a
// getter return another setting's value.
enum CachedSettingId {
    kRoot,
    kLocalRoot,
    kDataBaseFile,
    kPhotoAlbumDirectory,
    kMaxPhoto,
    kPartnerSite,
    kName,
    kCity,
    kCountry,
    kCachedSettingCount
};

CachedSetting gCachedSettings[kCachedSettingCount] = {
    {nullptr, kRootValue, kPathSettingSize, false, {}},
    {nullptr, kLocalRootValue, kPathSettingSize, false, {}},
    {nullptr, kDataBaseFileValue, kPathSettingSize, false, {}},
    {nullptr, kPhotoAlbumDirectoryValue, kPathSettingSize, false, {}},
    {nullptr, kMaxPhotoValue, sizeof(uint32_t), false, {}},
    {nullptr, kPartnerSiteValue, kPathSettingSize, false, {}},
    {kUserDetailsSubkey, kUserNameValue, kUserDetailSize, false, {}},
    {kUserDetailsSubkey, kUserCityValue, kUserDetailSize, false, {}},
    {kUserDetailsSubkey, kUserCountryValue, kUserDetailSize, false, {}},
};

// The root key's path and the statistics key's own full path, both below
// HKEY_CURRENT_USER.
struct RootPaths {
    char root[kRootPathCapacity];
    // Room for the longest case: 259 path characters, the backslash and the six bytes of "Stats"
    // with its terminator make 266 of the 267 bytes.
    char stats[kRootPathCapacity + sizeof(kStatsSubkey) + 1];
};

RootPaths MakeRootPaths(const char* path)
{
    RootPaths paths{};
    const size_t length = std::min(std::strlen(path), kRootPathCapacity - 1);
    std::memcpy(paths.root, path, length);
    std::memcpy(paths.stats, path, length);
    paths.stats[length] = '\\';
    std::memcpy(paths.stats + length + 1, kStatsSubkey, sizeof(kStatsSubkey));
    return paths;
}

RootPaths gPaths = MakeRootPaths(kProductRootPath);

// Returns the filled entry, or nullptr when a key or the value cannot be read. loaded is set last,
// so a failed read leaves the entry open to another try.
const CachedSetting* LoadCachedSetting(CachedSettingId id)
{
    CachedSetting& setting = gCachedSettings[id];
    if (setting.loaded) {
        return &setting;
    }
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return nullptr;
    }
    RegKey subkey;
    HKEY source = root.Get();
    if (setting.subkey != nullptr) {
        subkey = OpenRootSubkey(root.Get(), setting.subkey, KEY_QUERY_VALUE);
        if (!subkey) {
            return nullptr;
        }
        source = subkey.Get();
    }
    if (ReadSettingValue(source, setting.value, setting.buffer, setting.size) < 0) {
        return nullptr;
    }
    // Text settings are stored with their terminator; one written without it
    // must still read as a terminated string.
    if (setting.size > sizeof(uint32_t)) {
        // Only the last byte is forced: a shorter unterminated text, such as the three bytes
        // "abc", ends at the zeros the buffer already holds.
        setting.buffer[setting.size - 1] = '\0';
    }
    setting.loaded = true;
    return &setting;
}

const char* CachedText(CachedSettingId id)
{
    const CachedSetting* setting = LoadCachedSetting(id);
    return setting != nullptr ? setting->buffer : nullptr;
}

// Two values under a subkey of the root key, created when missing; nothing
// when the root key itself is missing.
void WriteDwordPair(const char* subkeyPath, const char* firstName, uint32_t first, const char* secondName,
                    uint32_t second)
{
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return;
    }
    RegKey subkey = CreateRootSubkey(root.Get(), subkeyPath);
    if (!subkey) {
        return;
    }
    WriteDwordValue(subkey.Get(), firstName, first);
    WriteDwordValue(subkey.Get(), secondName, second);
}

void WriteDateTo(const char* subkeyPath)
{
    // Read once so that both halves belong to the same moment. For a count of 0x0000000500000007,
    // Low becomes 7 and High becomes 5.
    const uint64_t now = CurrentFileTime();
    WriteDwordPair(subkeyPath, kLowValue, static_cast<uint32_t>(now), kHighValue, static_cast<uint32_t>(now >> 32));
}

// "x" or "y" followed by the panel name, in a 32-byte buffer as stored.
bool PositionValueName(char (&name)[32], char letter, const char* panelName)
{
    const size_t length = std::strlen(panelName);
    // The letter and the terminator take two of the 32 bytes, so a name of 30 characters still
    // fits and one of 31 is refused rather than cut.
    if (length > sizeof(name) - 2) {
        return false;
    }
    name[0] = letter;
    std::memcpy(name + 1, panelName, length + 1);
    return true;
}

// Copies the value into buffer when it fits in size bytes, its byte count
// into length; otherwise buffer is left as it was. Returns the registry's
// answer: ERROR_MORE_DATA for a value larger than size.
LSTATUS QueryFittingValue(HKEY key, const char* name, void* buffer, DWORD size, DWORD& length)
{
    // The registry is told it may fill size bytes of scratch, which holds kLargestRead, so a
    // larger size would overrun it.
    if (size > kLargestRead) {
        return ERROR_INVALID_PARAMETER;
    }
    // Query into scratch space: on ERROR_MORE_DATA the registry may have
    // scribbled over the buffer, and the caller's default must survive.
    BYTE scratch[kLargestRead];
    length = size;
    const LSTATUS read = ::RegQueryValueExA(key, name, nullptr, nullptr, scratch, &length);
    if (read != ERROR_SUCCESS) {
        return read;
    }
    if (length > size) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, scratch, length);
    return ERROR_SUCCESS;
}

}  // namespace

const char kMoneyValue[] = "Money";
const char kOwnedItemsValue[] = "ownedItems";

const char* GetRoot() { return CachedText(kRoot); }
const char* GetLocalRoot() { return CachedText(kLocalRoot); }
const char* GetDataBaseFile() { return CachedText(kDataBaseFile); }
const char* GetPhotoAlbumDirectory() { return CachedText(kPhotoAlbumDirectory); }
const char* GetPartnerSite() { return CachedText(kPartnerSite); }
const char* GetUserDetailsName() { return CachedText(kName); }
const char* GetUserDetailsCity() { return CachedText(kCity); }
const char* GetUserDetailsCountry() { return CachedText(kCountry); }

uint32_t GetMaxPhoto()
{
    const CachedSetting* setting = LoadCachedSetting(kMaxPhoto);
    if (setting == nullptr) {
        return 0;
    }
    uint32_t value = 0;
    std::memcpy(&value, setting->buffer, sizeof(value));
    return value;
}

namespace {

// Reads a value of the ScoreBoard subkey; -1 when it cannot be read.
int32_t ReadScoreBoardValue(const char* name, void* buffer, DWORD size)
{
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return -1;
    }
    RegKey scoreBoard = OpenRootSubkey(root.Get(), kScoreBoardSubkey, KEY_QUERY_VALUE);
    if (!scoreBoard) {
        return -1;
    }
    return ReadSettingValue(scoreBoard.Get(), name, buffer, size);
}

}  // namespace

bool ReadScoreCodeWords(std::vector<std::string>* words)
{
    char buffer[kCodeWordsSize + 2] = {};  // two zeros past any stored text
    const int32_t length = ReadScoreBoardValue(kCodeWordsValue, buffer, kCodeWordsSize);
    if (length < 0) {
        return false;
    }
    words->clear();
    // Each step skips one word and its terminator, until an empty word or the end of the stored
    // bytes. In the six bytes "ab\0c\0\0" the words start at 0 and 3, and the loop stops at 5.
    // Text that fills all 2000 bytes without a terminator still ends at the zeros beyond them.
    for (const char* word = buffer; word < buffer + length && *word != '\0'; word += std::strlen(word) + 1) {
        words->emplace_back(word);
    }
    return true;
}

bool ReadScoreCodeWordStep(uint32_t* step)
{
    uint32_t value = 0;
    // Insists on exactly four bytes, because a shorter value would fill only part of the number.
    if (ReadScoreBoardValue(kCodeWordStepValue, &value, sizeof(value)) != sizeof(value)) {
        return false;
    }
    *step = value;
    return true;
}

void ReadPanelPosition(const char* panelName, int32_t* x, int32_t* y)
{
    char xName[32];
    char yName[32];
    if (!PositionValueName(xName, 'x', panelName) || !PositionValueName(yName, 'y', panelName)) {
        return;
    }
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return;
    }
    RegKey positions = OpenRootSubkey(root.Get(), kPositionsSubkey, KEY_QUERY_VALUE);
    if (!positions) {
        return;
    }
    ReadSettingValue(positions.Get(), xName, x, sizeof(*x));
    ReadSettingValue(positions.Get(), yName, y, sizeof(*y));
}

void WritePanelPosition(const char* panelName, int32_t x, int32_t y)
{
    char xName[32];
    char yName[32];
    if (!PositionValueName(xName, 'x', panelName) || !PositionValueName(yName, 'y', panelName)) {
        return;
    }
    // Negative coordinates survive the unsigned storage: -5 is written as 0xFFFFFFFB, and
    // ReadPanelPosition copies the same four bytes back into an int32_t.
    WriteDwordPair(kPositionsSubkey, xName, static_cast<uint32_t>(x), yName, static_cast<uint32_t>(y));
}

uint64_t CurrentFileTime()
{
    SYSTEMTIME system{};
    ::GetSystemTime(&system);
    FILETIME file{};
    ::SystemTimeToFileTime(&system, &file);
    return (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

uint64_t ReadStartDate()
{
    const uint64_t now = CurrentFileTime();
    // The halves start out as the current time and the reads below replace them, so without the
    // key the result is simply now.
    uint32_t low = static_cast<uint32_t>(now);
    uint32_t high = static_cast<uint32_t>(now >> 32);
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (root) {
        RegKey date = OpenRootSubkey(root.Get(), kStartDateSubkey, KEY_QUERY_VALUE);
        if (date) {
            ReadSettingValue(date.Get(), kLowValue, &low, sizeof(low));
            ReadSettingValue(date.Get(), kHighValue, &high, sizeof(high));
        }
    }
    return (static_cast<uint64_t>(high) << 32) | low;
}

// Creating "Stats\LastDate" also creates a missing "Stats" above it. Loading a new pet relies on
// this, because OpenStatsKey only opens.
void WriteStartDate() { WriteDateTo(kStartDateSubkey); }
void WriteNagDate() { WriteDateTo(kNagDateSubkey); }

RegKey OpenRootKey(REGSAM access)
{
    RegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, gPaths.root, 0, access, key.Receive()) != ERROR_SUCCESS) {
        key.Release();
    }
    return key;
}

RegKey OpenStatsKey(REGSAM access)
{
    RegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, gPaths.stats, 0, access, key.Receive()) != ERROR_SUCCESS) {
        key.Release();
    }
    return key;
}

RegKey OpenRootSubkey(HKEY root, const char* subkey, REGSAM access)
{
    RegKey key;
    if (::RegOpenKeyExA(root, subkey, 0, access, key.Receive()) != ERROR_SUCCESS) {
        key.Release();
    }
    return key;
}

// Opens the subkey when it already exists, and the disposition that would tell the two cases apart
// goes unused. The handle has KEY_SET_VALUE only, so it can write values but not read them back.
RegKey CreateRootSubkey(HKEY root, const char* subkey)
{
    RegKey key;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.Receive(),
                          &disposition) != ERROR_SUCCESS) {
        key.Release();
    }
    return key;
}

// The value's type is not checked. A result of 0 means an empty value, which is not a failure, so
// callers test for a result below zero.
int32_t ReadSettingValue(HKEY key, const char* name, void* buffer, DWORD size)
{
    DWORD length = 0;
    return QueryFittingValue(key, name, buffer, size, length) == ERROR_SUCCESS ? static_cast<int32_t>(length) : -1;
}

bool SettingValueExists(HKEY key, const char* name)
{
    return ::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// For a stored value of 2400 bytes and a size of 2000, the first query reports ERROR_MORE_DATA,
// the second gives 2400, the third fetches the whole value, and its first 2000 bytes are copied
// out. The detour is needed because the registry does not hand out part of a value.
int32_t ReadSettingPrefix(HKEY key, const char* name, void* buffer, DWORD size)
{
    // One query for a value that fits, as almost every one does; the size
    // is asked for only when it does not.
    DWORD length = 0;
    const LSTATUS read = QueryFittingValue(key, name, buffer, size, length);
    if (read == ERROR_SUCCESS) {
        return static_cast<int32_t>(length);
    }
    DWORD stored = 0;
    // Errors other than a value too large end here. So does a value that fits by now because it
    // changed between the queries.
    if (read != ERROR_MORE_DATA || ::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS ||
        stored <= size) {
        return -1;
    }
    std::unique_ptr<BYTE[]> whole(new (std::nothrow) BYTE[stored]);
    // Goes in as the room available: a value that has grown since makes the query fail, and the
    // caller's buffer stays as it was.
    length = stored;
    if (!whole || ::RegQueryValueExA(key, name, nullptr, nullptr, whole.get(), &length) != ERROR_SUCCESS ||
        length < size) {
        return -1;  // also a value that shrank in between
    }
    std::memcpy(buffer, whole.get(), size);
    return static_cast<int32_t>(size);
}

void WriteDwordValue(HKEY key, const char* name, uint32_t value)
{
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size)
{
    ::RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

void RedirectSettingsRootForTests(const char* rootPath)
{
    const char* path = rootPath != nullptr ? rootPath : kProductRootPath;
    // Refused before anything changes, because MakeRootPaths would cut a path of 260 characters or
    // more and point the store at a different key.
    if (std::strlen(path) >= kRootPathCapacity) {
        return;
    }
    gPaths = MakeRootPaths(path);
    // The cached entries came from the old root. Zeroing the buffers as well keeps the rule that a
    // text read later without its terminator ends in zeros; a pointer handed out earlier shows an
    // empty text until its setting is read again.
    for (CachedSetting& setting : gCachedSettings) {
        setting.loaded = false;
        std::memset(setting.buffer, 0, sizeof(setting.buffer));
    }
}


const char* SettingsRootPath() { return gPaths.root; }

}  // namespace care
