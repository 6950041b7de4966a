// Loading texture files from disk: where the pixel data and the palette are
// taken from, files too short to hold them, names that are not regular files,
// and PCX files written by common image tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>


#include "pcx/load.h"
#include "pcx/pcx.h"
#include "pcx_test_support.h"
#include "platform/machine.h"
#include "tests/process.h"

namespace {

using pcx_test::Bytes;
using pcx_test::Destination;
using pcx_test::PcxFile;

constexpr uint8_t kFill = 0x5A;

// The Palette as a load must leave it when the file's last 768 bytes are `raw`.
PaletteTable Scaled(const Bytes& raw) {
  PaletteTable out;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = {uint8_t(raw[3 * i] >> 2), uint8_t(raw[3 * i + 1] >> 2), uint8_t(raw[3 * i + 2] >> 2)};
  }
  return out;
}

Bytes LastBytes(const Bytes& bytes, size_t n) { return Bytes(bytes.end() - long(n), bytes.end()); }

// A Palette no load writes, so a load that skipped the palette shows.
PaletteTable Sentinel() {
  PaletteTable out;
  out.fill(PaletteEntry{0x7F, 0x7F, 0x7F});
  return out;
}

Bytes Expected(const Bytes& written) {
  Bytes out(kSegBytes, kFill);
  for (size_t k = 0; k < written.size(); ++k) out[k % kSegBytes] = written[k];
  return out;
}

Bytes Join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes Pattern(size_t n) {
  Bytes out(n);
  for (size_t k = 0; k < n; ++k) out[k] = uint8_t(k * 13 % 192);
  return out;
}

Bytes Image(size_t width, size_t height) {
  Bytes pixels(width * height);
  for (size_t k = 0; k < pixels.size(); ++k) {
    pixels[k] = uint8_t((k / width) * 3 ^ (k % width / 7) * 29);  // high values and runs
  }
  return pixels;
}

class Load : public pcx_test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    pcx::Palette = Sentinel();
  }
  // Writes `file` as texmap.pcx and loads it into a fresh destination.
  Bytes LoadFile(const Bytes& file, size_t chunkBytes = pcx::kReadBufferBytes) {
    pcx_test::WriteFile(Path("texmap.pcx"), file);
    Destination destination(kFill);
    EXPECT_EQ(pcx::LoadPcxInChunks(Path("texmap.pcx"), destination.seg(), chunkBytes), std::nullopt);
    return destination.bytes;
  }
};

constexpr size_t kWhole = 1 << 20;  // one chunk holds any file of these tests
const size_t kChunkSizes[] = {1, 2, 3, 9999, 10000, 10001, kWhole};

std::string ChunkName(size_t chunk) {
  return chunk == kWhole ? std::string("Whole") : std::to_string(chunk);
}

// Pixel data between the header and the palette marker, decoded in stream order.
struct PixelCase {
  const char* name;
  Bytes pixelData;
  Bytes written;
};

const std::vector<PixelCase>& PixelCases() {
  static const std::vector<PixelCase> cases = {
      {"NoPixelData", {}, {}},  // an 897-byte file
      {"OnePixel", {0x21}, {0x21}},
      // Its value byte would be the palette marker, which is not pixel data.
      {"MarkerAsLastPixelByte", {0x01, 0x02, 0xC5}, {0x01, 0x02}},
      // File byte 10127 ends the first 10000-byte chunk.
      {"MarkerEndingTheFirstChunk", Join(Bytes(9999, 0x10), {0xC4, 0x33, 0x01}),
       Join(Bytes(9999, 0x10), {0x33, 0x33, 0x33, 0x33, 0x01})},
      {"ZeroMarkerEndingTheFirstChunk", Join(Bytes(9999, 0x10), {0xC0, 0x33, 0x01}),
       Join(Bytes(9999, 0x10), {0x01})},
      {"LongerThanTheBufferWraps", Pattern(70000), Pattern(70000)},
      {"Image256x256", pcx_test::Encode(Image(256, 256)), Image(256, 256)},
      // Image rows drift across the 256-byte texture rows; rows 250 to 255 keep
      // what they held.
      {"Image320x200InStreamOrder", pcx_test::Encode(Image(320, 200)), Image(320, 200)},
  };
  return cases;
}

class LoadPixels : public Load, public testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(LoadPixels, DecodesTheDataBetweenHeaderAndPaletteMarker) {
  const PixelCase& c = PixelCases()[std::get<0>(GetParam())];
  const Bytes got = LoadFile(PcxFile(c.pixelData), std::get<1>(GetParam()));
  EXPECT_TRUE(got == Expected(c.written));
  EXPECT_TRUE(pcx::Palette == Scaled(pcx_test::TestPalette()));
}

INSTANTIATE_TEST_SUITE_P(Pcx, LoadPixels,
                         testing::Combine(testing::Range<size_t>(0, PixelCases().size()),
                                          testing::ValuesIn(kChunkSizes)),
                         [](const auto& info) {
                           return std::string(PixelCases()[std::get<0>(info.param)].name) +
                                  "_Chunk" + ChunkName(std::get<1>(info.param));
                         });

// 769 to 897 bytes: no pixel data; the palette is the file's last 768 bytes,
// even where they overlap the header.
class LoadSmallFile : public Load,
                      public testing::WithParamInterface<std::tuple<size_t, size_t>> {};

TEST_P(LoadSmallFile, LoadsThePaletteAndLeavesTheDestination) {
  const Bytes file = pcx_test::RandomBytes(std::get<0>(GetParam()), 7);
  EXPECT_TRUE(LoadFile(file, std::get<1>(GetParam())) == Bytes(kSegBytes, kFill));
  EXPECT_TRUE(pcx::Palette == Scaled(LastBytes(file, 768)));
}

INSTANTIATE_TEST_SUITE_P(Pcx, LoadSmallFile,
                         testing::Combine(testing::Values(769, 770, 895, 896, 897),
                                          testing::ValuesIn(kChunkSizes)),
                         [](const auto& info) {
                           return "Bytes" + std::to_string(std::get<0>(info.param)) + "_Chunk" +
                                  ChunkName(std::get<1>(info.param));
                         });

// Under 128 bytes the header comes back short; under 769 there is no room for
// the palette marker and palette.
struct ShortFile {
  size_t size;
  const char* line;
  const char* reason;
};

class LoadShortFile : public Load, public testing::WithParamInterface<ShortFile> {};

TEST_P(LoadShortFile, StopsWithTheShortReadError) {
  const ShortFile& c = GetParam();
  pcx_test::WriteFile(Path("texmap.pcx"), pcx_test::RandomBytes(c.size, 3));
  const std::string name = Path("texmap.pcx");
  pcx_test::ExpectFatal(
      [&] {
        Destination destination;
        pcx_test::LoadOrFail(name, destination.seg());
      },
      100, c.line, c.reason, Path("stdout.txt"));
}

constexpr char kHeaderLine[] = "Runtime error 100 at 0002:0004.";
constexpr char kMarkerLine[] = "Runtime error 100 at 0002:0008.";

INSTANTIATE_TEST_SUITE_P(
    Pcx, LoadShortFile,
    testing::Values(
        ShortFile{0, kHeaderLine, "texmap.pcx: the header is cut short \\(0 of 128 bytes\\)"},
        ShortFile{127, kHeaderLine, "the header is cut short \\(127 of 128"},
        ShortFile{128, kMarkerLine, "too short to hold a palette \\(128 bytes\\)"},
        ShortFile{767, kMarkerLine, "too short to hold a palette \\(767 bytes\\)"},
        ShortFile{768, kMarkerLine, "too short to hold a palette \\(768 bytes\\)"}),
    [](const auto& info) { return "Bytes" + std::to_string(info.param.size); });

TEST_F(Load, HeaderBytesDoNotMatter) {
  const Bytes data = pcx_test::Encode(Image(256, 256));
  const Bytes zeros(pcx_test::kHeaderBytes, 0);
  const Bytes expected = LoadFile(PcxFile(data, pcx_test::TestPalette(), zeros));
  // Random bytes, and a header claiming 24-bit colour, 2 × 2 pixels, no encoding.
  Bytes lying = zeros;
  lying[0] = 0x0A, lying[2] = 0, lying[3] = 24, lying[8] = 1, lying[10] = 1, lying[65] = 3;
  for (const Bytes& header : {pcx_test::RandomBytes(pcx_test::kHeaderBytes, 11), lying}) {
    pcx::Palette = Sentinel();
    EXPECT_TRUE(LoadFile(PcxFile(data, pcx_test::TestPalette(), header)) == expected);
    EXPECT_TRUE(pcx::Palette == Scaled(pcx_test::TestPalette()));
  }
}

// A load that ended inside a run, and at a different offset, leaves nothing
// behind for the next one.
TEST_F(Load, NothingCarriesOverFromTheLoadBefore) {
  for (size_t chunk : kChunkSizes) {
    LoadFile(PcxFile({0x01, 0x02, 0x03, 0xC5}), chunk);
    EXPECT_TRUE(LoadFile(PcxFile({0x07, 0x08}), chunk) == Expected({0x07, 0x08})) << chunk;
  }
}

// Names that cannot be a texture: nothing changes, and the flight goes on.
class LoadMissing : public Load, public testing::WithParamInterface<const char*> {
 protected:
  std::string Prepare() {
    const std::string kind = GetParam();
    const std::string name = Path("texmap.pcx");
    if (kind == "Directory") std::filesystem::create_directory(name);
    if (kind == "Fifo") fifo_ = testing_support::MakeFifo(name);
    return kind == "EmptyName" ? std::string() : name;
  }
  bool fifo_ = false;
};

TEST_P(LoadMissing, ChangesNothing) {
  const std::string name = Prepare();
  if (GetParam() == std::string("Fifo") && !fifo_) GTEST_SKIP() << "this system has no FIFOs on disk";
  const uint32_t colourVersion = platform::Display().colourVersion;
  Destination destination(kFill);

  // A FIFO with no writer must not hold the load up; if it does, a writer
  // opened here releases it so that the test fails instead of hanging.
  testing::internal::CaptureStderr();
  auto done = std::async(std::launch::async, [&] { return pcx::LoadPcx(name, destination.seg()); });
  if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the load waited on " << name;
    std::ofstream release(name);
  }
  done.wait();
  const std::string hint = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(destination.bytes == Bytes(kSegBytes, kFill));
  EXPECT_TRUE(pcx::Palette == Sentinel());
  EXPECT_EQ(platform::Display().colourVersion, colourVersion);  // no colour was written
  EXPECT_NE(hint.find("flying with a black palette"), std::string::npos) << hint;
  EXPECT_EQ(std::count(hint.begin(), hint.end(), '\n'), 1) << hint;
}

INSTANTIATE_TEST_SUITE_P(Pcx, LoadMissing,
                         testing::Values("Absent", "EmptyName", "Directory", "Fifo"));

TEST_F(Load, MissingFileHintNamesTheFile) {
  testing::internal::CaptureStderr();
  Destination destination;
  EXPECT_EQ(pcx::LoadPcx("texmap.pcx.absent-from-here", destination.seg()), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tunnel: texmap.pcx.absent-from-here not found in the current directory; "
            "flying with a black palette\n");
}

// Over 2 GiB the palette marker's position no longer fits 31 bits; the data
// must still end there. The pixel data is a hole of zeros but for its last
// four bytes.
TEST_F(Load, FileOver2GiB) {
  const int64_t pixelBytes = (int64_t(1) << 31) + 5000;
  const std::string name = Path("texmap.pcx");
  {
    std::ofstream file(name, std::ios::binary);
    file.seekp(std::streamoff(pcx_test::kHeaderBytes + pixelBytes - 4));
    const Bytes tail = PcxFile({0x11, 0x22, 0xC2, 0x33}, pcx_test::TestPalette(), {});
    file.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
  }
  ASSERT_EQ(std::filesystem::file_size(name), 128 + pixelBytes + 769);
  Destination destination(kFill);
  ASSERT_EQ(pcx::LoadPcx(name, destination.seg()), std::nullopt);
  // Decoded byte k lands at k mod 65536; the last four bytes decode to 4 pixels.
  const uint16_t last = uint16_t(pixelBytes - 4);
  Bytes expected(kSegBytes, 0);
  expected[last] = 0x11;
  expected[uint16_t(last + 1)] = 0x22;
  expected[uint16_t(last + 2)] = 0x33;
  expected[uint16_t(last + 3)] = 0x33;
  EXPECT_TRUE(destination.bytes == expected);
  EXPECT_TRUE(pcx::Palette == Scaled(pcx_test::TestPalette()));
}

// PCX files written by netpbm and ImageMagick from one 64 × 48 picture
// (tests/fixtures/make_pcx_fixtures.sh): each decoded index must name the
// source pixel's colour in the loaded palette, in stream order.
class LoadToolFixture : public testing::TestWithParam<const char*> {};

TEST_P(LoadToolFixture, IndicesNameTheSourceColours) {
  const std::string fixtures = TUNNEL_SOURCE_DIR "/tests/fixtures/";
  const Bytes source = pcx_test::ReadFile(fixtures + "pcx_source_64x48.ppm");
  const std::string ppmHeader = "P6\n64 48\n255\n";
  ASSERT_EQ(std::string(source.begin(), source.begin() + long(ppmHeader.size())), ppmHeader);
  const uint8_t* rgb = source.data() + ppmHeader.size();
  constexpr size_t kPixels = 64 * 48;
  ASSERT_EQ(source.size(), ppmHeader.size() + 3 * kPixels);

  pcx::Palette = Sentinel();
  Destination destination(kFill);
  ASSERT_EQ(pcx::LoadPcx(fixtures + GetParam(), destination.seg()), std::nullopt);
  for (size_t k = 0; k < kPixels; ++k) {
    const PaletteEntry want{uint8_t(rgb[3 * k] >> 2), uint8_t(rgb[3 * k + 1] >> 2),
                            uint8_t(rgb[3 * k + 2] >> 2)};
    ASSERT_EQ(pcx::Palette[destination.bytes[k]], want) << "pixel " << k;
  }
  EXPECT_TRUE(std::all_of(destination.bytes.begin() + kPixels, destination.bytes.end(),
                          [](uint8_t b) { return b == kFill; }));
}

INSTANTIATE_TEST_SUITE_P(Pcx, LoadToolFixture,
                         testing::Values("pcx_ppmtopcx_64x48.pcx", "pcx_imagemagick_64x48.pcx"),
                         [](const auto& info) {
                           return std::string(info.param).find("ppm") != std::string::npos
                                      ? "Netpbm"
                                      : "ImageMagick";
                         });

TEST(PcxPalette, ApplyPaletteProgramsEveryEntryInOrder) {
  for (int i = 0; i < 256; ++i) {
    pcx::Palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)};
  }
  pcx::ApplyPalette();
  for (int i = 0; i < 256; ++i) {
    const auto& c = platform::Display().colours[i];
    EXPECT_EQ(c.r, i & 63);
    EXPECT_EQ(c.g, (255 - i) & 63);
    EXPECT_EQ(c.b, (i * 5) & 63);
  }
}

}  // namespace
