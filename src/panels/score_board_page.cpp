#include "panels/score_board_page.h"

#include <cstring>
#include <vector>

#include "panels/framework/late_bound.h"
#include "platform/whole_file.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care {

namespace {

constexpr char kScoreBoardHost[] = "scores.tinkermarsh.example";

// The browser decodes these, so the score board receives the stored text,
// and a quotation mark in a detail cannot end the attribute early.
std::string EscapeAttribute(const char* text)
{
    std::string escaped;
    // A null text reads as empty. Each source character is looked at once, so the ampersands added
    // here are not escaped again: A&"B" becomes A&amp;&quot;B&quot;.
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        switch (*p) {
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += *p;
        }
    }
    return escaped;
}

}  // namespace

std::string PickScoreCodeWord(int32_t dayCount)
{
    std::vector<std::string> words;
    uint32_t step = 0;
    // The step divides and the word count is the modulus below, so a zero in either must end here.
    // The tests run left to right, and the step is read only once there are words.
    if (!ReadScoreCodeWords(&words) || words.empty() || !ReadScoreCodeWordStep(&step) || step == 0 ||
        step > INT32_MAX) {
        return std::string();
    }
    // One word holds for step days, then the next takes over, wrapping at the end. With step 7 and
    // 5 words, day 45 gives quotient 6 and index 1; day -20 gives -2, which becomes 3. The size is
    // cast to signed because an unsigned modulus would turn a negative quotient into a huge
    // number.
    const int64_t quotient = static_cast<int64_t>(dayCount) / static_cast<int64_t>(step);
    int64_t index = quotient % static_cast<int64_t>(words.size());
    if (index < 0) {
        index += static_cast<int64_t>(words.size());  // a clock behind the start date still picks a word
    }
    return words[static_cast<size_t>(index)];
}

std::string FormatScoreBoardPage(const char* name, const char* city, const char* country, int32_t dayCount,
                                 const std::string& codeWord)
{
    const char* const kEnd = "\r\n";
    std::string page;
    page.append("<HTML>").append(kEnd);
    page.append("<BODY COLOR=\"#000000\">").append(kEnd);
    page.append(kEnd);
    page.append("<FORM METHOD=\"POST\" ACTION=\"http://")
        .append(kScoreBoardHost)
        .append("/sprig-cgi/Cuddlebug.pl\">")
        .append(kEnd);
    page.append("<INPUT TYPE=\"hidden\" NAME=\"name\" VALUE=\"")
        .append(EscapeAttribute(name))
        .append("\">")
        .append(kEnd);
    page.append("<INPUT TYPE=\"hidden\" NAME=\"city\" VALUE=\"")
        .append(EscapeAttribute(city))
        .append("\">")
        .append(kEnd);
    page.append("<INPUT TYPE=\"hidden\" NAME=\"country\" VALUE=\"")
        .append(EscapeAttribute(country))
        .append("\">")
        .append(kEnd);
    page.append("<INPUT TYPE=\"hidden\" NAME=\"score\" VALUE=")
        .append(std::to_string(dayCount))
        .append(">")
        .append(kEnd);
    page.append("<INPUT TYPE=\"hidden\" NAME=\"password\" VALUE=\"")
        .append(EscapeAttribute(codeWord.c_str()))
        .append("\">")
        .append(kEnd);
    page.append("<INPUT TYPE=\"IMAGE\" NAME=\"submit\" BORDER=\"0\" SRC=\"button.jpg\">").append(kEnd);
    page.append("</FORM>").append(kEnd);
    page.append(kEnd);
    page.append("</BODY>").append(kEnd);
    page.append("</HTML>").append(kEnd);
    return page;
}

bool WriteScoreBoardPage(const char* path)
{
    const char* name = GetUserDetailsName();
    const char* city = GetUserDetailsCity();
    const char* country = GetUserDetailsCountry();
    const std::string page = FormatScoreBoardPage(name, city, country, DayCount(), PickScoreCodeWord(DayCount()));
    return ReplaceWholeFile(std::string(path), page);
}

void ShowScoreBoardPage(HWND owner)
{
    WriteScoreBoardPage(kScoreBoardPagePath);
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        return;  // nothing sensible to open
    }
    char path[260];
    const size_t length = std::strlen(localRoot);
    constexpr char kPageName[] = "Index.html";
    // sizeof counts the terminator, 11 bytes in all, so the longest root that fits is 249
    // characters. No separator is added, so the root must end with its own.
    if (length + sizeof(kPageName) > sizeof(path)) {
        return;  // a cut path could name some other file
    }
    std::memcpy(path, localRoot, length);
    std::memcpy(path + length, kPageName, sizeof(kPageName));
    ShellExecuteLate(owner, "open", path, nullptr, nullptr, SW_SHOW);
}

}  // namespace care
