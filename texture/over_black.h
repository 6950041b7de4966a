// Pixels with alpha as the tunnel shows them: laid over black, since there
// is nothing behind the wall to show through.
#pragma once

#include <cstdint>
#include <vector>

namespace texture {

// `pixels` holds red, green, blue and alpha bytes on entry, and the red,
// green and blue of each laid over black on return (c × a / 255, rounded),
// three bytes to a pixel.
void LayOverBlack(std::vector<uint8_t>* pixels);

}  // namespace texture
