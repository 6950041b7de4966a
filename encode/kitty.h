// The frame as a kitty graphics image: the picture itself, for terminals
// that speak the kitty graphics protocol (kitty, WezTerm, Konsole, ghostty).
//
// The 320 × 200 frame is sent as it is, 24-bit RGB expanded from the colour
// table (Expand6, as the screenshot does), deflated (zlib) and in base64,
// and the terminal scales it to the cells it is placed over, so a frame
// costs the same whatever the terminal's size. Every frame is the same
// image id and placement: the terminal replaces the image in place, and its
// memory does not grow. The terminal is asked not to answer (q=2), so no
// reply reaches the keyboard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "encode/frame.h"

namespace encode {

inline constexpr int kKittyImageId = 1;

// Where the image is shown: from the cursor's cell, shifted right and down
// by `xOffset`, `yOffset` pixels (each less than a cell), over `columns` ×
// `rows` cells. The cursor does not move.
struct KittyPlacement {
  int columns = 1, rows = 1;
  int xOffset = 0, yOffset = 0;
};

// The command that deletes the image and frees its data.
inline constexpr char kKittyDelete[] = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

class KittyEncoder {
 public:
  KittyEncoder();
  ~KittyEncoder();
  KittyEncoder(const KittyEncoder&) = delete;
  KittyEncoder& operator=(const KittyEncoder&) = delete;

  // The commands that show the frame `pixels` in `colours` at `placement`,
  // replacing the previous frame. The bytes stay valid until the next call.
  std::string_view Encode(const uint8_t* pixels, const ColourTable& colours,
                          KittyPlacement placement);
  // The same for a `width` × `height` picture of 8-bit RGB (3 bytes a
  // pixel, row-major).
  std::string_view EncodeRgb(const uint8_t* rgb, int width, int height, KittyPlacement placement);

 private:
  // The commands that send raw_, a `width` × `height` picture.
  std::string_view Commands(int width, int height, KittyPlacement placement);

  struct Deflater;
  std::unique_ptr<Deflater> deflater_;
  std::array<std::array<uint8_t, 3>, 256> rgb_{};  // colour index → 8-bit RGB
  ColourTable rgbColours_{};                       // the table rgb_ was built from
  bool rgbBuilt_ = false;
  std::string raw_;         // the frame as RGB bytes
  std::string compressed_;  // raw_ deflated
  std::string base64_;      // compressed_ in base64
  std::string bytes_;       // the commands
};

}  // namespace encode
