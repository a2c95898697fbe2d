/*
 * Maps the panel names of the command line to the requests that open them, from one table that
 * serves both the lookup and the list of permitted names, so the two cannot disagree.
 */
#include "companion/panel_requests.h"

#include <iterator>

namespace care {

namespace {

const PanelRequest kPanelRequests[] = {
    {"stats", kPetInvokeStats, kStatsPanel, cd_invoke_stats},
    {"use", kPetInvokeUse, kOwnedItemsPanel, cd_invoke_use},
    {"shop", kPetInvokeShop, kShopPanel, cd_invoke_shop},
    {"info", kPetInvokeInfo, kInfoPanel, cd_invoke_info},
    {"photo", kPetInvokePhoto, kPhotoPanel, cd_invoke_photo},
    {"luminary", kPetInvokeLuminary, kLuminaryPanel, cd_invoke_luminary},
    {"credits", kPetInvokeCredits, kCreditsPanel, cd_invoke_credits},
};
// Raising kPanelCount without adding a row stops the build; only the count is compared, not the
// contents of the rows.
static_assert(std::size(kPanelRequests) == kPanelCount, "one command-line name per panel");

}  // namespace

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

}  // namespace care
