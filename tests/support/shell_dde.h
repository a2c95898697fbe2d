// The shell's open made to call back into the waiting program: pages (.html)
// open through a DDE conversation, whose first step, WM_DDE_INITIATE, the
// shell sends to every top-level window (popups included) while the program
// that asked it to open a page waits for the answers. No program answers, and
// the program named to start then does not exist, so nothing is opened. The
// association lives in the classes of the test's own Wine prefix (Wine reads
// no per-user classes) for the object's lifetime. Only under Wine: on
// Windows it would replace the user's own association of pages for a while,
// so there it is never made.
#pragma once

#include <optional>
#include <string>

namespace care::test {

class PagesOpenThroughDde {
public:
    PagesOpenThroughDde();
    ~PagesOpenThroughDde();
    PagesOpenThroughDde(const PagesOpenThroughDde&) = delete;
    PagesOpenThroughDde& operator=(const PagesOpenThroughDde&) = delete;

    // Whether the association was made; under Wine, a test fails without it.
    bool Ready() const { return ready_; }
    bool UnderWine() const { return underWine_; }

private:
    bool underWine_ = false;
    bool ready_ = false;
    bool changed_ = false;  // the extension's key is ours to put back
    bool createdExtensionKey_ = false;
    std::optional<std::string> previousClass_;  // the extension's class before ours
};

}  // namespace care::test
