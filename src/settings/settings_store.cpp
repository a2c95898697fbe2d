/*
 * Keeps the settings under one root key below HKEY_CURRENT_USER. A fixed table holds the settings
 * that are read once: the first successful read copies the value from the registry, and later
 * calls answer from memory. The score board, panel positions and dates go to the registry on every
 * call. Both kinds start from the path in gPaths, which the test redirection replaces together
 * with the cached values. Failures are quiet: a reader gives null, zero, false or a fallback
 * value, and a writer simply returns.
 */
#include "settings/settings_store.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace care {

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
constexpr DWORD kCodeWordsSize = 2000;

constexpr size_t kRootPathCapacity = 260;

// Raising either size past the registry reader's limit stops the build here.
static_assert(kOwnedItemsReadSize <= kLargestValueRead && kCodeWordsSize <= kLargestValueRead);

struct CachedSetting {
    const char* subkey;  // nullptr: the value sits in the root key itself
    const char* value;
    // Largest accepted value in bytes, at most the buffer's 260. It also tells text from number:
    // LoadCachedSetting treats anything above four bytes as text.
    DWORD size;
    bool loaded;
    char buffer[kPathSettingSize];
};

// Each enumerator is the index of its row in gCachedSettings, so the two orders must change
// together; swapping two here would make their getters return each other's values. The count stays
// last because it sizes the table.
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
    // The longest case is 259 characters of root, a backslash and "Stats" with its terminator: 259
    // + 1 + 6 = 266 bytes.
    char stats[kRootPathCapacity + sizeof(kStatsSubkey) + 1];
};

// Cuts a path longer than 259 characters; the test redirection refuses such a path before it gets
// here.
RootPaths MakeRootPaths(const char* path)
{
    // The zero fill supplies root's terminator, since only the characters themselves are copied.
    RootPaths paths{};
    const size_t length = std::min(std::strlen(path), kRootPathCapacity - 1);
    std::memcpy(paths.root, path, length);
    std::memcpy(paths.stats, path, length);
    paths.stats[length] = '\\';
    // sizeof counts the terminator, so this copy also ends the stats path.
    std::memcpy(paths.stats + length + 1, kStatsSubkey, sizeof(kStatsSubkey));
    return paths;
}

RootPaths gPaths = MakeRootPaths(kProductRootPath);

// Returns the filled row, or null with the row still unloaded when the root key, the subkey or the
// value cannot be read.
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
    // Declared outside the branch so that the key lives until the value is read; source only
    // borrows its handle.
    RegKey subkey;
    HKEY source = root.Get();
    if (setting.subkey != nullptr) {
        subkey = OpenRootSubkey(root.Get(), setting.subkey, KEY_QUERY_VALUE);
        if (!subkey) {
            return nullptr;
        }
        source = subkey.Get();
    }
    const std::optional<std::string> stored = ReadValueBytes(source, setting.value, setting.size);
    if (!stored) {
        return nullptr;
    }
    std::memcpy(setting.buffer, stored->data(), stored->size());
    // Text settings are stored with their terminator; one written without it
    // must still read as a terminated string.
    if (setting.size > sizeof(uint32_t)) {
        // This matters only for a value that fills the buffer: a 100-byte name without a
        // terminator loses its last byte. A shorter one already ends in the zeros the buffer held
        // before the copy.
        setting.buffer[setting.size - 1] = '\0';
    }
    setting.loaded = true;
    return &setting;
}

// Hands out the table's own buffer, not a copy, so a test redirection empties the text a caller
// still holds.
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
    // Query access is enough even though a subkey may be created below: Windows checks that right
    // against the key's security descriptor, not against the access this handle was opened with.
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
    const uint64_t now = CurrentFileTime();
    // A time of 0x0000000500000007 is stored as Low 7 and High 5; ReadStartDate joins the halves
    // the same way.
    WriteDwordPair(subkeyPath, kLowValue, static_cast<uint32_t>(now), kHighValue, static_cast<uint32_t>(now >> 32));
}

// "x" or "y" followed by the panel name, in a 32-byte buffer as stored.
bool PositionValueName(char (&name)[32], char letter, const char* panelName)
{
    const size_t length = std::strlen(panelName);
    // The letter and the terminator take two of the 32 bytes, so a name of 30 characters fits and
    // one of 31 is refused rather than cut.
    if (length > sizeof(name) - 2) {
        return false;
    }
    name[0] = letter;
    std::memcpy(name + 1, panelName, length + 1);
    return true;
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
        // Zero therefore means either a stored zero or a value that could not be read.
        return 0;
    }
    uint32_t value = 0;
    std::memcpy(&value, setting->buffer, sizeof(value));
    return value;
}

namespace {

// The bytes of a value of the ScoreBoard subkey when it fits in capacity.
std::optional<std::string> ReadScoreBoardValue(const char* name, size_t capacity)
{
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return std::nullopt;
    }
    RegKey scoreBoard = OpenRootSubkey(root.Get(), kScoreBoardSubkey, KEY_QUERY_VALUE);
    if (!scoreBoard) {
        return std::nullopt;
    }
    return ReadValueBytes(scoreBoard.Get(), name, capacity);
}

}  // namespace

// On failure the caller's list is left untouched; a stored but empty value clears it and returns
// true.
bool ReadScoreCodeWords(std::vector<std::string>* words)
{
    std::optional<std::string> stored = ReadScoreBoardValue(kCodeWordsValue, kCodeWordsSize);
    if (!stored) {
        return false;
    }
    // Taken before the zeros are added, so the loop below stops at the end of the stored bytes.
    const size_t length = stored->size();
    stored->append(2, '\0');  // two zeros past any stored text
    // Fetched after the append, which may move the string's storage.
    const char* buffer = stored->data();
    words->clear();
    // Stored bytes "ab\0cd\0\0" give "ab" at 0 and "cd" at 3, and the zero at 6 ends the list.
    // Without the final zeros, "ab\0cd" gives the same words: the next start, 6, lies past the
    // length of 5. An empty word in the middle also ends the list.
    for (const char* word = buffer; word < buffer + length && *word != '\0'; word += std::strlen(word) + 1) {
        words->emplace_back(word);
    }
    return true;
}

bool ReadScoreCodeWordStep(uint32_t* step)
{
    const std::optional<std::string> stored = ReadScoreBoardValue(kCodeWordStepValue, sizeof(*step));
    // The read already limits the value to four bytes; this refuses a shorter one, which would
    // fill only part of the step.
    if (!stored || stored->size() != sizeof(*step)) {
        return false;
    }
    std::memcpy(step, stored->data(), sizeof(*step));
    return true;
}

// The coordinates are independent: with only x stored, *y keeps the caller's value. Both must be
// set before the call, since they are read as fallbacks.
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
    *x = ReadValueOver(positions.Get(), xName, *x).value_or(*x);
    *y = ReadValueOver(positions.Get(), yName, *y).value_or(*y);
}

void WritePanelPosition(const char* panelName, int32_t x, int32_t y)
{
    char xName[32];
    char yName[32];
    if (!PositionValueName(xName, 'x', panelName) || !PositionValueName(yName, 'y', panelName)) {
        return;
    }
    // A negative coordinate keeps its bits: -5 is stored as 0xFFFFFFFB, which is -5 again as an
    // int32_t.
    WriteDwordPair(kPositionsSubkey, xName, static_cast<uint32_t>(x), yName, static_cast<uint32_t>(y));
}

// The time is UTC, so a change of time zone or daylight saving does not shift stored dates.
uint64_t CurrentFileTime()
{
    SYSTEMTIME system{};
    ::GetSystemTime(&system);
    FILETIME file{};
    ::SystemTimeToFileTime(&system, &file);
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

uint64_t ReadStartDate()
{
    // Read once, so both fallback halves belong to the same instant.
    const uint64_t now = CurrentFileTime();
    uint32_t low = static_cast<uint32_t>(now);
    uint32_t high = static_cast<uint32_t>(now >> 32);
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (root) {
        RegKey date = OpenRootSubkey(root.Get(), kStartDateSubkey, KEY_QUERY_VALUE);
        if (date) {
            low = ReadValueOver(date.Get(), kLowValue, low).value_or(low);
            high = ReadValueOver(date.Get(), kHighValue, high).value_or(high);
        }
    }
    return (static_cast<uint64_t>(high) << 32) | low;
}

void WriteStartDate() { WriteDateTo(kStartDateSubkey); }
void WriteNagDate() { WriteDateTo(kNagDateSubkey); }

RegKey OpenRootKey(REGSAM access)
{
    RegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, gPaths.root, 0, access, key.Receive()) != ERROR_SUCCESS) {
        // Leaves the returned key empty after a failed open, which is what callers test for.
        key.Release();
    }
    return key;
}

// Opens the statistics by their full path, without a root handle. The path is built together with
// the root's, so a redirection moves both.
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

// Opens the subkey if it exists and creates it otherwise, with missing levels in between:
// "Stats\\LastDate" also creates Stats. The returned key has write access only, so values cannot
// be read through it.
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

void WriteDwordValue(HKEY key, const char* name, uint32_t value)
{
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size)
{
    ::RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

// Null goes back to the product's own key.
void RedirectSettingsRootForTests(const char* rootPath)
{
    const char* path = rootPath != nullptr ? rootPath : kProductRootPath;
    // A path that is too long changes nothing at all; cutting it would point the store at a
    // different key.
    if (std::strlen(path) >= kRootPathCapacity) {
        return;
    }
    gPaths = MakeRootPaths(path);
    for (CachedSetting& setting : gCachedSettings) {
        setting.loaded = false;
        // Loading relies on zeros after a short value: with "Robert" left in the buffer, "Bo"
        // stored without its terminator would read as "Bobert".
        std::memset(setting.buffer, 0, sizeof(setting.buffer));
    }
}

const char* SettingsRootPath() { return gPaths.root; }

}  // namespace care
