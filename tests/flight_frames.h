// The frames a program presents during a flight, rendered here as its frame
// loop renders them: the same texture and shaded palette, the n-th frame at
// the n-fold sum of the time step, traced by the program's own tracer; and
// the check that a recording holds them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timing/rate.h"
#include "encode/frame.h"
#include "pcx/pcx.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "render/trace_grid.h"
#include "render/tracer_config.h"
#include "tests/gif_file.h"

namespace testing_support {

class FlightFrames {
 public:
  // The flight of tunnel`program` through the PCX texture `texture`.
  FlightFrames(int program, const std::string& texture)
      : FlightFrames(render::TracerFor(render::kPrograms[size_t(program - 1)].recipe), texture) {}

  // The flight that `tracer` draws through `texture`.
  FlightFrames(const render::TracerConfig& tracer, const std::string& texture) : tracer_(tracer) {
    EXPECT_FALSE(pcx::LoadPcx(texture, SegBuffer{texture_.data()}).has_value()) << texture;
    render::BuildShades(pcx::Palette);
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry& p = pcx::Palette[i];
      colours_[i] = {uint8_t(p.red & 63), uint8_t(p.green & 63), uint8_t(p.blue & 63)};
    }
  }

  // The next frame's 64000 colour indices.
  const std::vector<uint8_t>& Next() {
    time_ = timing::AdvanceTime(time_);
    render::TraceGrid(time_, tracer_, SegBuffer{texture_.data()}, SegBuffer{grid_.data()},
                      SegBuffer{frame_.data()});
    return frame_;
  }
  // Skips `count` frames.
  void Skip(int count) {
    for (int i = 0; i < count; ++i) Next();
  }
  const encode::ColourTable& Colours() const { return colours_; }
  double Time() const { return time_; }  // of the last frame drawn
  const std::vector<uint8_t>& Texture() const { return texture_; }

 private:
  const render::TracerConfig tracer_;
  std::vector<uint8_t> texture_ = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> grid_ = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> frame_ = std::vector<uint8_t>(kSegBytes);
  encode::ColourTable colours_{};
  double time_ = 0;
};

// `gif` is a recording of tunnel`program`'s flight through `texture`: GIF
// frame k is the flight's frame `firstFrame` + k at `scale`, every frame shown
// for 2 centiseconds under the flight's colour table, looping forever.
inline void ExpectRecordedFlight(const Gif& gif, int program, const std::string& texture, int firstFrame,
                                 int scale) {
  FlightFrames flight(program, texture);
  flight.Skip(firstFrame - 1);
  EXPECT_EQ(gif.version, "GIF89a");
  EXPECT_EQ(gif.width, 320 * scale);
  EXPECT_EQ(gif.height, 200 * scale);
  EXPECT_EQ(gif.globalColours, Expanded(flight.Colours()));
  EXPECT_EQ(gif.loopCount, 0);
  for (size_t k = 0; k < gif.frames.size(); ++k) {
    SCOPED_TRACE("GIF frame " + std::to_string(k) + ", flight frame " + std::to_string(firstFrame + int(k)));
    const auto& frame = gif.frames[k];
    const std::vector<uint8_t>& expected = flight.Next();
    EXPECT_EQ(frame.delay, 2);
    EXPECT_TRUE(frame.localColours.empty());
    ASSERT_EQ(frame.width, 320 * scale);
    ASSERT_EQ(frame.height, 200 * scale);
    EXPECT_EQ(frame.left | frame.top, 0);
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        wrong += frame.indices[size_t(y * frame.width + x)] != expected[size_t(y / scale * 320 + x / scale)];
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace testing_support
