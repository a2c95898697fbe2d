// panel_shortcuts: writes the NSIS include that gives Setup its Start-menu
// entries of the panels, from the panel rows. Run while building, so that
// Setup.exe lists exactly the panels the server has.
#include <array>
#include <string>
#include <string_view>

#include "common/tool_messages.h"
#include "common/whole_file.h"
#include "transport/panel_rows.h"

namespace {

// A caption names a shortcut file and both go inside NSIS quotes, so each
// must be a plain name: letters, digits and inner spaces.
consteval bool PlainName(std::string_view text)
{
    if (text.empty() || text.front() == ' ' || text.back() == ' ') {
        return false;
    }
    for (char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        if (!plain) {
            return false;
        }
    }
    return true;
}

consteval bool EveryEntryPlain()
{
    for (const care::PanelDefinition& row : care::PanelRows()) {
        if (row.startMenuEntry && (!PlainName(row.caption) || !PlainName(row.commandName))) {
            return false;
        }
    }
    return true;
}
static_assert(EveryEntryPlain(), "a Start-menu entry's caption and command name must be plain names");

struct Entry {
    const char* caption;
    const char* commandName;
};

consteval int EntryCount()
{
    int count = 0;
    for (const care::PanelDefinition& row : care::PanelRows()) {
        count += row.startMenuEntry ? 1 : 0;
    }
    return count;
}

// The entries in panel order: what the Start menu has always listed.
consteval std::array<Entry, EntryCount()> Entries()
{
    std::array<Entry, EntryCount()> entries{};
    size_t count = 0;
    for (const care::PanelDefinition& row : care::PanelRows()) {
        if (row.startMenuEntry) {
            entries[count++] = {row.caption, row.commandName};
        }
    }
    return entries;
}

std::string ShortcutMacro()
{
    std::string text =
        "; Written while building, from the panel rows: one Start-menu entry per panel, named by its caption,\n"
        "; and the companion's name for it. DO is a macro taking CAPTION and PANEL.\n"
        "!macro PanelShortcuts DO\n";
    for (const Entry& entry : Entries()) {
        text += std::string("  !insertmacro ${DO} \"") + entry.caption + "\" \"" + entry.commandName + "\"\n";
    }
    text += "!macroend\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    care::NameTool("panel_shortcuts");
    if (argc != 2) {
        return care::Fail("usage: panel_shortcuts OUTPUT.nsh");
    }
    const std::string text = ShortcutMacro();
    if (std::string error; !care::ReplaceWholeFile(std::string(argv[1]), text.data(), text.size(), error)) {
        return care::Fail(error);
    }
    return care::kExitOk;
}
