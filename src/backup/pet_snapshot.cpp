/*
 * Fills a PetBackup from two sources: the loaded pet state gives the stats, money and owned
 * counts, and the registry gives the start date, user details and panel positions. TakePetSnapshot
 * runs the helpers in turn, and each registry helper opens its own subkey, so a missing one leaves
 * only its own part unfilled. Values that are present but cannot be carried are noted in
 * SnapshotGaps and do not fail the snapshot. All text goes through UTF-16 to UTF-8 in ToUtf8.
 */
#include "backup/pet_snapshot.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "base/handles.h"
#include "catalogue/object_database.h"
#include "settings/settings_store.h"

namespace care {

namespace {

// Widens each char by itself, with no code page, so it is right only for ASCII names.
std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

// Exact: false when the text has no UTF-8 form (a lone surrogate).
bool ToUtf8(const std::wstring& wide, std::string& utf8)
{
    utf8.clear();
    // WideCharToMultiByte fails on a zero length, so without this an empty text would count as
    // invalid.
    if (wide.empty()) {
        return true;
    }
    const int size = static_cast<int>(wide.size());
    // Measures first. The explicit size means no terminating NUL is counted, so the resized string
    // fits the second call exactly.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return false;
    }
    utf8.resize(static_cast<size_t>(length));
    return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length, nullptr,
                                 nullptr) == length;
}

bool ReadDword(HKEY key, const char* name, uint32_t& value)
{
    const std::optional<uint32_t> stored = ReadExactValue<uint32_t>(key, name);
    // A missing value leaves the caller's value as it was; only the result tells the two apart.
    value = stored.value_or(value);
    return stored.has_value();
}

// A text value up to its first NUL; false when it is missing or not a text.
bool ReadWideText(HKEY key, const char* name, std::wstring& text)
{
    const std::wstring wideName = Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    // Stored text may lack its terminating NUL, so one zeroed character is kept beyond what the
    // query may fill: 6 stored bytes give a buffer of 4 characters and a length of 6. Text that
    // grew between the two queries fails the second one.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD length = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    if (::RegQueryValueExW(key, wideName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &length) !=
        ERROR_SUCCESS) {
        return false;
    }
    text.assign(buffer.data());
    return true;
}

// The counts of the objects the catalogue holds; the server loads the
// others too but never shows them and drops them at its next save.
void TakeOwned(const PetState& pet, PetBackup& backup, SnapshotGaps& gaps)
{
    // Below this count FindObject cannot return null, which the dereference in the loop relies on.
    // With 3 catalogue objects, a count held in slot 2 is saved by name and one in slot 3 becomes
    // a gap.
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(ObjectCount(), kOwnedSlots));
    for (int32_t object = 0; object < kOwnedSlots; ++object) {
        const int32_t held = pet.ownedItems[object];
        if (held != 0 && object >= count) {
            ++gaps.ownedBeyondCatalogue;
        } else if (held != 0) {
            backup.owned.push_back({object, BackupObjectName(FindObject(object)->displayName), held});
        }
    }
}

void TakeStartDate(HKEY root, PetBackup& backup)
{
    RegKey date = OpenRootSubkey(root, kStartDateSubkey, KEY_QUERY_VALUE);
    uint32_t low = 0;
    uint32_t high = 0;
    // Both halves must be read, as one alone would make a different date. High 1 and low 2 give
    // 0x100000002; the cast comes first because a 32-bit value cannot be shifted by 32.
    if (date && ReadDword(date.Get(), kLowValue, low) && ReadDword(date.Get(), kHighValue, high)) {
        backup.hasStartDate = true;
        backup.startDate = (static_cast<uint64_t>(high) << 32) | low;
    }
}

void TakeUser(HKEY root, PetBackup& backup, SnapshotGaps& gaps)
{
    RegKey details = OpenRootSubkey(root, kUserDetailsSubkey, KEY_QUERY_VALUE);
    for (const char* name : kBackupUserValues) {
        std::wstring text;
        std::string utf8;
        if (!details || !ReadWideText(details.Get(), name, text)) {
            continue;
        }
        // A detail that is not stored is skipped without a gap; only stored text that will not
        // convert is reported.
        if (!ToUtf8(text, utf8)) {
            gaps.unreadableUser.push_back(name);
            continue;
        }
        backup.user.emplace_back(name, utf8);
    }
}

void TakePanels(HKEY root, PetBackup& backup, SnapshotGaps& gaps)
{
    RegKey positions = OpenRootSubkey(root, kPositionsSubkey, KEY_QUERY_VALUE);
    for (const char* positionName : kPanelPositionNames) {
        uint32_t x = 0;
        uint32_t y = 0;
        const std::string name = positionName;
        if (!positions || !ReadDword(positions.Get(), ("x" + name).c_str(), x) ||
            !ReadDword(positions.Get(), ("y" + name).c_str(), y)) {
            continue;
        }
        const BackupPosition position{name, static_cast<int32_t>(x), static_cast<int32_t>(y)};
        // Stored DWORDs are taken as signed, so 0xFFFFFFF6 is -10. Widened to 64 bits because the
        // absolute value of -2147483648 does not fit in 32.
        if (std::max(std::abs(static_cast<int64_t>(position.x)), std::abs(static_cast<int64_t>(position.y))) >
            kLargestPanelCoordinate) {
            gaps.offScreenPanels.push_back(position);
            continue;
        }
        backup.panels.push_back(position);
    }
}

}  // namespace

std::string BackupObjectName(const std::string& displayName)
{
    const int size = static_cast<int>(displayName.size());
    // An empty name makes both conversions return 0 and ends as an empty string.
    std::wstring wide(
        static_cast<size_t>(std::max(0, ::MultiByteToWideChar(CP_ACP, 0, displayName.data(), size, nullptr, 0))),
        L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, displayName.data(), size, wide.data(), static_cast<int>(wide.size()));
    std::string utf8;
    return ToUtf8(wide, utf8) ? utf8 : std::string();
}

// The lists are appended to, so backup and gaps should come in fresh. The values held in memory
// are taken first and are kept even when the root key cannot be opened.
void TakePetSnapshot(const PetState& pet, PetBackup& backup, SnapshotGaps& gaps)
{
    std::copy(pet.stats, pet.stats + kBackupStatCount, backup.stats);
    backup.money = pet.money;
    TakeOwned(pet, backup, gaps);
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return;
    }
    TakeStartDate(root.Get(), backup);
    TakeUser(root.Get(), backup, gaps);
    TakePanels(root.Get(), backup, gaps);
}

}  // namespace care
