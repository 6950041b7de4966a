// What the typed-input driver (typed_input_driver.cpp) shows, so that a test
// can compose the same picture and compare it with a display's: a scene
// whose every pixel tells where it is, its status the number of events seen
// and the last of them, its help shown while '?' is toggled on.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace typed_input {

inline const std::vector<std::string> kHelp{"Keys", "?  this help", "q Esc  quit"};

// `bands`: eight bands of colours that are whole 6-bit levels instead, so
// that an indexed display (sixel) can show the scene, text and all, exactly.
inline platform::Scene KnownScene(int width, int height, int events, const std::string& last,
                                  bool help, bool bands = false) {
  platform::Scene scene;
  scene.width = width;
  scene.height = height;
  scene.rgb.resize(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &scene.rgb[3 * (size_t(y) * width + x)];
      if (bands) {
        const int band = x * 8 / width;
        p[0] = uint8_t(band & 1 ? 255 : 130), p[1] = uint8_t(band & 2 ? 255 : 65);
        p[2] = uint8_t(band & 4 ? 255 : 0);
      } else {
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(64 + 128 * ((x >> 8) & 1));
      }
    }
  }
  scene.status = {"events " + std::to_string(events), last};
  if (help) scene.help = kHelp;
  return scene;
}

}  // namespace typed_input
