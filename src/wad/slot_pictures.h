#pragma once
#include "palette.h"
#include "picture.h"
#include "wad_graphics.h"

// WAD pictures made into the pictures of the viewer's slots.

// A wall texture in a 128 x 128 slot, one texel per unit as in the WAD: a narrower or shorter
// texture repeats (seamlessly when its size divides 128), a wider or taller one keeps its
// left 128 columns and its top 128 rows.
TPicture FitWallTexture(const TPicture& texture);

// A see-through middle texture (holes kSpriteTransparent) in a 128 x 128 slot: across it repeats
// as a wall texture does, but it is drawn once from its top down, so the rows below its height
// are see-through; a taller one keeps its top 128 rows.
TPicture FitMiddleTexture(const TPicture& texture);

// A WAD flat as the viewer's flat slot: the WAD's rows run southwards, the slot's northwards.
TPicture FlatSlot(const TPicture& flat);

// A flat for sky ceilings from the sky texture: the upper half of the sky squeezed into 64 x
// 32, and below it the same mirrored, so that it repeats without a seam.
TPicture SkyFlat(const TPicture& sky);

// The sky texture as the level's sky panorama, 256 x 128: a narrower texture repeats across,
// a wider one keeps its left 256 columns; a shorter one repeats its bottom row below, a taller
// one keeps its top 128 rows.
TPicture SkyPanorama(const TPicture& sky);

// A weapon sprite fitted into the weapon's 79 x 60 on screen, scaled down (never up) to fit,
// centred and standing on the bottom edge; colour 255 is transparent, so the sprite's own 255s
// become the nearest other colour.
TPicture FitWeapon(const TPatch& sprite, const TPalette& palette);

// The demo's weapon in the colours of another palette.
TPicture DemoWeapon(const TPalette& palette);
