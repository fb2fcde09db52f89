// The level editor's grid settings. Authoring data only: the game never reads it.
#pragma once

class LevelData {
public:
    int mapSizeX = 0;
    int mapSizeZ = 0;
    int layersAmount = 0;
    int layersHeightOffset = 0;
    float hexWidth = 0.0f;
    float hexLength = 0.0f;
    float hexOffset = 0.0f;

    int MapSizeX() const { return mapSizeX; }
    int MapSizeZ() const { return mapSizeZ; }
    int LayersAmount() const { return layersAmount; }
    int LayersHeightOffset() const { return layersHeightOffset; }
    float HexWidth() const { return hexWidth; }
    float HexLength() const { return hexLength; }
    float HexOffset() const { return hexOffset; }
};
