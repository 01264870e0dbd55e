#pragma once
// The render tool's frame buffer and the files it writes from it.
#include <string>

#include "dib256.h"
#include "png_write.h"
#include "renderer.h"
#include "scene.h"

// Draws the view into a buffer cleared to 0 first, so that the frame is the one a single
// --view gives, whatever was drawn before.
void RenderFreshFrame(TRenderer& renderer, TDIB256& dib, const TViewer& v);

enum class TFrameFormat { Png, Raw };

// Writes the picture to `file`: an indexed PNG with its palette (compressed at `pngLevel`), or
// its palette indices, top row first. Every file the tool writes goes through here. Throws std::runtime_error naming
// the file when it cannot be written.
void WriteFrame(const std::string& file, TFrameFormat format, const TDIB256& dib, int pngLevel = kDefaultPngLevel,
                TDurability durability = TDurability::Now);
