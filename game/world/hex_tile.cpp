// The tile side of a cell. These two bodies are where the cell talks to its tile component; they
// are filled in together with that component (its header is not part of the world data), and until
// then a cell only keeps its own state.
#include "game/world/hex.h"

namespace Korvane {

// Resets the tile to its fresh look and puts it on worldPos.
void Hex::PrepareTile() {}

// Shows state_ on the tile: SetActiveState(immediately) for Active, SetDisabledState(immediately)
// for Disabled.
void Hex::ShowStateOnTile(bool /*immediately*/) {}

}  // namespace Korvane
