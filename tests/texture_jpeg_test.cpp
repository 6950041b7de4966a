// JPEG pictures as textures: read as an independent decoder (ImageMagick)
// reads them, refused when cut short or too large, and converted by
// tunnel-texture and --texture exactly as the same pixels in a PNG are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/texture_test_support.h"
#include "texture/jpeg_reader.h"

namespace {

using namespace texture_test;
using testing_support::RunProcess;

// A 96 × 64 picture with smooth colours and some detail.
void WriteSource(const fs::path& path) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 64; ++y) {
    // The ranges just fit a byte: red runs from 0 at x = 0 to 255 at x = 95, and blue falls from
    // 255 to 3 at y = 63. Green wraps at 253, which gives the sharp detail among the smooth
    // colours.
    for (int x = 0; x < 96; ++x) {
      rgb.push_back(uint8_t(x * 255 / 95));
      rgb.push_back(uint8_t((x * y) % 253));
      rgb.push_back(uint8_t(255 - y * 4));
    }
  }
  WritePng(path, RgbPicture(96, 64, rgb));
}

// Where each marker segment of a JPEG file starts, in order, up to its
// end (EOI); a scan's segment runs on through its entropy-coded data.
std::vector<size_t> Segments(const Bytes& jpeg) {
  std::vector<size_t> starts;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
    starts.push_back(at);
    const bool scan = jpeg[at + 1] == 0xDA;
    at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    while (scan && at + 1 < jpeg.size() &&
           !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7))) {
      ++at;
    }
  }
  starts.push_back(at);  // EOI
  return starts;
}

// A progressive JPEG whose last scan, with the Huffman tables just before
// it, is repeated `times` more times: each repeat is a pass over the
// picture's coefficients.
Bytes RepeatLastScan(const Bytes& jpeg, int times) {
  const std::vector<size_t> at = Segments(jpeg);
  size_t from = at.size() - 2;
  while (from > 0 && jpeg[at[from - 1] + 1] == 0xC4) --from;
  Bytes out(jpeg.begin(), jpeg.begin() + long(at.back()));
  for (int i = 0; i < times; ++i) {
    out.insert(out.end(), jpeg.begin() + long(at[from]), jpeg.begin() + long(at.back()));
  }
  out.insert(out.end(), jpeg.begin() + long(at.back()), jpeg.end());
  return out;
}

int Scans(const Bytes& jpeg) {
  const std::vector<size_t> at = Segments(jpeg);
  return int(std::count_if(at.begin(), at.end(), [&](size_t i) { return jpeg[i + 1] == 0xDA; }));
}

// The segment with `marker`'s start, or the file's size.
size_t SegmentAt(const Bytes& jpeg, uint8_t marker) {
  for (size_t at : Segments(jpeg)) {
    if (jpeg[at + 1] == marker) return at;
  }
  return jpeg.size();
}

TEST(JpegReader, ReadsAsAnIndependentDecoderDoes) {
  const Scratch scratch;
  const fs::path source = scratch.dir / "source.png";
  WriteSource(source);
  const struct {
    const char* name;
    std::vector<std::string> options;  // ImageMagick's, making the JPEG
    int tolerance;                     // per component: CMYK's conversion to RGB is the decoder's own
    bool withoutAdobe = false;         // the Adobe marker, which says how CMYK is stored, taken out
  } cases[] = {
      {"colour", {"-quality", "92"}, 0},
      {"progressive", {"-interlace", "JPEG"}, 0},
      {"grey", {"-colorspace", "Gray"}, 0},
      {"cmyk", {"-colorspace", "CMYK"}, 2},
      {"cmyk without Adobe's marker", {"-colorspace", "CMYK"}, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path jpeg = scratch.dir / (std::string(c.name) + ".jpg");
    const fs::path ppm = scratch.dir / (std::string(c.name) + ".ppm");
    std::vector<std::string> make{source.string()};
    make.insert(make.end(), c.options.begin(), c.options.end());
    make.push_back(jpeg.string());
    const std::string convert = FindTool("convert");
    if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed (apt-get install imagemagick)";
    make.insert(make.begin(), convert);
    ASSERT_EQ(RunProcess(make).exitCode, 0);
    if (c.withoutAdobe) {
      Bytes bytes = ReadBytes(jpeg);
      const size_t adobe = SegmentAt(bytes, 0xEE);
      ASSERT_LT(adobe, bytes.size());
      const size_t length = 2 + size_t(bytes[adobe + 2] << 8 | bytes[adobe + 3]);
      bytes.erase(bytes.begin() + long(adobe), bytes.begin() + long(adobe + length));
      WriteBytes(jpeg, bytes);
    }
    ASSERT_EQ(RunProcess({convert, jpeg.string(), "-colorspace", "sRGB", "-depth", "8",
                          "ppm:" + ppm.string()})
                  .exitCode,
              0);
    int width = 0, height = 0;
    const Bytes expected = ReadPpm(ppm, &width, &height);
    ASSERT_EQ(width, 96);
    ASSERT_EQ(height, 64);

    texture::RgbImage image;
    std::string error;
    ASSERT_TRUE(texture::ReadJpeg(jpeg.string(), &image, &error)) << error;
    ASSERT_EQ(image.width, 96);
    ASSERT_EQ(image.height, 64);
    ASSERT_EQ(image.rgb.size(), expected.size());
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      worst = std::max(worst, std::abs(int(image.rgb[i]) - int(expected[i])));
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

TEST(JpegReader, RefusesWhatItCannotReadWhole) {
  const Scratch scratch;
  const fs::path source = scratch.dir / "source.png";
  WriteSource(source);
  const std::string convert = FindTool("convert");
  if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed (apt-get install imagemagick)";
  ASSERT_EQ(RunProcess({convert, source.string(), (scratch.dir / "whole.jpg").string()}).exitCode, 0);
  const Bytes whole = ReadBytes(scratch.dir / "whole.jpg");
  Bytes huge = whole;  // the frame header's height and width (after FF C0 and 3 bytes) set to 65000
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xFD, huge[i + 6] = huge[i + 8] = 0xE8;
      break;
    }
  }
  // Progressive, grey and colour at full resolution (4:4:4).
  ASSERT_EQ(RunProcess({convert, source.string(), "-colorspace", "Gray", "-interlace", "JPEG",
                        (scratch.dir / "grey.jpg").string()})
                .exitCode,
            0);
  ASSERT_EQ(RunProcess({convert, source.string(), "-sampling-factor", "1x1", "-interlace", "JPEG",
                        (scratch.dir / "colour.jpg").string()})
                .exitCode,
            0);
  const Bytes grey = ReadBytes(scratch.dir / "grey.jpg");
  Bytes twelveBit = grey;  // the frame header's sample precision
  twelveBit[SegmentAt(grey, 0xC2) + 4] = 12;
  Bytes needsMemory = ReadBytes(scratch.dir / "colour.jpg");  // 8192 x 8192: 384 MB of coefficients
  const size_t frame = SegmentAt(needsMemory, 0xC2);
  ASSERT_LT(frame, needsMemory.size());
  needsMemory[frame + 5] = needsMemory[frame + 7] = 0x20, needsMemory[frame + 6] = needsMemory[frame + 8] = 0;
  const struct {
    const char* name;
    Bytes content;
    const char* reason;
  } cases[] = {
      {"101 scans", RepeatLastScan(grey, 101 - Scans(grey)), "the picture has more than 100 scans"},
      {"too many coefficients", needsMemory, "the picture needs more than 320 MB to decode"},
      {"12-bit samples", twelveBit, "a 12-bit JPEG is not read (only 8-bit samples are)"},
      {"cut", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)), "Premature end"},
      {"header only", Bytes(whole.begin(), whole.begin() + 4), ""},
      {"too large", huge, "too large"},
      {"text", Bytes{'t', 'e', 'x', 't'}, "Not a JPEG file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = scratch.dir / "picture.jpg";
    WriteBytes(path, c.content);
    texture::RgbImage image;
    std::string error;
    EXPECT_FALSE(texture::ReadJpeg(path.string(), &image, &error));
    EXPECT_TRUE(error.starts_with("cannot read " + path.string() + ": ")) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A hundred scans are read.
  const fs::path path = scratch.dir / "scans.jpg";
  const Bytes scans = RepeatLastScan(grey, 100 - Scans(grey));
  ASSERT_EQ(Scans(scans), 100);
  WriteBytes(path, scans);
  texture::RgbImage image;
  std::string error;
  EXPECT_TRUE(texture::ReadJpeg(path.string(), &image, &error)) << error;
}

// The same pixels as a JPEG and as a PNG (the JPEG decoded by ImageMagick)
// give the same texture, converted by tunnel-texture or flown through with
// --texture; a JPEG named .pcx is still a JPEG.
TEST(JpegTexture, ConvertsAsTheSamePixelsInAPng) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  WriteSource(dir / "source.png");
  const std::string convert = FindTool("convert");
  if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed (apt-get install imagemagick)";
  ASSERT_EQ(RunProcess({convert, (dir / "source.png").string(), (dir / "photo.jpg").string()}).exitCode, 0);
  // The PNG is made from the JPEG, not from source.png, so both inputs hold the pixels left after
  // JPEG's losses. The png24: prefix fixes the output as 8-bit RGB.
  ASSERT_EQ(RunProcess({convert, (dir / "photo.jpg").string(), "png24:" + (dir / "decoded.png").string()})
                .exitCode,
            0);
  fs::copy_file(dir / "photo.jpg", dir / "photo-named.pcx");
  const std::string tool = ToolPath("tunnel-texture");
  ASSERT_EQ(RunProcess({tool, (dir / "photo.jpg").string(), (dir / "from-jpeg.pcx").string()}).exitCode, 0);
  ASSERT_EQ(RunProcess({tool, (dir / "decoded.png").string(), (dir / "from-png.pcx").string()}).exitCode, 0);
  // Equal bytes mean the same palette and the same texels, not just a similar look.
  EXPECT_EQ(ReadBytes(dir / "from-jpeg.pcx"), ReadBytes(dir / "from-png.pcx"));

  std::vector<Bytes> shots;
  // The order matters below: shots[2], from the file already converted, is the reference for the
  // two JPEGs converted at start-up.
  for (const char* texture : {"photo.jpg", "photo-named.pcx", "from-png.pcx"}) {
    const fs::path shot = dir / (std::string(texture) + ".png");
    const auto result = RunProcess({testing_support::ProgramPath(4), "--display=none", "--frames=3",
                                    "--texture=" + (dir / texture).string(),
                                    "--screenshot=" + shot.string()});
    ASSERT_EQ(result.exitCode, 0) << texture << ": " << result.err;
    EXPECT_EQ(result.err, "") << texture;
    shots.push_back(ReadBytes(shot));
  }
  EXPECT_EQ(shots[0], shots[2]);
  EXPECT_EQ(shots[1], shots[2]);
}

// tunnel-texture refuses what is not a picture with a usage error and
// leaves the output alone.
TEST(JpegTexture, TheConverterRefusesWhatIsNotAPicture) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  Bytes pcx(900, 0);
  // The first byte, 10, is the only one that is not zero, so nothing else marks this content as a
  // PCX file.
  pcx[0] = 10;
  const struct {
    const char* name;
    Bytes content;
    const char* says;
  } cases[] = {
      {"empty", {}, "is not a PNG or JPEG picture"},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "is not a PNG or JPEG picture"},
      {"junk", {0x00, 0x13, 0xFE, 0x77, 0x42, 0x01, 0x02, 0x03, 0x04}, "is not a PNG or JPEG picture"},
      {"pcx", pcx, "is a PCX file already"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The inputs have no extension, so the converter can go only by their content.
    const fs::path input = dir / c.name;
    WriteBytes(input, c.content);
    // Written afresh for each case, so the check at the end speaks for this run alone.
    WriteBytes(dir / "out.pcx", Bytes{'o', 'l', 'd'});
    const auto result = RunProcess({ToolPath("tunnel-texture"), input.string(), (dir / "out.pcx").string()});
    // 2 is also the exit code for a wrong command line; a PNG that is cut short or corrupt gives 1
    // instead.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(input.string() + " " + c.says), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(dir / "out.pcx"), (Bytes{'o', 'l', 'd'}));
  }
}

}  // namespace
