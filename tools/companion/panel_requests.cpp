/*
 * Sorts the panel rows by request number into a table at compile time; the name lookup and the
 * name list both read that table, so they agree on names and order.
 */
#include "companion/panel_requests.h"

#include <array>

#include "client_link.h"

namespace care {

namespace {

// In the order of the requests, which is the order the command line has
// always listed them in.
consteval std::array<PanelRequest, kPanelCount> PanelRequestsByRequest()
{
    std::array<PanelRequest, kPanelCount> requests{};
    size_t count = 0;
    // The outer loop does the sorting: rows with requests 7, 3 and 5 come out as 3, 5, 7. A match
    // beyond kPanelCount would index past the array, which stops the build.
    for (int request = 0; request < kRequestCount; ++request) {
        for (const PanelDefinition& row : PanelRows()) {
            if (row.request == request) {
                requests[count++] = {row.commandName, row.request, row.id};
            }
        }
    }
    return requests;
}

constexpr std::array<PanelRequest, kPanelCount> kPanelRequests = PanelRequestsByRequest();

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run.
const PanelRequest& FindPanelRequest(const std::string& name)
{
    for (const PanelRequest& request : kPanelRequests) {
        if (name == request.name) {
            return request;
        }
    }
    return kPanelRequests[0];
}

std::vector<std::string> PanelNames()
{
    std::vector<std::string> names;
    for (const PanelRequest& request : kPanelRequests) {
        names.push_back(request.name);
    }
    return names;
}

cd_result SendPanelRequest(const PanelRequest& panel) { return sdk::SendRequest(panel.id, 0, nullptr); }

}  // namespace care
