// Chooses the 32 base colours and every texel's (base, level) for a picture,
// judged by what the tunnel really shows: each base colour in its eight
// brightness levels, after the display's 6-bit components. Each texel gets
// the one of those 256 colours nearest to it (squared distance in 8-bit RGB).
//
// The bases are found by a k-means that knows about the levels. Seeds come
// from a median cut of the picture; then, in turns, every texel takes its
// nearest displayed colour, and every base moves to the least-squares fit of
// its texels, each divided by its level's factor (a texel shown at 58 percent
// pulls the base towards its colour / 0.58, weighted by 0.58²). A base left
// without texels restarts at the worst-served texel. A last pass nudges each
// base's 6-bit components by one step while that lowers the exact error.
// Everything is deterministic: the same picture always gives the same file.
#pragma once

#include <vector>

#include "texture/fit_texture.h"
#include "texture/texture_image.h"

namespace texture {

// `texels`: 65536 colours as FitToTexture gives them.
Texture QuantiseToShades(const std::vector<Colour>& texels);

}  // namespace texture
