// Holds no code: it stops the build when the artwork and the panel rows
// disagree. Each background a row names must be painted by the generator at
// the row's client size, as the palette source of its panel.
#include "artwork_pictures.h"
#include "transport/panel_rows.h"

namespace care {

namespace {

consteval bool EveryBackgroundPainted()
{
    for (const PanelDefinition& row : PanelRows()) {
        if (row.backgroundId == 0) {
            continue;
        }
        bool painted = false;
        for (const ArtworkPicture& picture : kArtworkPictures) {
            painted = painted || (picture.id == row.backgroundId && picture.width == row.clientWidth &&
                                  picture.height == row.clientHeight && picture.paletteSource);
        }
        if (!painted) {
            return false;
        }
    }
    return true;
}

static_assert(EveryBackgroundPainted(),
              "the artwork must paint each panel's background at its client size, as its palette source "
              "(tools/artwork/make_artwork.py)");

}  // namespace

}  // namespace care
