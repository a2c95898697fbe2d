/*
 * Gives each test a registry root and temporary folders of its own, and builds the binary records,
 * catalogues and bitmaps that go into them. The setters reach their key through OpenForWrite,
 * which creates it if missing, while the readers open keys read-only and leave the tree as it was.
 * A catalogue passes from fixture objects through BuildCatalogue into a file in a ScratchFolder,
 * and two settings under the root then name that file. SetUp also drops state held in memory,
 * since tests in one process share it.
 */
#include "scratch_registry.h"

#include <cstring>

#include "base/handles.h"
#include "catalogue/object_database.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care::test {

namespace {

constexpr char kScratchParent[] = "Software\\Care Depot Tests";

// An empty subkey means the root itself, and the path then gets no trailing backslash.
std::string Join(const std::string& root, const std::string& subkey)
{
    return subkey.empty() ? root : root + "\\" + subkey;
}

// Opens the key or creates it together with missing parents. Failure is not reported here; callers
// test the returned key.
RegKey OpenForWrite(const std::string& path)
{
    RegKey key;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(),
                          nullptr) != ERROR_SUCCESS) {
        key.Release();
    }
    return key;
}

// Lists a key's values before going down into its subkeys, and puts the path in front of each
// name, so a value X under Stats is listed as Stats\X. The order is the registry's own, not
// sorted.
void CollectValues(HKEY key, const std::string& prefix, std::vector<std::string>* names)
{
    char name[256];
    for (DWORD i = 0;; ++i) {
        // The call replaces length with the length of the name it found, so it must be reset each
        // time. After "Money" it would be 5, and a longer name would no longer fit.
        DWORD length = sizeof(name);
        if (::RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names->push_back(prefix + name);
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof(name);
        if (::RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        RegKey child;
        if (::RegOpenKeyExA(key, name, 0, KEY_READ, child.Receive()) == ERROR_SUCCESS) {
            CollectValues(child.Get(), prefix + name + "\\", names);
        }
    }
}

}  // namespace

void ScratchRegistry::SetUp()
{
    // googletest has current test information only while a test is running, so this must be called
    // from within one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps test programs running at the same time apart. Test Bar of suite Foo
    // in process 1234 gets Software\Care Depot Tests\1234\Foo.Bar.
    root_ = std::string(kScratchParent) + "\\" + std::to_string(::GetCurrentProcessId()) + "\\" +
            info->test_suite_name() + "." + info->name();
    // Parameterised tests have slashes in their names: Sizes/Foo.Bar/0 becomes Sizes_Foo.Bar_0.
    for (char& c : root_) {
        if (c == '/') {
            c = '_';
        }
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, root_.c_str());
    // Settings, catalogue and pet state outlive a test in the same process, so all three are put
    // back before the next one uses them.
    RedirectSettingsRootForTests(root_.c_str());
    ReleaseObjectDatabase();
    ResetPetStateForTests();
}

void ScratchRegistry::TearDown()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, root_.c_str());
    ReleaseObjectDatabase();
}

// SetUp leaves the root deleted, so a test can start without any settings key. This creates it,
// still empty, for tests that need it to exist.
void ScratchRegistry::CreateRoot() { ASSERT_TRUE(OpenForWrite(root_)); }

void ScratchRegistry::SetDword(const std::string& subkey, const char* name, uint32_t value)
{
    RegKey key = OpenForWrite(Join(root_, subkey));
    // A failed assertion leaves only this method; the test that called it runs on unless it checks
    // for fatal failures.
    ASSERT_TRUE(key);
    ::RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// The stored size includes the terminating null, as a REG_SZ value should have: "abc" takes 4
// bytes.
void ScratchRegistry::SetText(const std::string& subkey, const char* name, const std::string& text)
{
    RegKey key = OpenForWrite(Join(root_, subkey));
    ASSERT_TRUE(key);
    ::RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
}

void ScratchRegistry::SetBinary(const std::string& subkey, const char* name, const std::vector<uint8_t>& bytes)
{
    RegKey key = OpenForWrite(Join(root_, subkey));
    ASSERT_TRUE(key);
    ::RegSetValueExA(key.Get(), name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Because the key is opened through OpenForWrite, a missing key is created on the way. Deleting a
// value that is not there goes unreported.
void ScratchRegistry::DeleteValue(const std::string& subkey, const char* name)
{
    RegKey key = OpenForWrite(Join(root_, subkey));
    ASSERT_TRUE(key);
    ::RegDeleteValueA(key.Get(), name);
}

// Takes everything below the key with it, and an empty subkey removes the whole root. A key that
// does not exist is no error.
void ScratchRegistry::DeleteKey(const std::string& subkey)
{
    const std::string path = Join(root_, subkey);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

bool ScratchRegistry::KeyExists(const std::string& subkey)
{
    RegKey key;
    return ::RegOpenKeyExA(HKEY_CURRENT_USER, Join(root_, subkey).c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// Returns false for a missing key or value, and then leaves type alone. The bytes are as stored,
// so text comes with its terminating null.
bool ScratchRegistry::ReadRaw(const std::string& subkey, const char* name, std::vector<uint8_t>* bytes, DWORD* type)
{
    RegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, Join(root_, subkey).c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
        key.Release();
        return false;
    }
    DWORD size = 0;
    DWORD storedType = 0;
    // The first query passes no buffer and only learns the size; the second fills a buffer of that
    // size.
    if (::RegQueryValueExA(key.Get(), name, nullptr, &storedType, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    bytes->assign(size, 0);
    if (::RegQueryValueExA(key.Get(), name, nullptr, &storedType, bytes->data(), &size) != ERROR_SUCCESS) {
        return false;
    }
    if (type != nullptr) {
        *type = storedType;
    }
    return true;
}

// Uses EXPECT rather than ASSERT, because googletest's fatal assertions work only in functions
// that return void. A missing value therefore fails the test but still returns 0.
uint32_t ScratchRegistry::Dword(const std::string& subkey, const char* name)
{
    std::vector<uint8_t> bytes;
    DWORD type = 0;
    EXPECT_TRUE(ReadRaw(subkey, name, &bytes, &type)) << subkey << "\\" << name << " is missing";
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << subkey << "\\" << name;
    uint32_t value = 0;
    // Copying is done only for exactly four bytes, so a shorter value is never read past its end.
    if (bytes.size() == sizeof(value)) {
        std::memcpy(&value, bytes.data(), sizeof(value));
    }
    return value;
}

uint64_t ScratchRegistry::Date(const std::string& subkey)
{
    // High must be widened before the shift, or its bits would be lost: High 1 and Low 2 give
    // 0x100000002.
    return (static_cast<uint64_t>(Dword(subkey, "High")) << 32) | Dword(subkey, "Low");
}

std::vector<std::string> ScratchRegistry::AllValueNames()
{
    std::vector<std::string> names;
    RegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS) {
        CollectValues(key.Get(), "", &names);
    } else {
        key.Release();
    }
    return names;
}

// Only prepares the file and settings; loading is left to the caller. The folder must outlive
// every use of the file, since its destructor deletes it.
void ScratchRegistry::InstallCatalogue(const ScratchFolder& folder, const std::vector<FixtureObject>& objects)
{
    CreateRoot();
    folder.Write("objects.bin", BuildCatalogue(objects));
    SetText("", "LocalRoot", folder.Path());
    SetText("", "DataBaseFile", "objects.bin");
}

// Gives all the statistics the same value. Without money that value is not written, so a test can
// leave it missing, and slots lets a test choose the length of the owned record.
void ScratchRegistry::StorePet(uint32_t stat, std::optional<uint32_t> money, size_t slots, const OwnedCounts& owned)
{
    for (const char* name : kStatValueNames) {
        SetDword("Stats", name, stat);
    }
    if (money) {
        SetDword("", "Money", *money);
    }
    SetBinary("", "ownedItems", OwnedRecord(slots, owned));
}

ScratchFolder::ScratchFolder()
{
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    // Shared by all folders in the process, so two in one test differ: process 1234 gets
    // care-depot-test-1234-1 and then care-depot-test-1234-2.
    static int counter = 0;
    path_ = std::string(temp) + "care-depot-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(++counter) + "\\";
    ::CreateDirectoryA(path_.c_str(), nullptr);
}

namespace {

// Removes the folder (a path ending in '\\') and everything below it.
void RemoveFolder(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((path + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // These entries name the folder itself and its parent; following them would recurse
            // without end or delete outside the folder.
            if (name == "." || name == "..") {
                continue;
            }
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveFolder(path + name + "\\");
            } else {
                ::DeleteFileA((path + name).c_str());
            }
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(path.c_str());
}

}  // namespace

ScratchFolder::~ScratchFolder() { RemoveFolder(path_); }

// Replaces an existing file. Only the file is created, so a subfolder in name must already exist.
// The file is opened without sharing, so the handle has to be closed before WriteSparse can open
// it again.
std::string ScratchFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::string file = path_ + name;
    KernelHandle handle(
        ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(handle) << file;
    DWORD written = 0;
    if (!bytes.empty()) {
        ::WriteFile(handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    return file;
}

// Moves the end of the file without writing the bytes between, so a test can have a huge file
// without building it in memory. A size smaller than start would cut the file short.
std::string ScratchFolder::WriteSparse(const std::string& name, const std::vector<uint8_t>& start, uint64_t size) const
{
    const std::string file = Write(name, start);
    KernelHandle handle(
        ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    EXPECT_TRUE(handle && ::SetFilePointerEx(handle.Get(), end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle.Get()))
        << file << " could not be extended to " << size << " bytes: error " << ::GetLastError();
    return file;
}

// Overwrites four bytes in place and does not grow the vector, so offset + 4 must be within it.
// memcpy allows an offset that is not aligned.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t word)
{
    std::memcpy(bytes.data() + offset, &word, sizeof(word));
}

FixtureObject Object(const std::string& name, uint32_t price, const std::string& attributes)
{
    FixtureObject object;
    object.typeName = "thing";
    object.displayName = name;
    object.description = "About " + name;
    object.attributes = attributes;
    object.price = price;
    return object;
}

// The object number is the index and unlisted objects stay 0. Three of object 2 in 4 slots gives
// 16 bytes with the 3 at offset 8. Object numbers must be below slots.
std::vector<uint8_t> OwnedRecord(size_t slots, const OwnedCounts& owned)
{
    std::vector<uint8_t> bytes(slots * sizeof(int32_t), 0);
    for (const auto& [object, count] : owned) {
        std::memcpy(bytes.data() + static_cast<size_t>(object) * sizeof(int32_t), &count, sizeof(count));
    }
    return bytes;
}

// Lays out the count, then one fixed-size record per object, then the null-terminated strings.
// Room for all records is reserved first, so strings can be appended while the records are being
// filled in.
std::vector<uint8_t> BuildCatalogue(const std::vector<FixtureObject>& objects)
{
    const size_t recordsEnd = kCountBytes + kRecordBytes * objects.size();
    std::vector<uint8_t> bytes(recordsEnd, 0);
    PutWord(bytes, 0, static_cast<uint32_t>(objects.size()));
    auto addString = [&bytes](const std::string& text) {
        // String offsets count from the end of the count word, not from the start of the file.
        // With two objects the first string is at 2 * kRecordBytes.
        const uint32_t offset = static_cast<uint32_t>(bytes.size() - kCountBytes);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return offset;
    };
    for (size_t n = 0; n < objects.size(); ++n) {
        const FixtureObject& object = objects[n];
        StoredRecord record{};
        record.typeName = addString(object.typeName);
        record.displayName = addString(object.displayName);
        record.description = addString(object.description);
        record.attributes = addString(object.attributes);
        record.price = object.price;
        std::memcpy(record.statEffects, object.effects, sizeof(record.statEffects));
        std::memcpy(record.params, object.params, sizeof(record.params));
        // Appending strings may move the vector's storage, so the record is filled in a local and
        // its destination is worked out only now.
        std::memcpy(bytes.data() + kCountBytes + kRecordBytes * n, &record, sizeof(record));
    }
    return bytes;
}

std::vector<uint8_t> EightBitBitmap(int width, int height, const std::vector<uint32_t>& colours,
                                    const std::function<uint8_t(int x, int y)>& pixel)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 8, and 8 stays 8.
    const int stride = (width + 3) & ~3;
    // The file header, the info header and the colour table come before the pixels; with 256
    // colours they start at 54 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(colours.size()) * 4;
    std::vector<uint8_t> file(offset + static_cast<size_t>(stride) * height, 0);
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up, which the pixel loop below must
    // match.
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 8);
    put32(46, static_cast<uint32_t>(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i) {
        put32(54 + i * 4, colours[i]);  // blue, green, red, 0 in the file's byte order
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top row goes last in the file: with height 3, y = 0 is written to stored row 2.
            // The callback should return indices below the number of colours.
            file[offset + static_cast<size_t>(height - 1 - y) * stride + x] = pixel(x, y);
        }
    }
    return file;
}

// Each grey equals its index, so a pixel's colour follows from its position: (200, 100) gives 300
// % 256 = 44, or 0x2C2C2C. Neighbours across and down differ, so a picture shifted by one pixel
// either way shows up.
std::vector<uint8_t> RampBitmap(int width, int height)
{
    std::vector<uint32_t> greys(256);
    for (uint32_t i = 0; i < 256; ++i) {
        greys[i] = i << 16 | i << 8 | i;
    }
    return EightBitBitmap(width, height, greys, [](int x, int y) { return static_cast<uint8_t>((x + y) % 256); });
}

}  // namespace care::test
