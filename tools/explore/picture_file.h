// What s and --screenshot write: the picture shown, as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Writes it whole as `path`; false with the reason.
bool WritePicture(const std::string& path, const std::vector<uint8_t>& png, std::string* reason);

}  // namespace tools_explore
