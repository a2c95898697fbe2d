// The tools' registry writes: what each stores is what the server reads, and
// a write that fails says which value and why, with the tools' exit code.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/handles.h"
#include "common/registry_writes.h"
#include "common/tool_messages.h"
#include "scratch_registry.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

using RegistryWrites = ScratchRegistry;

// What a tool prints on stderr while it runs.
class CapturedErrors {
public:
    CapturedErrors() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(saved_); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

TEST_F(RegistryWrites, EachWriterStoresWhatTheServerReads)
{
    RegKey key;
    ASSERT_TRUE(CreateRegistryKey(HKEY_CURRENT_USER, root_, "the root", key));
    const std::string where = SettingsKeyName();
    ASSERT_TRUE(WriteRegistryText(key.Get(), where, "Text", "C:\\Pet"));
    ASSERT_TRUE(WriteRegistryWideText(key.Get(), where, "Wide", L"Cardiff"));
    ASSERT_TRUE(WriteRegistryNumber(key.Get(), where, "Number", 0x12345678u));
    ASSERT_TRUE(WriteRegistryTextList(key.Get(), where, "List", {"MAPLE", "", "OTTER"}));
    ASSERT_TRUE(WriteRegistryTextList(key.Get(), where, "Empty", {}));
    const uint8_t bytes[] = {1, 0, 2};
    ASSERT_TRUE(WriteRegistryValue(key.Get(), where, "Bytes", REG_BINARY, bytes, sizeof(bytes)));

    struct {
        const char* name;
        DWORD type;
        std::vector<uint8_t> stored;
    } const cases[] = {
        {"Text", REG_SZ, {'C', ':', '\\', 'P', 'e', 't', 0}},
        {"Wide", REG_SZ, {'C', 'a', 'r', 'd', 'i', 'f', 'f', 0}},
        {"Number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        // Each text ends in its own zero and the list in one more; an empty
        // text inside the list is kept as written.
        {"List", REG_MULTI_SZ, {'M', 'A', 'P', 'L', 'E', 0, 0, 'O', 'T', 'T', 'E', 'R', 0, 0}},
        {"Empty", REG_MULTI_SZ, {0}},
        {"Bytes", REG_BINARY, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> stored;
        DWORD type = 0;
        ASSERT_TRUE(ReadRaw("", c.name, &stored, &type)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(stored, c.stored) << c.name;
    }
}

TEST_F(RegistryWrites, AFailedWriteNamesTheValueAndWhy)
{
    CreateRoot();
    RegKey readOnly;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_QUERY_VALUE, readOnly.Receive()), ERROR_SUCCESS);
    NameTool("companion");
    const CapturedErrors errors;
    EXPECT_FALSE(WriteRegistryNumber(readOnly.Get(), "HKCU\\Pet", "Money", 5));
    EXPECT_FALSE(WriteRegistryWideText(readOnly.Get(), "HKCU\\Pet", "Name", L"A"));
    const std::string text = errors.Text();
    EXPECT_NE(text.find("companion: cannot write HKCU\\Pet\\Money: "), std::string::npos) << text;
    EXPECT_NE(text.find("companion: cannot write HKCU\\Pet\\Name: "), std::string::npos) << text;
    EXPECT_NE(text.find("(error 5)"), std::string::npos) << text;  // access denied, in the system's words
    EXPECT_TRUE(AllValueNames().empty());
}

TEST_F(RegistryWrites, AKeyThatCannotBeCreatedIsSaidAndLeftEmpty)
{
    CreateRoot();
    RegKey gone;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_ALL_ACCESS, gone.Receive()), ERROR_SUCCESS);
    ASSERT_EQ(::RegDeleteKeyA(HKEY_CURRENT_USER, root_.c_str()), ERROR_SUCCESS);  // nothing can go below it now
    NameTool("companion");
    const CapturedErrors errors;
    RegKey made;
    EXPECT_FALSE(CreateRegistryKey(gone.Get(), "Sub", "HKCU\\Pet\\Sub", made));
    EXPECT_FALSE(made);
    EXPECT_NE(errors.Text().find("companion: cannot create HKCU\\Pet\\Sub: "), std::string::npos) << errors.Text();
}

}  // namespace
}  // namespace care::test
