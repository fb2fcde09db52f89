// The two physics layers characters live on. The coin pickup tells the player from an opponent by
// the layer of the touching collider, looked up by the names "Player" and "Enemy".
#pragma once

enum class PhysicsLayers : int { Player = 0, Enemy = 1 };
