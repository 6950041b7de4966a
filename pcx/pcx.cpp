// The texture loader: header skipped, run-length pixel data decoded in chunks
// through one read buffer, palette read from the file's end and scaled to the
// display's 6-bit components.
//
// Failure steps, the OOOO (hexadecimal) of "Runtime error NNN at 0002:OOOO."
// NNN is the operating system's error number unless given here:
//   0001  opening the file, once it passed the existence check
//   0002  taking the file's size
//   0003  obtaining the read buffer                     203 when no memory
//   0004  reading the 128-byte header                   100 when short
//   0005  reading a chunk of pixel data
//   0006  testing for the file's end
//   0007  setting the position to the palette marker
//   0008  reading the palette marker                    100 when short, or when the
//                                                       file is under 769 bytes
//   0009  reading the 768-byte palette                  100 when short
//   000A  closing the file
#include "pcx/pcx.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "pcx/decode.h"
#include "pcx/load.h"
#include "platform/machine.h"
#include "platform/services/console.h"
#include "platform/services/files.h"

namespace pcx {

PaletteTable Palette{};

namespace {

enum Step : uint16_t {
  kOpen = 1,
  kSize = 2,
  kBuffer = 3,
  kHeader = 4,
  kChunk = 5,
  kEndTest = 6,
  kSeek = 7,
  kMarker = 8,
  kPaletteRead = 9,
  kClose = 10,
};

constexpr int kShortRead = 100;
constexpr int kOutOfMemory = 203;
constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = sizeof(PaletteTable);  // 256 × (red, green, blue)
constexpr int64_t kTailBytes = 1 + kPaletteBytes;      // palette marker and palette
static_assert(kPaletteBytes == 768);

using Outcome = std::optional<platform::Failure>;  // nothing: the step succeeded

platform::Failure Fail(int code, Step step, const std::string& name, const std::string& what) {
  return platform::Failure{code, platform::CodeLocation{platform::kPcxModule, step},
                           name + ": " + what};
}

Outcome Check(int error, Step step, const std::string& name, std::string_view doing) {
  if (error == 0) return std::nullopt;
  return Fail(error, step, name, std::string(doing) + " failed: " + platform::ErrorText(error));
}

// Reads exactly into.size() bytes; fewer is the short-read error.
Outcome ReadExactly(platform::File& file, std::span<uint8_t> into, Step step,
                    const std::string& name, std::string_view what) {
  size_t delivered = 0;
  if (auto failure = Check(file.Read(into, delivered), step, name, "reading " + std::string(what))) {
    return failure;
  }
  if (delivered == into.size()) return std::nullopt;
  return Fail(kShortRead, step, name,
              std::string(what) + " is cut short (" + std::to_string(delivered) + " of " +
                  std::to_string(into.size()) + " bytes)");
}

// True when `name` is not empty and names a regular file that opens and
// closes again; otherwise `error` says why not.
bool FileExists(const std::string& name, int& error) {
  std::unique_ptr<platform::File> file;
  error = name.empty() ? ENOENT : platform::Files().OpenExisting(name, file);
  if (error == 0) error = file->Close();
  return error == 0;
}

Missing MissingHint(const std::string& name, int error, std::string_view advice) {
  std::string why = "cannot be read (" + platform::ErrorText(error) + ")";
  if (error == ENOENT) {
    why = name.find('/') == std::string::npos ? "not found in the current directory"
                                              : "not found";
  }
  std::string hint = name + " " + why + "; flying with a black palette";
  if (!advice.empty()) hint.append(" (").append(advice).append(")");
  return {hint, name + (error == ENOENT ? " not found" : " cannot be read") + ": flying black"};
}

// Everything after the file is open: size, buffer, header, pixel data,
// palette, close.
Outcome LoadFrom(platform::File& file, const std::string& name, SegBuffer destination,
                 size_t chunkBytes) {
  DecoderState state;  // offset 0, no run pending: every load is a fresh stream
  int64_t size = 0;
  if (auto failure = Check(file.Size(size), kSize, name, "taking the file's size")) return failure;
  const int64_t dataEnd = size - kTailBytes;  // file position of the palette marker

  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[chunkBytes]);
  if (!buffer) return Fail(kOutOfMemory, kBuffer, name, "no memory for the read buffer");
  const std::span<uint8_t> chunk(buffer.get(), chunkBytes);

  std::array<uint8_t, kHeaderBytes> header;  // read and ignored
  if (auto failure = ReadExactly(file, header, kHeader, name, "the header")) return failure;

  int64_t readPosition = kHeaderBytes;  // file position just past the bytes read
  for (;;) {
    size_t delivered = 0;
    if (auto failure = Check(file.Read(chunk, delivered), kChunk, name, "reading pixel data")) {
      return failure;
    }
    const int64_t chunkStart = readPosition;
    readPosition += int64_t(delivered);
    // Pixel data ends just before the palette marker. A file too short to have
    // any (under 897 bytes) decodes nothing.
    const int64_t pixelBytes = std::clamp<int64_t>(dataEnd - chunkStart, 0, int64_t(delivered));
    DecodeChunk(chunk.first(size_t(pixelBytes)), state, destination);
    bool atEnd = false;
    if (auto failure = Check(file.AtEnd(atEnd), kEndTest, name, "testing for the file's end")) {
      return failure;
    }
    // A read that delivers nothing cannot make progress either.
    if (atEnd || delivered == 0 || readPosition >= dataEnd) break;
  }

  if (dataEnd < 0) {
    return Fail(kShortRead, kMarker, name,
                "the file is too short to hold a palette (" + std::to_string(size) + " bytes)");
  }
  if (auto failure = Check(file.Seek(dataEnd), kSeek, name, "moving to the palette")) {
    return failure;
  }
  uint8_t marker;  // read and not examined
  if (auto failure = ReadExactly(file, {&marker, 1}, kMarker, name, "the palette marker")) {
    return failure;
  }
  std::array<uint8_t, kPaletteBytes> components;
  if (auto failure = ReadExactly(file, components, kPaletteRead, name, "the palette")) {
    return failure;
  }
  if (auto failure = Check(file.Close(), kClose, name, "closing the file")) return failure;

  // 8-bit components to the display's 6 bits: the two low bits are dropped.
  for (size_t i = 0; i < Palette.size(); ++i) {
    Palette[i] = PaletteEntry{uint8_t(components[3 * i] >> 2), uint8_t(components[3 * i + 1] >> 2),
                              uint8_t(components[3 * i + 2] >> 2)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<platform::Failure> LoadPcxInChunks(const std::string& name, SegBuffer destination,
                                                 size_t chunkBytes, std::string_view missingAdvice,
                                                 Missing* missing) {
  if (int error = 0; !FileExists(name, error)) {
    const Missing said = MissingHint(name, error, missingAdvice);
    platform::Notice(said.hint);
    if (missing) *missing = said;
    return std::nullopt;  // nothing changed: not the destination, not the Palette
  }
  std::unique_ptr<platform::File> file;
  if (auto failure = Check(platform::Files().OpenExisting(name, file), kOpen, name,
                           "opening the file")) {
    return failure;
  }
  return LoadFrom(*file, name, destination, chunkBytes);
}

std::optional<platform::Failure> LoadPcx(std::string name, SegBuffer destination,
                                         std::string_view missingAdvice, Missing* missing) {
  return LoadPcxInChunks(name, destination, kReadBufferBytes, missingAdvice, missing);
}

std::optional<platform::Failure> LoadOpenPcx(platform::File& file, const std::string& name,
                                             SegBuffer destination) {
  return LoadFrom(file, name, destination, kReadBufferBytes);
}

void ApplyPalette() {
  for (int i = 0; i < 256; ++i) {
    SetDacColor(uint8_t(i), Palette[i].red, Palette[i].green, Palette[i].blue);
  }
}

void SetDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  platform::SetColour(index, red, green, blue);
}

}  // namespace pcx
