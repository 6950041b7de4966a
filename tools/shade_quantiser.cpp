/*
 * Reduces a true-colour picture to a few 6-bit base colours, each shown at several levels of
 * brightness, and gives each texel an index among the 256 resulting colours. Seeds finds starting
 * bases by median cut; then Assign, which picks each texel's nearest colour, and Update, which
 * refits the bases to their texels, take turns while the best bases are kept. Nudge finally tries
 * single steps on the components. An index is level × kBaseColours + base throughout, and Update
 * and Nudge need the indices of the latest Assign.
 */
#include "tools/shade_quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "tools/shade_palette.h"

namespace texture {
namespace {

constexpr int kRounds = 60;         // k-means turns at most
constexpr int kNudgeRounds = 4;     // passes of the final one-step search
// Brightness of each level, falling by 0.14 from 1.00 to 0.02. Only the fit in Update uses these;
// distances are measured against the colours of DisplayedShades, so a mismatch between the two
// would make the fit worse.
constexpr float kFactor[kLevels] = {1.00f, 0.86f, 0.72f, 0.58f, 0.44f, 0.30f, 0.16f, 0.02f};

// The square root is left out: comparisons come out the same, and the sum of squares is what the
// fit in Update minimises.
float Distance(const Colour& a, const Rgb8& b) {
  const float dr = a[0] - b.r, dg = a[1] - b.g, db = a[2] - b.b;
  return dr * dr + dg * dg + db * db;
}

// Takes 255 to 63 and 128 to 32. The clamp matters for fitted bases: a lone texel component of 100
// at factor 0.02 asks for a base of 5000, which becomes 63.
uint8_t ToSixBits(double component8) {
  return uint8_t(std::clamp(std::lround(component8 * 63.0 / 255.0), 0L, 63L));
}

// A box of the median cut: a range of `order`.
struct Box {
  // Half-open positions, `end` excluded. Splitting a box reorders the indices in `order`, not the
  // texels.
  size_t begin, end;
};

int WidestAxis(const std::vector<Colour>& texels, const std::vector<uint32_t>& order, Box box,
               float* width) {
  // Reversed limits, so that the first texel sets both; this relies on components from 0 to 255.
  Colour low{255, 255, 255}, high{0, 0, 0};
  for (size_t i = box.begin; i < box.end; ++i) {
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], texels[order[i]][c]);
      high[c] = std::max(high[c], texels[order[i]][c]);
    }
  }
  int axis = 0;
  for (int c = 1; c < 3; ++c) {
    if (high[c] - low[c] > high[axis] - low[axis]) axis = c;
  }
  *width = high[axis] - low[axis];
  return axis;
}

// Median cut into 32 boxes (fewer when the picture has fewer colours); each
// base starts at its box's mean. Boxes are split largest spread × count first.
BaseColours Seeds(const std::vector<Colour>& texels) {
  std::vector<uint32_t> order(texels.size());
  std::iota(order.begin(), order.end(), 0u);
  std::vector<Box> boxes{{0, order.size()}};
  while (boxes.size() < size_t(kBaseColours)) {
    size_t pick = 0;
    float best = 0;
    int bestAxis = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      float width = 0;
      const int axis = WidestAxis(texels, order, boxes[b], &width);
      // A box of 100 texels spread over 10 scores 1000 and yields to one of 30 spread over 40, at
      // 1200. A box of one colour scores 0 and is not picked.
      const float score = width * float(boxes[b].end - boxes[b].begin);
      if (score > best) best = score, pick = b, bestAxis = axis;
    }
    if (best == 0) break;  // every box holds one colour
    const Box box = boxes[pick];
    // A picked box has some spread and so at least two texels, which leaves neither half empty: 10
    // to 15 splits at 12 into two and three texels.
    const size_t middle = box.begin + (box.end - box.begin) / 2;
    std::nth_element(order.begin() + long(box.begin), order.begin() + long(middle),
                     order.begin() + long(box.end), [&](uint32_t a, uint32_t b) {
                       // The index breaks ties, so which texels go to each half is fully
                       // determined even when many share a value.
                       return texels[a][bestAxis] < texels[b][bestAxis] ||
                              (texels[a][bestAxis] == texels[b][bestAxis] && a < b);
                     });
    boxes[pick] = {box.begin, middle};
    boxes.push_back({middle, box.end});
  }
  BaseColours bases{};
  for (size_t b = 0; b < size_t(kBaseColours); ++b) {
    // With fewer boxes than bases the boxes are used again: with 5 boxes, base 5 repeats box 0.
    // Such a copy loses each tie in Assign, gets no texels and is restarted by Update.
    const Box box = boxes[b % boxes.size()];
    double sum[3] = {};
    for (size_t i = box.begin; i < box.end; ++i) {
      for (int c = 0; c < 3; ++c) sum[c] += texels[order[i]][c];
    }
    const double n = double(box.end - box.begin);
    bases[b] = PaletteEntry{ToSixBits(sum[0] / n), ToSixBits(sum[1] / n), ToSixBits(sum[2] / n)};
  }
  return bases;
}

// Each texel's nearest displayed colour; returns the total squared error.
double Assign(const std::vector<Colour>& texels, const BaseColours& bases,
              std::vector<uint8_t>& index, std::vector<float>& error) {
  const DisplayedColours shown = DisplayedShades(bases);
  double total = 0;
  for (size_t t = 0; t < texels.size(); ++t) {
    int best = 0;
    float bestDistance = Distance(texels[t], shown[0]);
    for (int i = 1; i < 256; ++i) {
      const float d = Distance(texels[t], shown[i]);
      // The strict comparison gives a tie to the lowest index, so to the brighter level first and
      // then to the lower base.
      if (d < bestDistance) bestDistance = d, best = i;
    }
    index[t] = uint8_t(best);
    error[t] = bestDistance;
    total += bestDistance;
  }
  return total;
}

// Moves every base to the least-squares fit of its texels through their
// levels' factors; bases without texels restart at the worst-served texels.
BaseColours Update(const std::vector<Colour>& texels, const std::vector<uint8_t>& index,
                   const std::vector<float>& error, const BaseColours& old) {
  double sum[kBaseColours][3] = {}, weight[kBaseColours] = {};
  for (size_t t = 0; t < texels.size(); ++t) {
    // Undoes the index layout: with 32 bases, index 70 is base 6 at level 2, factor 0.72.
    const int base = index[t] % kBaseColours;
    const float f = kFactor[index[t] / kBaseColours];
    // The base B with the least sum of (f × B − texel)² is sum(f × texel) / sum(f²). Texels of 200
    // at factor 1.00 and 80 at 0.44 give 235.2 / 1.1936, about 197, which is stored as 49.
    for (int c = 0; c < 3; ++c) sum[base][c] += f * texels[t][c];
    weight[base] += f * f;
  }
  std::vector<uint32_t> worst(texels.size());
  std::iota(worst.begin(), worst.end(), 0u);
  size_t nextWorst = 0;
  // Each call sorts just one more place, bringing the largest remaining error to nextWorst, so
  // several empty bases restart at different texels.
  auto takeWorst = [&]() {
    const size_t k = std::min(nextWorst + 1, worst.size());
    std::partial_sort(worst.begin() + long(nextWorst), worst.begin() + long(k), worst.end(),
                      [&](uint32_t a, uint32_t b) {
                        return error[a] > error[b] || (error[a] == error[b] && a < b);
                      });
    return worst[nextWorst++];
  };
  BaseColours bases = old;
  for (int b = 0; b < kBaseColours; ++b) {
    // One texel at the darkest level already weighs 0.02² = 0.0004, so only a base without texels
    // falls below this limit.
    if (weight[b] > 1e-6) {
      bases[b] = PaletteEntry{ToSixBits(sum[b][0] / weight[b]), ToSixBits(sum[b][1] / weight[b]),
                              ToSixBits(sum[b][2] / weight[b])};
    } else {
      const Colour& c = texels[takeWorst()];
      bases[b] = PaletteEntry{ToSixBits(c[0]), ToSixBits(c[1]), ToSixBits(c[2])};
    }
  }
  return bases;
}

// The error of the texels of `base` when each picks its best level of
// `candidate`.
double BaseError(const std::vector<Colour>& texels, const std::vector<uint32_t>& members,
                 PaletteEntry candidate) {
  // The candidate sits in base 0, so its levels are found at 0, kBaseColours, 2 × kBaseColours and
  // so on; the other bases are not read.
  BaseColours one{};
  one[0] = candidate;
  const DisplayedColours shown = DisplayedShades(one);
  double total = 0;
  for (uint32_t t : members) {
    float best = Distance(texels[t], shown[0]);
    for (int level = 1; level < kLevels; ++level) {
      best = std::min(best, Distance(texels[t], shown[level * kBaseColours]));
    }
    total += best;
  }
  return total;
}

// One-step search on each base's 6-bit components against the exact error.
void Nudge(const std::vector<Colour>& texels, const std::vector<uint8_t>& index,
           BaseColours& bases) {
  // Membership stays fixed during a pass while each texel may change level. No texel belongs to
  // two bases, so moving one base leaves the error of the others alone.
  std::vector<std::vector<uint32_t>> members(kBaseColours);
  for (size_t t = 0; t < texels.size(); ++t) members[index[t] % kBaseColours].push_back(uint32_t(t));
  for (int b = 0; b < kBaseColours; ++b) {
    if (members[b].empty()) continue;
    double current = BaseError(texels, members[b], bases[b]);
    // Ends because each accepted step strictly lowers the error and there are finitely many 6-bit
    // colours.
    for (bool improved = true; improved;) {
      improved = false;
      for (int c = 0; c < 3; ++c) {
        for (int step : {-1, 1}) {
          PaletteEntry candidate = bases[b];
          uint8_t* component = c == 0 ? &candidate.red : c == 1 ? &candidate.green : &candidate.blue;
          // Tested as int before the cast, since 0 − 1 would wrap to 255 in a uint8_t.
          if (*component + step < 0 || *component + step > 63) continue;
          *component = uint8_t(*component + step);
          const double e = BaseError(texels, members[b], candidate);
          if (e < current) current = e, bases[b] = candidate, improved = true;
        }
      }
    }
  }
}

bool Same(const BaseColours& a, const BaseColours& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](PaletteEntry x, PaletteEntry y) {
    return x.red == y.red && x.green == y.green && x.blue == y.blue;
  });
}

}  // namespace

Texture QuantiseToShades(const std::vector<Colour>& texels) {
  Texture texture;
  texture.bases = Seeds(texels);
  std::vector<uint8_t> index(texels.size());
  std::vector<float> error(texels.size());
  double total = Assign(texels, texture.bases, index, error);
  // The 6-bit rounding can make the turns circle; the best bases seen are kept.
  BaseColours best = texture.bases;
  double bestTotal = total;
  for (int round = 0; round < kRounds; ++round) {
    const BaseColours moved = Update(texels, index, error, texture.bases);
    // Unmoved bases would give the same assignment and the same fit again, so further turns are
    // pointless.
    if (Same(moved, texture.bases)) break;
    texture.bases = moved;
    total = Assign(texels, texture.bases, index, error);
    if (total < bestTotal) best = texture.bases, bestTotal = total;
  }
  texture.bases = best;
  // The indices still belong to the last turn's bases, which need not be the best ones, and Nudge
  // groups the texels by them.
  Assign(texels, texture.bases, index, error);
  for (int round = 0; round < kNudgeRounds; ++round) {
    const BaseColours before = texture.bases;
    Nudge(texels, index, texture.bases);
    // Runs before the test for leaving, so the indices copied into the texture match its final
    // bases on either way out.
    Assign(texels, texture.bases, index, error);
    if (Same(texture.bases, before)) break;
  }
  texture.texels = index;
  return texture;
}

}  // namespace texture
