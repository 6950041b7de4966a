// The pcx module: loads the texture image and its palette, and uploads a
// palette to the display's colour table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/palette.h"
#include "pc/seg_buffer.h"
#include "platform/failure.h"
#include "platform/services/files.h"

namespace pcx {

// The module's palette: all zero at start, filled by a successful load.
extern PaletteTable Palette;

// Decodes the named PCX file's pixels into `destination` from offset 0 and
// its palette into Palette, scaled to 0..63. The header is not interpreted:
// the pixel data (from byte 128 to just before the palette marker, 769 bytes
// from the end) is decoded as one stream, byte k at offset k mod 65536.
// A name that is empty, missing, not a regular file or not openable changes
// nothing (a one-line hint goes to standard error, ending in `missingAdvice`
// when that is not empty). Any later failure of a file operation is
// returned, for the caller to end the program with: the operating system's
// error code, the short-read error 100 (a file under 769 bytes among them)
// or 203 for memory, at the failing step.
// When `missing` is not null it receives that hint and its short form
// (else it is left as it was).
struct Missing {
  std::string hint;     // the line on standard error
  std::string briefly;  // "texmap.pcx not found: flying black" ("cannot be read")
};
[[nodiscard]] std::optional<platform::Failure> LoadPcx(std::string name, SegBuffer destination,
                                                       std::string_view missingAdvice = {},
                                                       Missing* missing = nullptr);

// LoadPcx for a file opened before (so that it cannot go missing between a
// check and the load), read from its start: every step after the open, the
// close included, with the same failures.
[[nodiscard]] std::optional<platform::Failure> LoadOpenPcx(platform::File& file,
                                                           const std::string& name,
                                                           SegBuffer destination);

// Sends all 256 Palette entries to the display, in index order.
void ApplyPalette();

// Programs one entry of the display's colour table (low 6 bits of each component).
void SetDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace pcx
