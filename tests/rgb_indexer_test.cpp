// RGB pictures as colour indices for the indexed displays: every colour kept
// while there are at most 256, the most common ones and the nearest of them
// beyond that.
#include "encode/rgb_indexer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace encode {
namespace {

std::vector<uint8_t> Pixels(const std::vector<Rgb6>& colours) {  // 6-bit colours as 8-bit RGB
  std::vector<uint8_t> rgb;
  for (const Rgb6& c : colours) {
    for (const uint8_t v : {c.r, c.g, c.b}) rgb.push_back(Expand6(v));
  }
  return rgb;
}

TEST(RgbIndexer, UpTo256ColoursAreKeptExactly) {
  std::vector<Rgb6> colours;
  for (int i = 0; i < 256; ++i) colours.push_back(Rgb6{uint8_t(i & 63), uint8_t(i >> 2), uint8_t(63 - (i & 63))});
  for (int i = 0; i < 256; ++i) colours.push_back(colours[255 - i]);  // each twice
  const std::vector<uint8_t> rgb = Pixels(colours);
  std::vector<uint8_t> indices(colours.size());
  ColourTable table;
  RgbIndexer indexer;
  indexer.Index(rgb.data(), colours.size(), indices.data(), &table);
  for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(table[indices[i]], colours[i]) << i;
  // 8-bit components round to the nearest 6-bit level.
  const uint8_t between[] = {2, 3, 130, 252};  // 0.47, 0.74, 32.08 and 62.75 levels
  indexer.Index(between, 1, indices.data(), &table);
  EXPECT_EQ(table[indices[0]], (Rgb6{0, 1, 32}));
}

TEST(RgbIndexer, BeyondTheMostCommonKeptAndTheRestNearest) {
  std::vector<Rgb6> colours;
  for (int i = 0; i < 256; ++i) {  // 256 common colours, four pixels each, far apart in green
    for (int k = 0; k < 4; ++k) colours.push_back(Rgb6{uint8_t(i & 15), uint8_t((i >> 4) * 4), 0});
  }
  colours.push_back(Rgb6{0, 33, 0});  // rare: nearest is (0, 32, 0)
  colours.push_back(Rgb6{15, 61, 1});  // rare: nearest is (15, 60, 0)
  const std::vector<uint8_t> rgb = Pixels(colours);
  std::vector<uint8_t> indices(colours.size());
  ColourTable table;
  RgbIndexer indexer;
  indexer.Index(rgb.data(), colours.size(), indices.data(), &table);
  std::set<int> used(indices.begin(), indices.end());
  EXPECT_EQ(used.size(), 256u);
  for (size_t i = 0; i + 2 < colours.size(); ++i) ASSERT_EQ(table[indices[i]], colours[i]) << i;
  EXPECT_EQ(table[indices[colours.size() - 2]], (Rgb6{0, 32, 0}));
  EXPECT_EQ(table[indices[colours.size() - 1]], (Rgb6{15, 60, 0}));
  // A second picture is indexed afresh.
  const std::vector<uint8_t> one = Pixels({Rgb6{0, 33, 0}});
  indexer.Index(one.data(), 1, indices.data(), &table);
  EXPECT_EQ(table[indices[0]], (Rgb6{0, 33, 0}));
}

}  // namespace
}  // namespace encode
