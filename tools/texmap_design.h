// The bundled tunnel texture, drawn from code alone: courses of stone blocks
// along the tunnel, broken every 256 texels of depth by a riveted metal rib
// with a glowing ring around the circumference.
//
// Integer arithmetic only, with its own hash noise, so that every machine
// draws the same bytes; the texture repeats seamlessly in both directions.
#pragma once

#include "tools/texture_image.h"

namespace texture {

Texture DesignTexmap();

}  // namespace texture
