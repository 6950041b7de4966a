/*
 * Reduces an RGB picture to at most 256 colours in three passes: count the pixels of each 6-bit
 * colour key, give each key an index, then look every pixel up. The tables span all keys and
 * persist between calls; seen_ lists the keys in use, so only those counts need resetting.
 */
#include "encode/rgb_indexer.h"

#include <algorithm>
#include <limits>

namespace encode {
namespace {

constexpr uint32_t kKeys = 1 << 18;  // 64 levels in each of three components

// Rounds to nearest: 128 gives (8064 + 127) / 255 = 32.
constexpr uint8_t To6(uint8_t c) { return uint8_t((c * 63 + 127) / 255); }

uint32_t Key(const uint8_t* p) { return uint32_t(To6(p[0])) << 12 | uint32_t(To6(p[1])) << 6 | To6(p[2]); }

Rgb6 Colour(uint32_t key) { return Rgb6{uint8_t(key >> 12), uint8_t((key >> 6) & 63), uint8_t(key & 63)}; }

int Distance(const Rgb6& a, const Rgb6& b) {
  const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

}  // namespace

RgbIndexer::RgbIndexer() : counts_(kKeys, 0), index_(kKeys, 0) {}

void RgbIndexer::Index(const uint8_t* rgb, size_t pixels, uint8_t* indices, ColourTable* colours) {
  seen_.clear();
  for (size_t i = 0; i < pixels; ++i) {
    const uint32_t key = Key(rgb + 3 * i);
    if (counts_[key]++ == 0) seen_.push_back(key);
  }
  colours->fill(Rgb6{});
  std::vector<uint32_t> kept = seen_;
  if (kept.size() > 256) {  // the most common first; ties in order of appearance
    std::stable_sort(kept.begin(), kept.end(),
                     [&](uint32_t a, uint32_t b) { return counts_[a] > counts_[b]; });
    kept.resize(256);
  }
  for (size_t k = 0; k < kept.size(); ++k) {
    (*colours)[k] = Colour(kept[k]);
    index_[kept[k]] = uint8_t(k);
    counts_[kept[k]] = 0;  // marks the key as kept
  }
  // Keys still counted did not fit in the table. Each takes the nearest kept colour, the lowest
  // index on a tie, and its count returns to 0 for the next call.
  for (const uint32_t key : seen_) {
    if (counts_[key] == 0) continue;
    const Rgb6 c = Colour(key);
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (size_t k = 0; k < kept.size(); ++k) {
      const int d = Distance(c, (*colours)[k]);
      if (d < bestDistance) best = int(k), bestDistance = d;
    }
    index_[key] = uint8_t(best);
    counts_[key] = 0;
  }
  // index_ may hold entries from earlier pictures, but every key of this one was written above.
  for (size_t i = 0; i < pixels; ++i) indices[i] = index_[Key(rgb + 3 * i)];
}

}  // namespace encode
