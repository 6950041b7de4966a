// Texture/Read: the picture readers on hostile files, each beside the plain
// picture it is made from, so that the ratio says what the hostile part
// costs. Jpeg/Plain is an 8192 × 8192 grey progressive JPEG of three scans;
// Jpeg/Scans100 the same with its last scan repeated to a hundred (read),
// Jpeg/ScanBomb repeated to 16 MB, some 8,000 scans (refused at the
// hundred-and-first). Png/Plain is a 64 × 64 grey PNG; Png/TextBomb the same
// after 1,900 zTXt chunks that inflate to 8 MB each (15 MB of file, read as
// the plain one: the chunks are passed over).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "texture/picture_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A smooth grey picture, progressive: the DC, AC 1 to 62, then AC 63 alone,
// which is all zeros and so a scan of a few hundred bytes.
Bytes ProgressiveGrey(int side) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = info.image_height = JDIMENSION(side);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  static const jpeg_scan_info scans[] = {
      {1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 62, 0, 0}, {1, {0}, 63, 63, 0, 0}};
  info.scan_info = scans;
  info.num_scans = 3;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(side));
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < side; ++x) row[size_t(x)] = JSAMPLE((x + int(info.next_scanline)) / 64);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes jpeg(memory, memory + size);
  free(memory);
  return jpeg;
}

// `jpeg` with its last scan (the segment before EOI, which a library's
// encoder writes unstuffed of markers) and the Huffman table before it
// repeated until the file holds `scans` scans or `bytes` bytes.
Bytes RepeatLastScan(const Bytes& jpeg, int scans, size_t bytes) {
  size_t last = 0, table = 0, count = 0;
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF) continue;
    if (jpeg[i + 1] == 0xC4) table = i;
    if (jpeg[i + 1] == 0xDA) last = i, ++count;
  }
  const size_t from = table > 0 && table < last ? table : last, end = jpeg.size() - 2;
  Bytes out(jpeg.begin(), jpeg.begin() + long(end));
  for (int n = int(count); n < scans && out.size() + (end - from) < bytes; ++n) {
    out.insert(out.end(), jpeg.begin() + long(from), jpeg.begin() + long(end));
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

void Put32(Bytes* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

void Chunk(Bytes* png, const char* type, const Bytes& data) {
  Put32(png, uint32_t(data.size()));
  const size_t start = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  Put32(png, uint32_t(crc32(0, png->data() + start, uInt(png->size() - start))));
}

Bytes Deflated(const Bytes& data) {
  uLongf size = compressBound(uLong(data.size()));
  Bytes out(size);
  compress2(out.data(), &size, data.data(), uLong(data.size()), 9);
  out.resize(size);
  return out;
}

Bytes GreyPng(int textChunks) {
  constexpr int kSide = 64;
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(&header, kSide);
  Put32(&header, kSide);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  Chunk(&png, "IHDR", header);
  Bytes text{'k', 0, 0};
  const Bytes inflated = Deflated(Bytes(8 << 20, 'a'));
  text.insert(text.end(), inflated.begin(), inflated.end());
  for (int i = 0; i < textChunks; ++i) Chunk(&png, "zTXt", text);
  Bytes rows;
  for (int y = 0; y < kSide; ++y) {
    rows.push_back(0);
    for (int x = 0; x < kSide; ++x) rows.push_back(uint8_t(x * 4 + y));
  }
  Chunk(&png, "IDAT", Deflated(rows));
  Chunk(&png, "IEND", {});
  return png;
}

// The file written once into a folder of its own, removed at exit.
std::string FileOf(const std::string& name, const Bytes& bytes) {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "texture-read-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    return std::filesystem::path(pattern);
  }();
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  return path;
}

void Read(benchmark::State& state, const std::string& path, bool readable) {
  for (auto _ : state) {
    texture::RgbImage image;
    std::string error;
    if (texture::ReadPicture(path, &image, &error) != readable) {
      state.SkipWithError(readable ? error.c_str() : "a hostile file was read");
      break;
    }
  }
}

const Bytes& Jpeg() {
  static const Bytes jpeg = ProgressiveGrey(8192);
  return jpeg;
}

void JpegPlain(benchmark::State& state) { Read(state, FileOf("plain.jpg", Jpeg()), true); }
void JpegScans100(benchmark::State& state) {
  Read(state, FileOf("scans100.jpg", RepeatLastScan(Jpeg(), 100, 16 << 20)), true);
}
void JpegScanBomb(benchmark::State& state) {
  Read(state, FileOf("bomb.jpg", RepeatLastScan(Jpeg(), 1 << 30, 16 << 20)), false);
}
void PngPlain(benchmark::State& state) { Read(state, FileOf("plain.png", GreyPng(0)), true); }
void PngTextBomb(benchmark::State& state) { Read(state, FileOf("text.png", GreyPng(1900)), true); }

BENCHMARK(JpegPlain)->Name("Texture/Read/Jpeg/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK(JpegScans100)->Name("Texture/Read/Jpeg/Scans100")->Unit(benchmark::kMillisecond);
BENCHMARK(JpegScanBomb)->Name("Texture/Read/Jpeg/ScanBomb")->Unit(benchmark::kMillisecond);
BENCHMARK(PngPlain)->Name("Texture/Read/Png/Plain")->Unit(benchmark::kMillisecond);
BENCHMARK(PngTextBomb)->Name("Texture/Read/Png/TextBomb")->Unit(benchmark::kMillisecond);

}  // namespace
