// The GIF encoder, read back by giflib's decoder: GIF89a, the colour table
// expanded as the screenshot's, every frame whole with its own indices and a
// 2-centisecond delay, the loop extension, scaled frames, and a frame whose
// colours changed carrying its own table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "encode/gif.h"
#include "tests/gif_file.h"

namespace {

using testing_support::Expanded;
using testing_support::Gif;

// Every component stays in 0 to 63 through its remainder. All 256 entries differ: those with the
// same i % 64 lie 64 apart, so their blues are 16, 32 or 48 apart. Seeds 1 and 2 give every index
// a different red: entry 0 is {1, 63, 7} for one and {2, 63, 14} for the other.
encode::ColourTable Colours(int seed) {
  encode::ColourTable colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = {uint8_t((i + seed) % 64), uint8_t(63 - i % 64), uint8_t((i / 4 + seed * 7) % 64)};
  }
  return colours;
}

// A frame in which neighbouring pixels differ and every index occurs.
std::vector<uint8_t> Pixels(int seed) {
  std::vector<uint8_t> pixels(encode::kFramePixels);
  // 31 is odd, so any 256 pixels in a row run through all byte values. Each seed step adds 57, so
  // the frames of seeds 0 to 3 differ from one another at every pixel and swapped frames cannot
  // match.
  for (int i = 0; i < encode::kFramePixels; ++i) pixels[i] = uint8_t(i * 31 + i / 320 + seed * 57);
  return pixels;
}

// Encodes the frames with their colour tables and ends the file.
std::vector<uint8_t> Encode(int scale, const std::vector<std::vector<uint8_t>>& frames,
                            const std::vector<encode::ColourTable>& colours) {
  encode::GifEncoder encoder(encode::kFrameWidth, encode::kFrameHeight, scale);
  std::vector<uint8_t> file;
  for (size_t k = 0; k < frames.size(); ++k) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns a vector. `colours` needs an entry for each frame.
    EXPECT_TRUE(encoder.AddFrame(frames[k].data(), colours[k]));
    // The file is the joined output of each AddFrame and then End, so the bytes are collected
    // after every call, before the next one.
    file.insert(file.end(), encoder.Bytes().begin(), encoder.Bytes().end());
  }
  EXPECT_TRUE(encoder.End());
  file.insert(file.end(), encoder.Bytes().begin(), encoder.Bytes().end());
  return file;
}

TEST(GifEncoder, EveryFrameIsItsIndicesUnderTheExpandedColourTable) {
  const std::vector<std::vector<uint8_t>> frames = {Pixels(0), Pixels(1), Pixels(2)};
  const encode::ColourTable colours = Colours(5);
  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(Encode(1, frames, {colours, colours, colours}), &gif, &error))
      << error;
  EXPECT_EQ(gif.version, "GIF89a");
  EXPECT_EQ(gif.width, 320);
  EXPECT_EQ(gif.height, 200);
  EXPECT_EQ(gif.globalColours, Expanded(colours));
  EXPECT_EQ(gif.loopCount, 0);  // forever
  // The loop below indexes gif.frames by k, so a wrong count has to end the test here.
  ASSERT_EQ(gif.frames.size(), frames.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE(k);
    const auto& frame = gif.frames[k];
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 200);
    EXPECT_EQ(frame.delay, 2);
    EXPECT_FALSE(frame.hasTransparency);
    EXPECT_FALSE(frame.interlaced);
    EXPECT_TRUE(frame.localColours.empty());
    EXPECT_EQ(frame.indices, frames[k]);
  }
}

// Each output pixel is traced back to its source by integer division: at scale 2, output (5, 3)
// comes from (2, 1), which is index 322.
TEST(GifEncoder, ScaleKMakesEveryPixelAKByKSquare) {
  const std::vector<uint8_t> pixels = Pixels(3);
  for (int scale = 1; scale <= encode::kGifMaxScale; ++scale) {
    SCOPED_TRACE(scale);
    Gif gif;
    std::string error;
    ASSERT_TRUE(testing_support::ReadGif(Encode(scale, {pixels}, {Colours(0)}), &gif, &error)) << error;
    ASSERT_EQ(gif.frames.size(), 1u);
    const auto& frame = gif.frames[0];
    EXPECT_EQ(gif.width, 320 * scale);
    EXPECT_EQ(gif.height, 200 * scale);
    // With these sizes x / scale and y / scale stay at most 319 and 199, inside `pixels`; a
    // mismatch must stop the test before the loop.
    ASSERT_EQ(frame.width, 320 * scale);
    ASSERT_EQ(frame.height, 200 * scale);
    // Mismatches are counted, so a damaged picture gives one failure and not one per pixel.
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        wrong += frame.indices[size_t(y * frame.width + x)] != pixels[size_t(y / scale * 320 + x / scale)];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The third frame differs in colours from the one before it but equals the first, and must carry
// no table: what counts is the difference from the global table, not from the preceding frame.
TEST(GifEncoder, AFrameWhoseColoursChangedCarriesItsOwnTable) {
  const encode::ColourTable first = Colours(1), changed = Colours(2);
  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(
      Encode(1, {Pixels(0), Pixels(1), Pixels(2)}, {first, changed, first}), &gif, &error))
      << error;
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.globalColours, Expanded(first));
  EXPECT_TRUE(gif.frames[0].localColours.empty());
  EXPECT_EQ(gif.frames[1].localColours, Expanded(changed));
  EXPECT_TRUE(gif.frames[2].localColours.empty());
  const auto rgb = gif.Rgb(gif.frames[1]);
  const auto pixels = Pixels(1);
  const auto expanded = Expanded(changed);
  // 997 is three rows and 37 pixels, so the 65 samples fall in shifting columns.
  for (size_t i = 0; i < pixels.size(); i += 997) EXPECT_EQ(rgb[i], expanded[pixels[i]]) << i;
}

// Pictures of another size than the display's (tunnel-compare's strip of
// five frames): an odd width, so that a row's end is no multiple of anything.
TEST(GifEncoder, FramesOfAnySize) {
  const int width = 1613, height = 3, scale = 2;
  std::vector<uint8_t> pixels(size_t(width) * height);
  // The pixel one row down differs by 1613 * 7 + 1 = 11292, which is 28 modulo 256, so rows read
  // at a wrong stride do not match.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / width);
  encode::GifEncoder encoder(width, height, scale);
  ASSERT_TRUE(encoder.AddFrame(pixels.data(), Colours(3)));
  std::vector<uint8_t> file(encoder.Bytes().begin(), encoder.Bytes().end());
  ASSERT_TRUE(encoder.End());
  file.insert(file.end(), encoder.Bytes().begin(), encoder.Bytes().end());

  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(file, &gif, &error)) << error;
  EXPECT_EQ(gif.width, width * scale);
  EXPECT_EQ(gif.height, height * scale);
  ASSERT_EQ(gif.frames.size(), 1u);
  const auto& indices = gif.frames[0].indices;
  // The size checks above only record a failure, so this one guards the indexing below: 3226 * 6 =
  // 19356 indices.
  ASSERT_EQ(indices.size(), size_t(width * scale) * size_t(height * scale));
  int wrong = 0;
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < width * scale; ++x) {
      wrong += indices[size_t(y) * size_t(width * scale) + size_t(x)] !=
               pixels[size_t(y / scale) * size_t(width) + size_t(x / scale)];
    }
  }
  EXPECT_EQ(wrong, 0);
}

// End must fail when no frame was added and leave Bytes empty, so that appending them, as Encode
// does, would add nothing.
TEST(GifEncoder, NoFileWithoutAFrame) {
  encode::GifEncoder encoder(encode::kFrameWidth, encode::kFrameHeight, 1);
  EXPECT_FALSE(encoder.End());
  EXPECT_TRUE(encoder.Bytes().empty());
}

}  // namespace
