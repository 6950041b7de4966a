// What s and --screenshot write: the picture shown, as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/fit_picture.h"
#include "explore/compose.h"
#include "explore/state.h"
#include "pc/palette.h"

namespace tools_explore {

// The PNG of the picture for `state`: the frame's colour indices with the
// display's colour table (the palette's 6-bit components) when the state
// shows a frame as it is (the bytes a program's --screenshot writes), else
// `picture` in RGB. Empty when encoding failed.
std::vector<uint8_t> EncodePicture(const explore::State& state, const explore::FrameTraces& traces,
                                   const explore::Picture& picture, const PaletteTable& palette);

// The PNG of the picture with the exact trace at its own size over it
// (`detail`), as a display of `width` × `height` pixels shows them: bars
// around the picture, no text, in RGB. Empty when encoding failed.
std::vector<uint8_t> EncodeDisplayed(const explore::Picture& picture, const draw::Detail& detail, int width,
                                     int height);

// Writes it whole as `path`; false with the reason.
bool WritePicture(const std::string& path, const std::vector<uint8_t>& png, std::string* reason);

}  // namespace tools_explore
