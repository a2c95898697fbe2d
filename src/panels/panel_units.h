// A new unit for one opening of each panel that has a window; the panel
// table names them.
#pragma once

namespace care {

class PanelUnit;

PanelUnit* MakeStatsPanel();
PanelUnit* MakeShopPanel();
PanelUnit* MakeOwnedItemsPanel();
PanelUnit* MakeInfoBookPanel();
PanelUnit* MakePhotoAlbumPanel();
PanelUnit* MakeCreditsPanel();
PanelUnit* MakeLuminaryPanel();

}  // namespace care
