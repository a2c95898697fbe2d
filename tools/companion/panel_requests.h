// The seven panels as the companion's command line names them, with the
// request that opens each, the panel it opens and how it is sent.
#pragma once

#include <string>
#include <vector>

#include "base/panel_names.h"
#include "care_depot/client.h"
#include "transport/request_messages.h"

namespace care {

struct PanelRequest {
    const char* name;
    RequestId id;
    PanelId panel;
    cd_result (*invoke)(void);  // the client library's function for the request
};

// The row of a name that PanelNames lists; the first row for any other
// (CLI11 admits only those names).
const PanelRequest& FindPanelRequest(const std::string& name);

// The names in their command-line order.
std::vector<std::string> PanelNames();

}  // namespace care
