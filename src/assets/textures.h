#pragma once
#include "asset_format.h"
#include "picture.h"

// Every picture of the demo set, drawn upright as it should appear on screen.

// Walls, 128 x 128, y downwards from the top of the wall.
TPicture RedBrickWall();
TPicture GreyStoneBlockWall();
TPicture WoodPanelWall();
TPicture RivetedMetalWall();
TPicture GlazedTileWall();
TPicture CobblestoneWall();
TPicture ComputerPanelWall();
TPicture WallpaperWainscotWall();
TPicture HazardConcreteWall();
TPicture CorrugatedRustWall();

// Floors and ceilings, 64 x 64, seen from above.
TPicture CheckerTileFlat();
TPicture GrassFlat();
TPicture WaterFlat();
TPicture WoodPlankFlat();
TPicture CeilingPanelFlat();
TPicture CarpetFlat();
TPicture FlagstoneFlat();
TPicture DirtFlat();
TPicture DiamondPlateFlat();
TPicture LavaFlat();

// The weapon, 79 wide and 60 high, held up from the bottom edge of the picture; pixels
// outside it are kTransparent.
TPicture Pistol();
