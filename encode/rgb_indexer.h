// An 8-bit RGB picture as colour indices and a colour table of 6-bit
// components, for the displays that draw indexed pictures (terminal cells,
// sixel). Components are rounded to 6 bits (round(c × 63 / 255)); a picture
// with at most 256 such colours keeps them all, exactly; one with more keeps
// its 256 most common and shows every other colour as the nearest of those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encode/frame.h"

namespace encode {

class RgbIndexer {
 public:
  RgbIndexer();

  // Writes one index per pixel of the `pixels` pixels `rgb` (3 bytes each)
  // to `indices`, and the colours they name to `colours` (entries no index
  // names are black).
  void Index(const uint8_t* rgb, size_t pixels, uint8_t* indices, ColourTable* colours);

 private:
  std::vector<uint32_t> counts_;  // [6-bit colour key]: pixels of that colour; 0 between calls
  std::vector<uint8_t> index_;    // [key]: its index, for the keys counted
  std::vector<uint32_t> seen_;    // the keys counted, in order of first appearance
};

}  // namespace encode
