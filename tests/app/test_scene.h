#pragma once
#include <QRgb>
#include <cstdint>
#include <memory>
#include <vector>

#include "dib256.h"
#include "scene.h"

// A small scene built in memory: a square room of 512 x 512 units split across the middle by
// an opening onto a raised, lower-ceilinged north half. The viewer stands in the south half
// looking north. Textures, flats, light table and weapon image are synthetic patterns.
// Palette entry 1 holds the components 63, 65 and 1 (65 is out of the 6-bit range). The
// things given all show one picture of a single see-through pixel.
std::shared_ptr<const TScene> MakeTestScene(std::vector<TThing> things = {});

// The colour that pixel (x, y) of the picture shows: its value looked up through the colour
// table and the applied palette.
QRgb FrameColor(const TDIB256& dib, int x, int y);
