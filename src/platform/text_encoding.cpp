/*
 * Converts strings between a code page and UTF-16 in two system calls: the first validates and
 * measures, the second fills a buffer of that length. Lengths are passed explicitly, so embedded
 * zeros survive and no terminator is added. The output is cleared first, so its old content is
 * lost even on failure.
 */
#include "platform/text_encoding.h"

#include <climits>

namespace care {

bool WidenText(const std::string& text, UINT codePage, std::wstring& wide)
{
    wide.clear();
    // Answered here because the system call treats a length of zero as an error.
    if (text.empty()) {
        return true;
    }
    if (text.size() > INT_MAX) {
        return false;
    }
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.assign(static_cast<size_t>(length), L'\0');
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) == length;
}

bool NarrowText(const std::wstring& wide, UINT codePage, std::string& text)
{
    text.clear();
    if (wide.empty()) {
        return true;
    }
    if (wide.size() > INT_MAX) {
        return false;
    }
    const int size = static_cast<int>(wide.size());
    // UTF-8 takes every character (but refuses lone surrogates); a code page
    // must not replace one with its default character or a look-alike.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    // For UTF-8 the system call fails unless this pointer is null.
    BOOL* lossyOut = utf8 ? nullptr : &lossy;
    const int length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, lossyOut);
    if (length <= 0 || lossy) {
        return false;
    }
    text.assign(static_cast<size_t>(length), '\0');
    return ::WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, nullptr) == length;
}

}  // namespace care
