// A new unit for one opening of each panel that has a window; the panel
// table names them.
#pragma once

#include <memory>

namespace care {

class PanelUnit;

std::unique_ptr<PanelUnit> MakeStatsPanel();
std::unique_ptr<PanelUnit> MakeShopPanel();
std::unique_ptr<PanelUnit> MakeOwnedItemsPanel();
std::unique_ptr<PanelUnit> MakeInfoBookPanel();
std::unique_ptr<PanelUnit> MakePhotoAlbumPanel();
std::unique_ptr<PanelUnit> MakeCreditsPanel();
std::unique_ptr<PanelUnit> MakeLuminaryPanel();

}  // namespace care
