// A scratch registry root for each test: created empty below
// HKCU\Software\Care Depot Tests, wiped before and after, and made the
// settings store's root, so no test ever touches a real pet.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace care::test {

struct FixtureObject;
class ScratchFolder;

// Owned counts as (object, count); every object not named holds none.
using OwnedCounts = std::vector<std::pair<int, int32_t>>;

class ScratchRegistry : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the root key itself (the installer's job in real life).
    void CreateRoot();
    // Paths are relative to the scratch root; "" is the root.
    void SetDword(const std::string& subkey, const char* name, uint32_t value);
    void SetText(const std::string& subkey, const char* name, const std::string& text);
    void SetBinary(const std::string& subkey, const char* name, const std::vector<uint8_t>& bytes);
    void DeleteValue(const std::string& subkey, const char* name);
    void DeleteKey(const std::string& subkey);
    bool KeyExists(const std::string& subkey);
    // The stored bytes, or nothing when the value is absent.
    bool ReadRaw(const std::string& subkey, const char* name, std::vector<uint8_t>* bytes, DWORD* type = nullptr);
    uint32_t Dword(const std::string& subkey, const char* name);
    uint64_t Date(const std::string& subkey);
    // Names of every value below the root, recursively, "subkey\name".
    std::vector<std::string> AllValueNames();

    // What an installation leaves: the root, and a catalogue of these
    // objects written to folder as the settings name it.
    void InstallCatalogue(const ScratchFolder& folder, const std::vector<FixtureObject>& objects);
    // A pet as a server leaves it: every statistic at stat, the money (when
    // given) and the owned counts in a record of slots counts.
    void StorePet(uint32_t stat, std::optional<uint32_t> money, size_t slots, const OwnedCounts& owned);

    std::string root_;
};

// A folder under %TEMP% removed after the test; LocalRoot-style path ends in '\'.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // start, then zeros up to size bytes that are never written: the file
    // is extended past them (SetEndOfFile), so a file of gigabytes is
    // written at once and takes no room on the disk.
    std::string WriteSparse(const std::string& name, const std::vector<uint8_t>& start, uint64_t size) const;

private:
    std::string path_;
};

// Builds catalogue images: records with their strings placed after them.
struct FixtureObject {
    std::string typeName;
    std::string displayName;
    std::string description;
    std::string attributes;
    uint32_t price = 0;
    int32_t effects[8] = {};
    int32_t params[4] = {};
};
std::vector<uint8_t> BuildCatalogue(const std::vector<FixtureObject>& objects);
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t word);
// An object of type "thing" described as "About <name>".
FixtureObject Object(const std::string& name, uint32_t price = 0, const std::string& attributes = "");
// The stored ownedItems record: slots counts, these set, all others 0.
std::vector<uint8_t> OwnedRecord(size_t slots, const OwnedCounts& owned);

// A bottom-up 8-bit BMP file with this colour table (0x00RRGGBB entries) and
// the colour index pixel(x, y) at each pixel.
std::vector<uint8_t> EightBitBitmap(int width, int height, const std::vector<uint32_t>& colours,
                                    const std::function<uint8_t(int x, int y)>& pixel);
// An 8-bit BMP file whose pixel (x, y) has colour index (x + y) % 256, with a
// grey ramp as its colour table.
std::vector<uint8_t> RampBitmap(int width, int height);

}  // namespace care::test
