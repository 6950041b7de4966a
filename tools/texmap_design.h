// The bundled tunnel texture, drawn from code alone: sixteen courses of stone
// blocks around the tunnel with a few amber lamps set in them, broken every
// 256 texels of depth by a riveted metal rib that carries a glowing ring.
// Relief and light are drawn with the shade levels of 20 base colours.
//
// Integer arithmetic only, with its own hash noise, so that every machine
// draws the same bytes; the texture repeats seamlessly in both directions.
#pragma once

#include "texture/texture_image.h"

namespace texture {

Texture DesignTexmap();

}  // namespace texture
