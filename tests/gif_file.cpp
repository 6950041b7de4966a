/*
 * Decodes a whole GIF through giflib into plain structs that own their data. The path overload of
 * ReadGif loads the file and passes its bytes to the other overload, which lets giflib pull them
 * through ReadMemory; Slurp then copies out the screen, tables and frames and closes the decoder.
 * On failure `error` is set and the caller's Gif stays as it was.
 */
#include "tests/gif_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

// A null map gives an empty list, which for a frame means that Rgb uses the global table.
std::vector<GifColour> Colours(const ColorMapObject* map) {
  std::vector<GifColour> colours;
  if (!map) return colours;
  for (int i = 0; i < map->ColorCount; ++i) {
    colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  }
  return colours;
}

// The loop count of a NETSCAPE2.0 application extension among `blocks`.
int LoopCount(const ExtensionBlock* blocks, int count) {
  // giflib keeps the identifier and its data as two consecutive blocks, hence the look at pairs.
  // The count is little-endian: data 1, 5, 1 gives 5 + 256 = 261, and 1, 0, 0 gives 0, which means
  // forever.
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& app = blocks[i];
    const ExtensionBlock& data = blocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1) {
      return data.Bytes[1] | data.Bytes[2] << 8;
    }
  }
  return -1;
}

// Closes `file` whether or not decoding succeeds; a null `file` means that opening failed and
// leaves nothing to close.
bool Slurp(GifFileType* file, int openError, Gif* gif, std::string* error) {
  if (!file) {
    *error = GifErrorString(openError);
    return false;
  }
  const bool read = DGifSlurp(file) == GIF_OK;
  if (!read) {
    *error = GifErrorString(file->Error);
  } else {
    *gif = Gif{};
    gif->width = file->SWidth;
    gif->height = file->SHeight;
    gif->globalColours = Colours(file->SColorMap);
    for (int i = 0; i < file->ImageCount; ++i) {
      const SavedImage& image = file->SavedImages[i];
      // The first count found is kept, 0 included, since only -1 lets the search go on.
      if (gif->loopCount < 0) gif->loopCount = LoopCount(image.ExtensionBlocks, image.ExtensionBlockCount);
      GifFrame frame;
      frame.left = image.ImageDesc.Left;
      frame.top = image.ImageDesc.Top;
      frame.width = image.ImageDesc.Width;
      frame.height = image.ImageDesc.Height;
      frame.interlaced = image.ImageDesc.Interlace;
      frame.localColours = Colours(image.ImageDesc.ColorMap);
      GraphicsControlBlock control;
      // Without a graphics control extension the frame keeps its defaults, -1 for delay and
      // disposal.
      if (DGifSavedExtensionToGCB(file, i, &control) == GIF_OK) {
        frame.delay = control.DelayTime;
        frame.disposal = control.DisposalMode;
        frame.hasTransparency = control.TransparentColor != NO_TRANSPARENT_COLOR;
      }
      frame.indices.assign(image.RasterBits, image.RasterBits + size_t(frame.width) * size_t(frame.height));
      gif->frames.push_back(std::move(frame));
    }
  }
  // Closing frees the maps and rasters, so it comes after the last copy.
  DGifCloseFile(file, nullptr);
  return read;
}

// A read position in bytes it does not own; `at` never passes their size.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int ReadMemory(GifFileType* file, GifByteType* into, int length) {
  auto* memory = static_cast<Memory*>(file->UserData);
  // Near the end fewer bytes than asked are given, with 3 left and 8 wanted just 3, and then 0,
  // which giflib takes as a failed read.
  const size_t count = std::min(size_t(length), memory->bytes->size() - memory->at);
  std::memcpy(into, memory->bytes->data() + memory->at, count);
  memory->at += count;
  return int(count);
}

}  // namespace

std::vector<GifColour> Gif::Rgb(const GifFrame& frame) const {
  const std::vector<GifColour>& table = frame.localColours.empty() ? globalColours : frame.localColours;
  std::vector<GifColour> rgb;
  rgb.reserve(frame.indices.size());
  // An index beyond a short table becomes black instead of reading past its end.
  for (uint8_t index : frame.indices) rgb.push_back(index < table.size() ? table[index] : GifColour{});
  return rgb;
}

bool ReadGif(const std::string& path, Gif* gif, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  return ReadGif(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), gif, error);
}

bool ReadGif(const std::vector<uint8_t>& bytes, Gif* gif, std::string* error) {
  Memory memory{&bytes};
  int openError = 0;
  GifFileType* file = DGifOpen(&memory, ReadMemory, &openError);
  if (!Slurp(file, openError, gif, error)) return false;
  // Taking six bytes is valid only after a successful decode, which has already read the
  // signature.
  gif->version.assign(bytes.begin(), bytes.begin() + 6);  // giflib's own answer follows the extensions
  return true;
}

std::vector<GifColour> Expanded(const encode::ColourTable& colours) {
  std::vector<GifColour> expanded;
  for (const encode::Rgb6& c : colours) {
    expanded.push_back({encode::Expand6(c.r), encode::Expand6(c.g), encode::Expand6(c.b)});
  }
  return expanded;
}

}  // namespace testing_support
