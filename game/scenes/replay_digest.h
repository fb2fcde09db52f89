// A fingerprint of the match a replay checks every 60 frames: where the player and each opponent
// stand, which tiles stand, the coin balance and the level counter. Each part is its own hash, so
// the first divergence can be named ("opponents differ at frame 1260"), not only found.
#pragma once

#include <nlohmann/json.hpp>

namespace tt::scenes {

// {"player": hex, "opponents": hex, "tiles": hex, "coins": n, "level": n}. Positions hash their
// exact float bits: a replay either repeats the run bit for bit or it does not.
nlohmann::json ReplayDigest();

}  // namespace tt::scenes
