#include "companion/panel_requests.h"

#include <iterator>

namespace care {

namespace {

const PanelRequest kPanelRequests[] = {
    {"stats", kPetInvokeStats, kStatsPanel},
    {"use", kPetInvokeUse, kOwnedItemsPanel},
    {"shop", kPetInvokeShop, kShopPanel},
    {"info", kPetInvokeInfo, kInfoPanel},
    {"photo", kPetInvokePhoto, kPhotoPanel},
    {"luminary", kPetInvokeLuminary, kLuminaryPanel},
    {"credits", kPetInvokeCredits, kCreditsPanel},
};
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
