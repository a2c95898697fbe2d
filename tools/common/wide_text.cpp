#include "common/wide_text.h"

#include <shellapi.h>

#include <climits>
#include <cstdio>

namespace care {

namespace {

constexpr size_t kLongestShownName = 80;

std::string Escaped(unsigned code)
{
    char text[16];
    const char* format = code <= 0xFF ? "\\x%02X" : code <= 0xFFFF ? "\\u%04X" : "\\U%08X";
    std::snprintf(text, sizeof(text), format, code);
    return text;
}

}  // namespace

std::wstring WideArgument(const std::string& narrow)
{
    int count = 0;
    // Returns null on failure; the loop then does not run and the fallback below answers. Index 0,
    // the program's own name, is never compared.
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::wstring found;
    // The runtime made each narrow argument from the wide one with the code
    // page's own conversion; the last that converts back to narrow is it.
    for (int n = count - 1; arguments != nullptr && n > 0 && found.empty(); --n) {
        const std::wstring wide = arguments[n];
        const int size = static_cast<int>(wide.size());
        // Flags 0 permits best-fit characters, unlike NarrowText: the result has to match what the
        // runtime produced, losses included.
        const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
        std::string converted(static_cast<size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) {
            ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, converted.data(), length, nullptr, nullptr);
        }
        if (converted == narrow && !wide.empty()) {
            found = wide;
        }
    }
    ::LocalFree(arguments);
    // If narrow is not valid in the code page either, the result is empty.
    if (found.empty()) {
        WidenText(narrow, CP_ACP, found);
    }
    return found;
}

std::string ShownName(const std::wstring& name)
{
    std::string shown;
    size_t characters = 0;
    for (size_t n = 0; n < name.size(); ++n) {
        // Tested before a character is added, so a name of exactly 80 is shown whole and one of 81
        // gets the dots. An escape or a surrogate pair counts as one character, so the text itself
        // can be longer than 80.
        if (characters == kLongestShownName) {
            shown += "...";
            break;
        }
        ++characters;
        const wchar_t c = name[n];
        unsigned code = static_cast<unsigned>(c);
        if (c >= 0xD800 && c <= 0xDBFF && n + 1 < name.size() && name[n + 1] >= 0xDC00 && name[n + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of n skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned>(name[n + 1]) - 0xDC00);
            ++n;
            shown += Escaped(code);
            continue;
        }
        std::string narrow;
        // Control characters would convert without loss but could disturb the console, so they are
        // tested apart from NarrowText.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) ||
            !NarrowText(std::wstring(1, c), CP_ACP, narrow)) {
            shown += Escaped(code);
        } else {
            shown += narrow;
        }
    }
    return shown;
}

std::string ShownName(const std::string& ansiName)
{
    std::wstring wide;
    if (!WidenText(ansiName, CP_ACP, wide)) {
        wide.assign(ansiName.begin(), ansiName.end());
    }
    return ShownName(wide);
}

}  // namespace care
