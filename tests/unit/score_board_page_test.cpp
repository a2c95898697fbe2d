/*
 * Checks the HTML form that submits a score: its exact bytes, the escaping of user texts, the code
 * word picked from a day count, and the file written from stored settings. The fixture adds a code
 * word table and a page reader to ScratchRegistry. A test that expects a word has to call
 * InstallCodeWords first, because the words come from the registry.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/handles.h"
#include "panels/score_board_page.h"
#include "scratch_registry.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

class ScoreBoardPage : public ScratchRegistry {
protected:
    void InstallCodeWords()
    {
        CreateRoot();
        const char words[] = "MAPLE\0OTTER\0BRIAR\0";
        // sizeof also counts the literal's own zero, so 19 bytes are stored: one zero closes BRIAR
        // and a second closes the list.
        SetBinary("ScoreBoard", "CodeWords", std::vector<uint8_t>(words, words + sizeof(words)));
        SetDword("ScoreBoard", "CodeWordStep", 7);
    }

    std::string ReadPage(const std::string& path)
    {
        KernelHandle file(
            ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        std::string text(64 * 1024, '\0');
        DWORD read = 0;
        if (file) {
            ::ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
        }
        // If the file could not be opened, read is still 0 and the result is an empty string.
        text.resize(read);
        return text;
    }
};

TEST_F(ScoreBoardPage, FormattedByteForByte)
{
    const std::string expected =
        "<HTML>\r\n"
        "<BODY COLOR=\"#000000\">\r\n"
        "\r\n"
        "<FORM METHOD=\"POST\" ACTION=\"http://scores.tinkermarsh.example/sprig-cgi/Cuddlebug.pl\">\r\n"
        "<INPUT TYPE=\"hidden\" NAME=\"name\" VALUE=\"Ann\">\r\n"
        "<INPUT TYPE=\"hidden\" NAME=\"city\" VALUE=\"Bath\">\r\n"
        "<INPUT TYPE=\"hidden\" NAME=\"country\" VALUE=\"UK\">\r\n"
        "<INPUT TYPE=\"hidden\" NAME=\"score\" VALUE=0>\r\n"
        "<INPUT TYPE=\"hidden\" NAME=\"password\" VALUE=\"MAPLE\">\r\n"
        "<INPUT TYPE=\"IMAGE\" NAME=\"submit\" BORDER=\"0\" SRC=\"button.jpg\">\r\n"
        "</FORM>\r\n"
        "\r\n"
        "</BODY>\r\n"
        "</HTML>\r\n";
    EXPECT_EQ(FormatScoreBoardPage("Ann", "Bath", "UK", 0, "MAPLE"), expected);
}

TEST_F(ScoreBoardPage, UserTextsAreEscapedAndNeverCut)
{
    const std::string page = FormatScoreBoardPage("A \"quoted\" <b>&", std::string(99, 'c').c_str(), nullptr, -3, "");
    EXPECT_NE(page.find("VALUE=\"A &quot;quoted&quot; &lt;b&gt;&amp;\">"), std::string::npos);
    EXPECT_NE(page.find("NAME=\"city\" VALUE=\"" + std::string(99, 'c') + "\">\r\n"), std::string::npos);
    EXPECT_NE(page.find("NAME=\"country\" VALUE=\"\">"), std::string::npos);  // a missing detail: empty
    EXPECT_NE(page.find("NAME=\"score\" VALUE=-3>"), std::string::npos);
    // Escaped, these texts take 99 * 6, 99 * 5 and 99 * 4 characters, 1485 together, and INT32_MIN
    // is the longest number an int32_t prints.
    const std::string longest = FormatScoreBoardPage(std::string(99, '"').c_str(), std::string(99, '&').c_str(),
                                                     std::string(99, '<').c_str(), INT32_MIN, "THISTLE");
    EXPECT_NE(longest.find("</HTML>\r\n"), std::string::npos);
    EXPECT_GT(longest.size(), 1000u);  // would not have fitted a 1000-byte buffer
}

TEST_F(ScoreBoardPage, CodeWordForEveryDayCountIncludingNegative)
{
    EXPECT_EQ(PickScoreCodeWord(5), "");  // no table installed
    InstallCodeWords();
    // The step is 7 days and the table has 3 words. Day 20 gives 20 / 7 = 2, BRIAR; day 21 gives
    // 3, which wraps to MAPLE. Division drops towards zero, so -1 is still MAPLE, while -7 gives
    // -1 and wraps back to the last word, BRIAR.
    struct {
        int32_t days;
        const char* word;
    } const cases[] = {{0, "MAPLE"},  {6, "MAPLE"},  {7, "OTTER"},   {20, "BRIAR"},       {21, "MAPLE"},
                       {-1, "MAPLE"}, {-7, "BRIAR"}, {-14, "OTTER"}, {INT32_MIN, "MAPLE"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PickScoreCodeWord(c.days), c.word) << c.days;
    }
}

TEST_F(ScoreBoardPage, WritingReplacesTheFile)
{
    InstallCodeWords();
    SetText("UserDetails", "Name", "Ann");
    SetText("UserDetails", "City", "Bath");
    // A scratch place: the product's own page belongs to the user.
    ScratchFolder folder;
    // The earlier file is longer than the page, so leftover bytes at the end would show in the
    // comparison.
    const std::string path = folder.Write("Index.html", std::vector<uint8_t>(5000, 'x'));
    ASSERT_TRUE(WriteScoreBoardPage(path.c_str()));
    ASSERT_TRUE(WriteScoreBoardPage(path.c_str()));
    EXPECT_EQ(ReadPage(path), FormatScoreBoardPage("Ann", "Bath", nullptr, 0, "MAPLE"));
    EXPECT_FALSE(WriteScoreBoardPage((folder.Path() + "\\missing\\Index.html").c_str()));
}

}  // namespace
}  // namespace care::test
