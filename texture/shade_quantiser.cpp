#include "texture/shade_quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "texture/shade_palette.h"

namespace texture {
namespace {

constexpr int kRounds = 40;      // k-means turns at most, per settling
constexpr int kRestarts = 32;    // tries to move a base out of a local minimum
constexpr int kNudgeRounds = 4;  // passes of the final one-step search
constexpr float kFactor[kLevels] = {1.00f, 0.86f, 0.72f, 0.58f, 0.44f, 0.30f, 0.16f, 0.02f};

// The picture's distinct colours, each with the number of texels that have it.
struct Colours {
  std::vector<Colour> colour;
  std::vector<float> count;
  std::vector<uint32_t> of;  // texel → its distinct colour
};

Colours Distinct(const std::vector<Colour>& texels) {
  std::vector<uint32_t> order(texels.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return texels[a] < texels[b] || (texels[a] == texels[b] && a < b);
  });
  Colours c;
  c.of.resize(texels.size());
  for (size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || texels[order[i]] != texels[order[i - 1]]) {
      c.colour.push_back(texels[order[i]]);
      c.count.push_back(0);
    }
    c.count.back() += 1;
    c.of[order[i]] = uint32_t(c.colour.size() - 1);
  }
  return c;
}

float Distance(const Colour& a, const Rgb8& b) {
  const float dr = a[0] - b.r, dg = a[1] - b.g, db = a[2] - b.b;
  return dr * dr + dg * dg + db * db;
}

uint8_t ToSixBits(double component8) {
  return uint8_t(std::clamp(std::lround(component8 * 63.0 / 255.0), 0L, 63L));
}

PaletteEntry ToBase(const Colour& c) { return PaletteEntry{ToSixBits(c[0]), ToSixBits(c[1]), ToSixBits(c[2])}; }

bool Same(const BaseColours& a, const BaseColours& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](PaletteEntry x, PaletteEntry y) {
    return x.red == y.red && x.green == y.green && x.blue == y.blue;
  });
}

// A box of the median cut: a range of `order`.
struct Box {
  size_t begin, end;
};

// Median cut into 32 boxes (fewer when the picture has fewer colours); each
// base starts at its box's mean. The box of largest spread × texels is split
// next, at the median of its widest axis.
BaseColours Seeds(const Colours& colours) {
  std::vector<uint32_t> order(colours.colour.size());
  std::iota(order.begin(), order.end(), 0u);
  std::vector<Box> boxes{{0, order.size()}};
  while (boxes.size() < size_t(kBaseColours)) {
    size_t pick = 0;
    int axis = 0;
    float best = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      Colour low{255, 255, 255}, high{0, 0, 0};
      float texels = 0;
      for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
        texels += colours.count[order[i]];
        for (int c = 0; c < 3; ++c) {
          low[c] = std::min(low[c], colours.colour[order[i]][c]);
          high[c] = std::max(high[c], colours.colour[order[i]][c]);
        }
      }
      for (int c = 0; c < 3; ++c) {
        if ((high[c] - low[c]) * texels > best) best = (high[c] - low[c]) * texels, pick = b, axis = c;
      }
    }
    if (best == 0) break;  // every box holds one colour
    const Box box = boxes[pick];
    const size_t middle = box.begin + (box.end - box.begin) / 2;
    std::nth_element(order.begin() + long(box.begin), order.begin() + long(middle),
                     order.begin() + long(box.end), [&](uint32_t a, uint32_t b) {
                       const float ka = colours.colour[a][axis], kb = colours.colour[b][axis];
                       return ka < kb || (ka == kb && a < b);
                     });
    boxes[pick] = {box.begin, middle};
    boxes.push_back({middle, box.end});
  }
  BaseColours bases{};
  for (size_t b = 0; b < size_t(kBaseColours); ++b) {
    const Box box = boxes[b % boxes.size()];
    double sum[3] = {}, n = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      const float w = colours.count[order[i]];
      for (int c = 0; c < 3; ++c) sum[c] += w * colours.colour[order[i]][c];
      n += w;
    }
    bases[b] = ToBase(Colour{float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)});
  }
  return bases;
}

// The 256 colours shown, and for each base the line through black and its
// full colour, near which all its levels lie: a colour farther than `reach`
// from that line cannot be nearer than `d` to any level once
// (distance to line − reach)² ≥ d, so the base's levels need not be tried.
struct Shown {
  DisplayedColours colour;
  std::array<Colour, kBaseColours> direction;  // unit vector, or zero for black
  std::array<float, kBaseColours> reach;
};

Shown ShownColours(const BaseColours& bases) {
  Shown s;
  s.colour = DisplayedShades(bases);
  for (int b = 0; b < kBaseColours; ++b) {
    const Rgb8 full = s.colour[b];
    const float length = std::sqrt(float(full.r * full.r + full.g * full.g + full.b * full.b));
    s.direction[b] = length > 0 ? Colour{full.r / length, full.g / length, full.b / length} : Colour{};
    float reach = 0;
    for (int level = 0; level < kLevels; ++level) {
      const Rgb8 c = s.colour[level * kBaseColours + b];
      const Colour p{float(c.r), float(c.g), float(c.b)};
      const float along = p[0] * s.direction[b][0] + p[1] * s.direction[b][1] + p[2] * s.direction[b][2];
      const float off = std::sqrt(std::max(0.0f, p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - along * along));
      reach = std::max(reach, off);
    }
    s.reach[b] = reach + 0.5f;  // a margin for the rounding of the floats
  }
  return s;
}

// Each distinct colour's nearest shown colour (starting from its previous
// one); returns the total squared error over all texels.
double Assign(const Colours& colours, const BaseColours& bases, std::vector<uint8_t>& index,
              std::vector<float>& error) {
  const Shown shown = ShownColours(bases);
  double total = 0;
  for (size_t t = 0; t < colours.colour.size(); ++t) {
    const Colour& x = colours.colour[t];
    int best = index[t];
    float bestDistance = Distance(x, shown.colour[best]);
    const float length2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    for (int b = 0; b < kBaseColours; ++b) {
      const Colour& u = shown.direction[b];
      const float along = x[0] * u[0] + x[1] * u[1] + x[2] * u[2];
      const float fromLine = std::sqrt(std::max(0.0f, length2 - along * along)) - shown.reach[b];
      if (fromLine > 0 && fromLine * fromLine >= bestDistance) continue;
      for (int level = 0; level < kLevels; ++level) {
        const int i = level * kBaseColours + b;
        const float d = Distance(x, shown.colour[i]);
        if (d < bestDistance || (d == bestDistance && i < best)) bestDistance = d, best = i;
      }
    }
    index[t] = uint8_t(best);
    error[t] = bestDistance;
    total += double(bestDistance) * colours.count[t];
  }
  return total;
}

// Moves every base to the least-squares fit of its colours through their
// levels' factors; bases without texels restart at the worst-served colours.
BaseColours Update(const Colours& colours, const std::vector<uint8_t>& index,
                   const std::vector<float>& error, const BaseColours& old) {
  double sum[kBaseColours][3] = {}, weight[kBaseColours] = {};
  for (size_t t = 0; t < colours.colour.size(); ++t) {
    const int base = index[t] % kBaseColours;
    const double f = kFactor[index[t] / kBaseColours], w = colours.count[t];
    for (int c = 0; c < 3; ++c) sum[base][c] += w * f * colours.colour[t][c];
    weight[base] += w * f * f;
  }
  std::vector<uint32_t> worst(colours.colour.size());
  std::iota(worst.begin(), worst.end(), 0u);
  size_t taken = 0;
  BaseColours bases = old;
  for (int b = 0; b < kBaseColours; ++b) {
    if (weight[b] > 1e-6) {
      bases[b] = ToBase(Colour{float(sum[b][0] / weight[b]), float(sum[b][1] / weight[b]),
                               float(sum[b][2] / weight[b])});
    } else if (taken < worst.size()) {
      std::partial_sort(worst.begin() + long(taken), worst.begin() + long(taken + 1), worst.end(),
                        [&](uint32_t a, uint32_t c) { return error[a] > error[c] || (error[a] == error[c] && a < c); });
      bases[b] = ToBase(colours.colour[worst[taken++]]);
    }
  }
  return bases;
}

// Runs the k-means turns from `bases` until they settle; leaves the best
// bases seen in `bases`, their assignment in `index` and `error`, and
// returns their total error.
double Settle(const Colours& colours, BaseColours& bases, std::vector<uint8_t>& index,
              std::vector<float>& error) {
  double total = Assign(colours, bases, index, error);
  // The 6-bit rounding can make the turns circle; the best bases seen are kept.
  BaseColours best = bases;
  double bestTotal = total;
  for (int round = 0; round < kRounds; ++round) {
    const BaseColours moved = Update(colours, index, error, bases);
    if (Same(moved, bases)) break;
    bases = moved;
    total = Assign(colours, bases, index, error);
    if (total < bestTotal) best = bases, bestTotal = total;
  }
  if (!Same(best, bases)) {
    bases = best;
    Assign(colours, bases, index, error);
  }
  return bestTotal;
}

// The base serving the fewest texels (the lowest such index on a tie).
int LeastUsed(const Colours& colours, const std::vector<uint8_t>& index) {
  float count[kBaseColours] = {};
  for (size_t t = 0; t < index.size(); ++t) count[index[t] % kBaseColours] += colours.count[t];
  return int(std::min_element(count, count + kBaseColours) - count);
}

// The error of the colours in `members` when each takes its best level of
// `candidate`.
double BaseError(const Colours& colours, const std::vector<uint32_t>& members, PaletteEntry candidate) {
  BaseColours one{};
  one[0] = candidate;
  const DisplayedColours shown = DisplayedShades(one);
  double total = 0;
  for (uint32_t t : members) {
    float best = Distance(colours.colour[t], shown[0]);
    for (int level = 1; level < kLevels; ++level) {
      best = std::min(best, Distance(colours.colour[t], shown[level * kBaseColours]));
    }
    total += double(best) * colours.count[t];
  }
  return total;
}

// One-step search on each base's 6-bit components against the exact error.
void Nudge(const Colours& colours, const std::vector<uint8_t>& index, BaseColours& bases) {
  std::vector<std::vector<uint32_t>> members(kBaseColours);
  for (size_t t = 0; t < index.size(); ++t) members[index[t] % kBaseColours].push_back(uint32_t(t));
  for (int b = 0; b < kBaseColours; ++b) {
    if (members[b].empty()) continue;
    double current = BaseError(colours, members[b], bases[b]);
    for (bool improved = true; improved;) {
      improved = false;
      for (uint8_t PaletteEntry::*component : {&PaletteEntry::red, &PaletteEntry::green, &PaletteEntry::blue}) {
        for (int step : {-1, 1}) {
          PaletteEntry candidate = bases[b];
          const int moved = candidate.*component + step;
          if (moved < 0 || moved > 63) continue;
          candidate.*component = uint8_t(moved);
          const double e = BaseError(colours, members[b], candidate);
          if (e < current) current = e, bases[b] = candidate, improved = true;
        }
      }
    }
  }
}

}  // namespace

Texture QuantiseToShades(const std::vector<Colour>& texels) {
  const Colours colours = Distinct(texels);
  BaseColours bases = Seeds(colours);
  std::vector<uint8_t> index(colours.colour.size(), 0);
  std::vector<float> error(colours.colour.size());
  double total = Settle(colours, bases, index, error);
  // Local minima: the least-used base tries again at the worst-served colour;
  // the move is kept when the settled result is better.
  for (int attempt = 0; attempt < kRestarts; ++attempt) {
    BaseColours candidate = bases;
    const size_t worst = size_t(std::max_element(error.begin(), error.end()) - error.begin());
    candidate[LeastUsed(colours, index)] = ToBase(colours.colour[worst]);
    std::vector<uint8_t> candidateIndex = index;
    std::vector<float> candidateError(error.size());
    const double candidateTotal = Settle(colours, candidate, candidateIndex, candidateError);
    if (candidateTotal < total) {
      total = candidateTotal;
      bases = candidate;
      index.swap(candidateIndex);
      error.swap(candidateError);
    } else {
      break;  // the same move would be tried again
    }
  }
  for (int round = 0; round < kNudgeRounds; ++round) {
    const BaseColours before = bases;
    Nudge(colours, index, bases);
    Assign(colours, bases, index, error);
    if (Same(bases, before)) break;
  }
  Texture texture;
  texture.bases = bases;
  for (size_t t = 0; t < texels.size(); ++t) texture.texels[t] = index[colours.of[t]];
  return texture;
}

}  // namespace texture
