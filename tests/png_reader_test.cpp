// The PNG reader stops once the picture is complete: what follows its rows
// in the compressed data (more data, a file that ends there, a stream that
// never ends) is never read, so a picture followed by gigabytes of
// compressed zeros costs no more than the picture. Chunks that are not the
// picture are passed over unread however many and however long they say
// they are; a damaged critical chunk, a row too wide and too much pixel
// data are refused with the limit named.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/png_file.h"
#include "tests/scratch.h"
#include "texture/png_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWidth = 37, kHeight = 23;  // odd: the last row is in neither of the last two passes

uint8_t Sample(uint32_t x, uint32_t y, int channel) { return uint8_t(x * 7 + y * 13 + channel * 85); }

void Put32(Bytes* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

void Chunk(Bytes* png, const char* type, const Bytes& data) {
  Put32(png, uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png->insert(png->end(), body.begin(), body.end());
  Put32(png, testing_support::ChunkCrc(body.data(), body.size()));
}

// The picture's filtered rows (filter 0), pass by pass when interlaced.
Bytes Rows(bool interlaced) {
  Bytes rows;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const uint32_t columns = interlaced ? PNG_PASS_COLS(kWidth, pass) : kWidth;
    const uint32_t lines = interlaced ? PNG_PASS_ROWS(kHeight, pass) : kHeight;
    if (columns == 0) continue;
    for (uint32_t r = 0; r < lines; ++r) {
      rows.push_back(0);
      for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t x = interlaced ? PNG_COL_FROM_PASS_COL(c, pass) : c;
        const uint32_t y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
        for (int channel = 0; channel < 3; ++channel) rows.push_back(Sample(x, y, channel));
      }
    }
  }
  return rows;
}

// A zlib stream of stored blocks holding `data`, then `extra` zero bytes;
// ended (final block and checksum) only when `ended`.
Bytes Stored(const Bytes& data, size_t extra, bool ended) {
  Bytes all = data;
  all.resize(data.size() + extra, 0);
  Bytes stream{0x78, 0x01};
  for (size_t at = 0; at < all.size() || at == 0;) {
    const size_t size = std::min<size_t>(65535, all.size() - at);
    const bool last = ended && at + size == all.size();
    stream.push_back(last ? 1 : 0);
    stream.push_back(uint8_t(size)), stream.push_back(uint8_t(size >> 8));
    stream.push_back(uint8_t(~size)), stream.push_back(uint8_t(~size >> 8));
    stream.insert(stream.end(), all.begin() + long(at), all.begin() + long(at + size));
    at += size;
    if (size == 0) break;
  }
  if (ended) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : all) a = (a + byte) % 65521, b = (b + a) % 65521;
    Put32(&stream, b << 16 | a);
  }
  return stream;
}

Bytes Png(bool interlaced, const Bytes& stream, bool withEnd) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(&header, kWidth);
  Put32(&header, kHeight);
  header.insert(header.end(), {8, 2, 0, 0, uint8_t(interlaced ? 1 : 0)});  // 8-bit RGB
  Chunk(&png, "IHDR", header);
  for (size_t at = 0; at < stream.size(); at += 8192) {
    Chunk(&png, "IDAT", Bytes(stream.begin() + long(at), stream.begin() + long(std::min(stream.size(), at + 8192))));
  }
  if (withEnd) Chunk(&png, "IEND", {});
  return png;
}

TEST(PngReader, StopsOnceThePictureIsComplete) {
  const struct {
    const char* name;
    size_t extra;     // zero bytes in the stream after the picture's rows
    bool ended;       // the stream ends
    bool withEnd;     // the file has its IEND chunk
    bool cutAfterPicture;  // the file ends inside the data after the picture
  } cases[] = {
      {"a plain picture", 0, true, true, false},
      {"data after the picture", 400000, true, true, false},
      {"a stream that never ends", 400000, false, true, false},
      {"a file that ends after the picture", 400000, false, false, true},
  };
  const testing_support::Scratch scratch;
  const std::string path = (scratch.dir / "picture.png").string();
  for (bool interlaced : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
      const Bytes rows = Rows(interlaced);
      Bytes png = Png(interlaced, Stored(rows, c.extra, c.ended), c.withEnd);
      if (c.cutAfterPicture) png.erase(png.end() - long(c.extra / 2), png.end());
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
      texture::RgbImage image;
      std::string error;
      ASSERT_TRUE(texture::ReadPng(path, &image, &error)) << error;
      ASSERT_EQ(image.width, int(kWidth));
      ASSERT_EQ(image.height, int(kHeight));
      int wrong = 0;
      for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
          for (int channel = 0; channel < 3; ++channel) {
            wrong += image.rgb[3 * (y * kWidth + x) + size_t(channel)] != Sample(x, y, channel);
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "samples differ from the picture's";
    }
  }
  // Cut inside the picture itself: an error, as before.
  const Bytes png = Png(false, Stored(Rows(false), 0, true), true);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size() / 2));
  texture::RgbImage image;
  std::string error;
  EXPECT_FALSE(texture::ReadPng(path, &image, &error));
  EXPECT_NE(error.find("the file ends before the picture does"), std::string::npos) << error;
  std::filesystem::remove(path);
}

Bytes Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
  Bytes header;
  Put32(&header, width);
  Put32(&header, height);
  header.insert(header.end(), {depth, colourType, 0, 0, 0});
  return header;
}

// A chunk as its first bytes only: a length it does not have, then the
// file ends.
void Declared(Bytes* png, const char* type, uint32_t length) {
  Put32(png, length);
  png->insert(png->end(), type, type + 4);
  png->resize(png->size() + 16, 0);
}

Bytes Deflated(const Bytes& data) {
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// `count` text chunks whose text inflates to 8 MB each.
Bytes TextBomb(const char* type, int count) {
  const Bytes text = Deflated(Bytes(8 << 20, 'a'));
  Bytes chunks;
  for (int i = 0; i < count; ++i) {
    // A keyword, then iTXt's flag (compressed), method and no language or
    // translated keyword, or zTXt's method.
    Bytes data = std::string(type) == "iTXt" ? Bytes{'k', 0, 1, 0, 0, 0} : Bytes{'k', 0, 0};
    data.insert(data.end(), text.begin(), text.end());
    Chunk(&chunks, type, data);
  }
  return chunks;
}

TEST(PngReader, PassesOverWhatIsNotThePictureAndRefusesDamage) {
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes rows = Deflated(Rows(false));
  const auto file = [&](const Bytes& before, const Bytes& header = {}) {
    Bytes png = signature;
    Chunk(&png, "IHDR", header.empty() ? Header(kWidth, kHeight, 8, 2) : header);
    png.insert(png.end(), before.begin(), before.end());
    Chunk(&png, "IDAT", rows);
    Chunk(&png, "IEND", {});
    return png;
  };
  const auto declared = [&](const char* type) {
    Bytes png = signature;
    Chunk(&png, "IHDR", Header(kWidth, kHeight, 8, 2));
    Declared(&png, type, 0x7FFFFFF0);
    return png;
  };
  // The CRC of the chunk that starts at byte `at` (its length first) made wrong.
  const auto damaged = [](Bytes png, size_t at) {
    const size_t length = size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    png[at + 8 + length] ^= 0x40;
    return png;
  };
  Bytes text;
  Chunk(&text, "tEXt", Bytes{'k', 0, 'v'});
  const size_t ihdrAt = 8, idatAt = 8 + 25;  // after the signature and the 13-byte IHDR
  const struct {
    const char* name;
    Bytes png;
    const char* error;  // in the reason given; none when the picture is read
  } cases[] = {
      {"60 zTXt chunks, 8 MB each inflated", file(TextBomb("zTXt", 60)), nullptr},
      {"60 iTXt chunks, 8 MB each inflated", file(TextBomb("iTXt", 60)), nullptr},
      {"a 2 GB iTXt chunk, declared", declared("iTXt"), "the file ends before the picture does"},
      {"a 2 GB zTXt chunk, declared", declared("zTXt"), "the file ends before the picture does"},
      {"a 2 GB tEXt chunk, declared", declared("tEXt"), "the file ends before the picture does"},
      {"a 2 GB pCAL chunk, declared", declared("pCAL"), "the file ends before the picture does"},
      {"a 2 GB sCAL chunk, declared", declared("sCAL"), "the file ends before the picture does"},
      {"a 2 GB sPLT chunk, declared", declared("sPLT"), "the file ends before the picture does"},
      {"a 2 GB iCCP chunk, declared", declared("iCCP"), "the file ends before the picture does"},
      {"a damaged text chunk", damaged(file(text), idatAt), nullptr},
      {"a damaged IDAT chunk", damaged(file({}), idatAt),
       "the IDAT chunk is damaged (its CRC does not match)"},
      {"a damaged IHDR chunk", damaged(file({}), ihdrAt), "CRC error"},
      {"a row too wide", file({}, Header(70000, 1, 8, 2)),
       "the picture is too wide (more than 65536 pixels a row are not read)"},
      {"too much pixel data", file({}, Header(8192, 8192, 16, 6)),
       "the picture is too large (8192 x 8192 pixels of 64 bits; at most 256 MB of pixel data are read)"},
  };
  const testing_support::Scratch scratch;
  const std::string path = (scratch.dir / "picture.png").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.png.data()), long(c.png.size()));
    texture::RgbImage image;
    std::string error;
    const bool read = texture::ReadPng(path, &image, &error);
    if (!c.error) {
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(image.width, int(kWidth));
      EXPECT_EQ(image.rgb[3 * (5 * kWidth + 7) + 1], Sample(7, 5, 1));
    } else {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

}  // namespace
