// The panels as the companion's command line names them, with the request
// that opens each and the panel it opens: read from the panel rows.
#pragma once

#include <string>
#include <vector>

#include "care_depot/client.h"
#include "transport/panel_rows.h"
#include "transport/request_messages.h"

namespace care {

struct PanelRequest {
    const char* name;
    RequestId id;
    PanelId panel;
};

// The row of a name that PanelNames lists; the first row for any other
// (CLI11 admits only those names).
const PanelRequest& FindPanelRequest(const std::string& name);

// The names in their command-line order: that of the requests.
std::vector<std::string> PanelNames();

// Sends the panel's invoke request through the client library, as its
// PetInvoke... function does.
cd_result SendPanelRequest(const PanelRequest& panel);

}  // namespace care
