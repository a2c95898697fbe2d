// What each built program tells Windows about itself, read from the files as
// Explorer and the loader read them: the version information, the manifest
// and the icon; and the version the tools print.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/handles.h"
#include "server_process.h"

namespace care::test {
namespace {

// One row of the table that the resource tests loop over. hasIcon picks the branch in the icon
// test: true demands a complete main icon, false demands that the file holds no icon group at all.
struct Program {
    const char* file;
    bool hasIcon;
};

// The order matters: the version test collects one description per row and compares them by index,
// so 0 is CareDepot.exe, 1 is companion.exe and 2 is catalogue.exe.
const Program kPrograms[] = {
    {"CareDepot.exe", true},
    {"companion.exe", true},
    {"catalogue.exe", false},
    {"SamplePet.exe", true},
};

// The name is appended without a separator, so the folder text has to end in one.
std::string PathOf(const Program& program) { return ExecutableFolder() + program.file; }

// The program's file mapped for its resources only: nothing of it runs.
class ResourceFile {
public:
    // A failed load is not reported here. It shows as a null Get(), which the tests assert on
    // before they ask for bytes.
    explicit ResourceFile(const std::string& path)
        : module_(::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {}

    HMODULE Get() const { return module_.Get(); }

    // The resource's bytes, empty when it is missing.
    std::string Bytes(LPCSTR type, LPCSTR name) const
    {
        // FindResourceA takes the name before the type, the reverse of this method's own
        // parameters.
        HRSRC found = ::FindResourceA(Get(), name, type);
        if (found == nullptr) {
            return {};
        }
        // The locked pointer leads into the mapped file, so the bytes are copied out and the
        // result can outlive this object.
        const char* data = static_cast<const char*>(::LockResource(::LoadResource(Get(), found)));
        return data == nullptr ? std::string{} : std::string(data, ::SizeofResource(Get(), found));
    }

private:
    LoadedModule module_;
};

// --- version information ---------------------------------------------------

std::string VersionString(const std::vector<char>& info, const char* name)
{
    // The language and code page block is fixed in the key. Strings stored only under another
    // block come back empty, just like a missing name.
    const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    char* value = nullptr;
    UINT length = 0;
    // On success value points into info and owns nothing, so info must stay alive until the copy
    // below is made.
    if (!::VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0) {
        return {};
    }
    return std::string(value);
}

TEST(ProgramResources, VersionInformationCarriesTheProjectVersion)
{
    std::vector<std::string> descriptions;
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.file);
        const std::string path = PathOf(program);
        DWORD ignored = 0;
        const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
        // Size 0 means the file or its version resource could not be read. ASSERT leaves the whole
        // test, so the description comparisons after the loop run only when every row has added
        // its entry.
        ASSERT_GT(size, 0u);
        std::vector<char> info(size);
        ASSERT_TRUE(::GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

        EXPECT_EQ(VersionString(info, "FileVersion"), CARE_EXPECTED_VERSION);
        EXPECT_EQ(VersionString(info, "ProductVersion"), CARE_EXPECTED_VERSION);
        EXPECT_EQ(VersionString(info, "ProductName"), "Care Depot");
        EXPECT_EQ(VersionString(info, "CompanyName"), "Tinker Marsh Works");
        EXPECT_NE(VersionString(info, "LegalCopyright").find("Tinker Marsh Works"), std::string::npos);
        EXPECT_EQ(VersionString(info, "OriginalFilename"), program.file);
        descriptions.push_back(VersionString(info, "FileDescription"));
        EXPECT_FALSE(descriptions.back().empty());

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
        // Each DWORD packs two 16-bit numbers, high word first. For example, MS 0x00010002 and LS
        // 0x00030000 give "1.2.3"; the low word of LS does not take part.
        const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwFileVersionLS));
        EXPECT_EQ(numbers, CARE_EXPECTED_VERSION);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    }
    // Each says what that program is.
    EXPECT_NE(descriptions[0], descriptions[1]);
    EXPECT_NE(descriptions[1], descriptions[2]);
    EXPECT_NE(descriptions[0], descriptions[2]);
}

// --- manifest --------------------------------------------------------------

// The start tags named element in the XML text, each as the text between
// "<element" and its closing ">". Comments are skipped.
std::vector<std::string> Elements(const std::string& xml, const std::string& element)
{
    std::vector<std::string> found;
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        if (xml.compare(at, 4, "<!--") == 0) {
            const size_t end = xml.find("-->", at);
            // An unclosed comment swallows the rest of the text and ends the scan. Otherwise the
            // scan resumes just past the three characters of "-->", so tags inside a comment are
            // never seen.
            at = end == std::string::npos ? xml.size() : end + 3;
            continue;
        }
        const size_t end = xml.find('>', at);
        if (end == std::string::npos) {
            break;
        }
        const std::string tag = xml.substr(at + 1, end - at - 1);
        // The whole name is compared, so "dpiAwareness" does not match "dpiAware". A tag without
        // attributes gives npos and is taken whole; an end tag such as "/dpiAware" gives 0, hence
        // an empty name that matches nothing.
        const size_t nameEnd = tag.find_first_of(" \t\r\n/");
        if (tag.substr(0, nameEnd) == element) {
            found.push_back(tag);
        }
        at = end + 1;
    }
    return found;
}

// The value of name="..." in a start tag, or "(none)".
std::string Attribute(const std::string& tag, const std::string& name)
{
    const std::string key = name + "=\"";
    for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
        // The key must follow white space, or it is merely the tail of a longer attribute name:
        // looking for level must not stop at xlevel="1". The search then goes on one character
        // later.
        if (at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]))) {
            const size_t start = at + key.size();
            return tag.substr(start, tag.find('"', start) - start);
        }
    }
    return "(none)";
}

// The text content of the first element of that name, or "(none)".
std::string Content(const std::string& xml, const std::string& element)
{
    // The space after the name keeps dpiAware from matching dpiAwareness. It also means that the
    // element is found only when its start tag carries an attribute or other text after a space.
    const size_t open = xml.find("<" + element + " ");
    // A failed find is handed down as npos through start to end, so one check at the return covers
    // all three steps.
    const size_t start = open == std::string::npos ? open : xml.find('>', open);
    const size_t end = start == std::string::npos ? start : xml.find("</" + element + ">", start);
    // In <a x="1">false</a> start is 8 and end is 14, so 5 characters from 9 are taken: "false".
    return end == std::string::npos ? "(none)" : xml.substr(start + 1, end - start - 1);
}

TEST(ProgramResources, ManifestRunsAsInvokerOnWindows7To11AndIsNotDpiAware)
{
    const std::vector<std::string> windows7To11 = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.file);
        ResourceFile file(PathOf(program));
        ASSERT_NE(file.Get(), nullptr);
        const std::string xml = file.Bytes(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
        ASSERT_FALSE(xml.empty());

        const std::vector<std::string> levels = Elements(xml, "requestedExecutionLevel");
        // Exactly one element is required, which also makes levels[0] valid below.
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(Attribute(levels[0], "level"), "asInvoker");
        EXPECT_EQ(Attribute(levels[0], "uiAccess"), "false");

        std::vector<std::string> ids;
        for (const std::string& tag : Elements(xml, "supportedOS")) {
            ids.push_back(Attribute(tag, "Id"));
        }
        // The vectors are compared in order, so a missing, extra or rearranged id fails.
        EXPECT_EQ(ids, windows7To11);

        // Both settings are checked because newer Windows prefers dpiAwareness, while older
        // Windows knows only dpiAware.
        EXPECT_EQ(Content(xml, "dpiAware"), "false");
        EXPECT_EQ(Content(xml, "dpiAwareness"), "unaware");
        // The programs keep the ANSI code page and the classic controls.
        EXPECT_TRUE(Elements(xml, "activeCodePage").empty());
        // This searches the raw text, so even a mention inside an XML comment would fail.
        EXPECT_EQ(xml.find("Common-Controls"), std::string::npos);
    }
}

// --- icon ------------------------------------------------------------------

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Packing to 2 bytes keeps this at 14 bytes, as stored in the resource; default alignment would
// pad it to 16 and shift every entry after the first.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    // The id of the RT_ICON resource that holds this entry's image.
    WORD id;
};
#pragma pack(pop)

// Stores the name as a plain number through the pointer passed in first, because a resource name
// is either a small integer id or a string pointer. The caller tells them apart.
BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR first)
{
    *reinterpret_cast<ULONG_PTR*>(first) = reinterpret_cast<ULONG_PTR>(name);
    // FALSE stops the enumeration after the first group.
    return FALSE;
}

TEST(ProgramResources, MainIconHoldsEverySizeAndEachImageLoads)
{
    const std::vector<int> sizes = {16, 24, 32, 48, 256};
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.file);
        ResourceFile file(PathOf(program));
        ASSERT_NE(file.Get(), nullptr);
        // The first icon group is the one Explorer shows for the file.
        ULONG_PTR first = 0;
        ::EnumResourceNamesA(file.Get(), RT_GROUP_ICON, TakeFirstName, reinterpret_cast<LONG_PTR>(&first));
        if (!program.hasIcon) {
            // Without any group the callback is never called and first keeps its 0.
            EXPECT_EQ(first, 0u);
            continue;
        }
        ASSERT_TRUE(IS_INTRESOURCE(first)) << "the main icon has a name, not an id";
        EXPECT_EQ(first, 1u);
        const std::string group = file.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(first));
        ASSERT_GE(group.size(), sizeof(IconGroupHeader));
        IconGroupHeader header{};
        // Copied rather than cast, since the string's buffer promises no alignment for these
        // structs.
        std::memcpy(&header, group.data(), sizeof(header));
        EXPECT_EQ(header.type, 1);
        // Five images make 6 + 5 * 14 = 76 bytes. The exact match also keeps every entry read
        // below within the group.
        ASSERT_EQ(group.size(), sizeof(header) + header.count * sizeof(IconGroupEntry));

        std::vector<int> found;
        for (WORD n = 0; n < header.count; ++n) {
            IconGroupEntry entry{};
            std::memcpy(&entry, group.data() + sizeof(header) + n * sizeof(entry), sizeof(entry));
            // A BYTE cannot hold 256, so the format stores that width as 0.
            const int side = entry.width == 0 ? 256 : entry.width;
            found.push_back(side);
            SCOPED_TRACE(side);
            EXPECT_EQ(entry.bitCount, 32);
            std::string image = file.Bytes(RT_ICON, MAKEINTRESOURCEA(entry.id));
            ASSERT_EQ(image.size(), entry.bytes);
            // Windows makes an icon of exactly that size from the image.
            const IconHandle icon(::CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                                             static_cast<DWORD>(image.size()), TRUE, 0x00030000, side,
                                                             side, LR_DEFAULTCOLOR));
            ASSERT_TRUE(icon.Valid());
            ICONINFO info{};
            ASSERT_TRUE(::GetIconInfo(icon.Get(), &info));
            // GetIconInfo creates both bitmaps for the caller, who must delete them; the two
            // handles take them over, including the mask that is not examined.
            const BitmapHandle colour(info.hbmColor);
            const BitmapHandle mask(info.hbmMask);
            BITMAP bitmap{};
            ::GetObjectA(colour.Get(), sizeof(bitmap), &bitmap);
            EXPECT_EQ(bitmap.bmWidth, side);
            EXPECT_EQ(bitmap.bmHeight, side);
        }
        // Also compares the order of the entries, smallest first.
        EXPECT_EQ(found, sizes);
    }
}

// --- the tools' --version ---------------------------------------------------

// What the program writes to its standard output, and its exit code.
std::pair<std::string, DWORD> RunTool(const std::string& commandLine)
{
    // Makes both pipe ends inheritable. The child needs the write end, and the read end is taken
    // back out of inheritance after the pipe is made.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    KernelHandle readEnd;
    KernelHandle writeEnd;
    if (!::CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inherit, 0)) {
        return {"(no pipe)", 1};
    }
    ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.Get();
    // Errors share the pipe with normal output, so the returned text can hold both.
    startup.hStdError = writeEnd.Get();
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION started{};
    // CreateProcessA takes a writable command line, hence the copy.
    std::string line = commandLine;
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        return {"(not started)", 1};
    }
    KernelHandle process(started.hProcess);
    KernelHandle thread(started.hThread);
    // The parent's write end has to go before reading starts. While it stays open the pipe never
    // reports its end, and the loop below would wait forever after the child has exited.
    writeEnd.Reset();
    std::string output;
    char buffer[256];
    DWORD got = 0;
    // Reading comes before waiting: a child that fills the pipe blocks until someone drains it,
    // and would not exit.
    while (::ReadFile(readEnd.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    ::WaitForSingleObject(process.Get(), 15000);
    // Stays 1 if the exit code cannot be read. A process still running after the wait reports
    // STILL_ACTIVE, which is not 0 either, so the caller's check fails in both cases.
    DWORD code = 1;
    ::GetExitCodeProcess(process.Get(), &code);
    return {output, code};
}

TEST(ProgramResources, ToolsPrintTheProjectVersion)
{
    for (const char* tool : {"companion.exe", "catalogue.exe"}) {
        SCOPED_TRACE(tool);
        // The quotes keep a folder with spaces in one piece on the command line.
        std::string line = "\"";
        line.append(ExecutableFolder()).append(tool).append("\" --version");
        const auto [output, code] = RunTool(line);
        EXPECT_EQ(code, 0u);
        // Only the first line counts: "1.2.3\r\n" is compared as "1.2.3", and output without a
        // line break is compared whole.
        EXPECT_EQ(output.substr(0, output.find_first_of("\r\n")), CARE_EXPECTED_VERSION);
    }
}

}  // namespace
}  // namespace care::test
