// The run-length decoder from memory: what each kind of byte writes, and that
// where the chunk boundaries fall never changes the result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "pcx/decode.h"
#include "pcx_test_support.h"

namespace {

using pcx_test::Bytes;
using pcx_test::Destination;

constexpr uint8_t kFill = 0x5A;  // what the destination holds before a decode

struct Decoded {
  Bytes bytes;
  pcx::DecoderState state;
};

Decoded Decode(const Bytes& stream, size_t chunkBytes) {
  Destination destination(kFill);
  const pcx::DecoderState state = pcx::DecodeStream(stream, chunkBytes, destination.seg());
  return {destination.bytes, state};
}

Bytes Repeat(uint8_t value, size_t n) { return Bytes(n, value); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Expected destination: the fill with `written` laid down from offset 0,
// wrapping at the buffer's end as the decoder must.
Bytes Expected(const Bytes& written) {
  Bytes out(kSegBytes, kFill);
  for (size_t k = 0; k < written.size(); ++k) out[k % kSegBytes] = written[k];
  return out;
}

struct Case {
  const char* name;
  Bytes stream;
  Bytes written;  // the decoded bytes in stream order
  bool runPending = false;
  uint8_t runCount = 0;
};

Bytes Pattern(size_t n) {
  Bytes out(n);
  for (size_t k = 0; k < n; ++k) out[k] = uint8_t(k * 13 % 192);  // all below C0h
  return out;
}

Bytes Image256() {
  Bytes pixels(kSegBytes);
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = uint8_t((k / 256) ^ (k % 256 / 40));
  return pixels;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Literals", {0x00, 0x01, 0xBF}, {0x00, 0x01, 0xBF}},
      {"Run", {0xC3, 0x07}, {0x07, 0x07, 0x07}},
      {"LongestRun", {0xFF, 0x09}, Repeat(0x09, 63)},
      {"CountZeroStillConsumesItsValue", {0xC0, 0x07, 0x01}, {0x01}},
      {"HighValuesAsRunsOfOne", {0xC1, 0xFF, 0xC1, 0xC0}, {0xFF, 0xC0}},
      {"MarkerIsTheValueOfARun", {0xC2, 0xC5, 0x01}, {0xC5, 0xC5, 0x01}},
      {"MarkerAsLastByteWritesNothing", {0x01, 0xC5}, {0x01}, true, 5},
      {"ZeroMarkerAsLastByteWritesNothing", {0x01, 0xC0}, {0x01}, true, 0},
      // 9999 literals put each marker at the last byte of a 10000-byte chunk.
      {"MarkerEndingA10000ByteChunk", Join({Repeat(0x10, 9999), {0xC4, 0x33, 0x01}}),
       Join({Repeat(0x10, 9999), Repeat(0x33, 4), {0x01}})},
      {"ZeroMarkerEndingA10000ByteChunk", Join({Repeat(0x10, 9999), {0xC0, 0x33, 0x01}}),
       Join({Repeat(0x10, 9999), {0x01}})},
      // A run that starts 3 bytes before the buffer's end continues at offset 0.
      {"RunCrossingTheBufferEnd", Join({Pattern(65533), {0xC5, 0x22}}),
       Join({Pattern(65533), Repeat(0x22, 5)})},
      {"LongerThanTheBufferWraps", Pattern(70000), Pattern(70000)},
      {"Image256x256FillsTheBuffer", pcx_test::Encode(Image256()), Image256()},
      {"Empty", {}, {}},
  };
  return cases;
}

constexpr size_t kWhole = 0;  // one chunk holding the whole stream
const size_t kChunkSizes[] = {1, 2, 3, 9999, 10000, 10001, kWhole};

class DecodeCase : public testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(DecodeCase, WritesTheStreamInOrderWhateverTheChunks) {
  const Case& c = Cases()[std::get<0>(GetParam())];
  const size_t chunk = std::get<1>(GetParam());
  const Decoded got = Decode(c.stream, chunk == kWhole ? c.stream.size() : chunk);
  EXPECT_TRUE(got.bytes == Expected(c.written));
  EXPECT_EQ(got.state.offset, uint16_t(c.written.size()));
  EXPECT_EQ(got.state.runPending, c.runPending);
  if (c.runPending) {
    EXPECT_EQ(got.state.runCount, c.runCount);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pcx, DecodeCase,
    testing::Combine(testing::Range<size_t>(0, Cases().size()), testing::ValuesIn(kChunkSizes)),
    [](const auto& info) {
      const size_t chunk = std::get<1>(info.param);
      return std::string(Cases()[std::get<0>(info.param)].name) + "_Chunk" +
             (chunk == kWhole ? std::string("Whole") : std::to_string(chunk));
    });

// Arbitrary bytes, markers everywhere: every chunking gives the one-pass result.
TEST(PcxDecode, RandomStreamsDecodeTheSameInAnyChunks) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const Bytes stream = pcx_test::RandomBytes(25000 + seed * 1000, seed);
    const Decoded whole = Decode(stream, stream.size());
    for (size_t chunk : kChunkSizes) {
      if (chunk == kWhole) continue;
      const Decoded got = Decode(stream, chunk);
      EXPECT_TRUE(got.bytes == whole.bytes) << "seed " << seed << ", chunk " << chunk;
      EXPECT_EQ(got.state.offset, whole.state.offset) << "seed " << seed << ", chunk " << chunk;
    }
  }
}

// An empty chunk leaves a pending run pending; its value comes with the next.
TEST(PcxDecode, PendingRunSurvivesAnEmptyChunk) {
  Destination destination(kFill);
  pcx::DecoderState state;
  const Bytes marker = {0xC3}, nothing, value = {0x44};
  pcx::DecodeChunk(marker, state, destination.seg());
  pcx::DecodeChunk(nothing, state, destination.seg());
  EXPECT_TRUE(state.runPending);
  pcx::DecodeChunk(value, state, destination.seg());
  EXPECT_FALSE(state.runPending);
  EXPECT_EQ(state.offset, 3);
  EXPECT_TRUE(destination.bytes == Expected({0x44, 0x44, 0x44}));
}

}  // namespace
