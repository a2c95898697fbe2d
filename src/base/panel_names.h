// The seven panels by number and by the caption their windows carry. The
// server's panel table is built on these; the companion finds a panel's
// window by its caption without knowing anything else of the panels.
#pragma once

namespace care {

enum PanelId {
  kStatsPanel,
  kShopPanel,
  kOwnedItemsPanel,
  kInfoPanel,
  kPhotoPanel,
  kCreditsPanel,
  kLuminaryPanel,
  kPanelCount
};

inline constexpr const char *kPanelCaptions[kPanelCount] = {
    "Statistics",  "Shop",    "Owned Items", "Info Book",
    "Photo Album", "Credits", "Luminary"};

} // namespace care
