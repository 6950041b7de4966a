// Recordings as users make them: the real programs write GIFs that giflib's
// decoder and ImageMagick read back frame by frame and compare with the
// frames rendered here; the options that shape a recording and the ones
// refused; and what is left when a write fails, on a keyboard break, and on
// a terminating signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/flight_frames.h"
#include "tests/gif_file.h"
#include "tests/png_file.h"
#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/texture_test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Expanded;
using testing_support::ExpectRecordedFlight;
using testing_support::FlightFrames;
using testing_support::Gif;
using testing_support::ProgramPath;
using testing_support::RunProcess;

const std::string kTexture = std::string(TUNNEL_SOURCE_DIR) + "/assets/texmap.pcx";

std::string Report(int program, const std::string& out) {
  const std::string line1 = out.substr(0, out.find('\n') + 1);
  return line1.rfind("FRAME RATE:", 0) == 0 ? line1 + (program == 5 ? "" : "test64\n") : "(no report)";
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  if (!fs::exists(directory)) return names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until the recording's temporary file in `directory` holds at least
// `bytes`: the flight is under way and frames are being written.
bool WaitForTemporaryFile(const fs::path& directory, uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
      if (entry.path().filename().string().rfind(".tunnel-", 0) != 0) continue;
      // A file gone before its size is read (the program's check that the
      // folder is writable leaves none) has none: file_size gives -1 then.
      const uintmax_t size = entry.file_size(error);
      if (!error && size >= bytes) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

using Recording = testing_support::ScratchTest;

class EveryProgram : public Recording, public testing::WithParamInterface<int> {};

TEST_P(EveryProgram, EveryFrameIsTheRenderersAndTheLastIsTheScreenshot) {
  const int program = GetParam();
  const int frames = 8;
  const auto result = RunProcess({ProgramPath(program), "--display=none", "--frames=" + std::to_string(frames),
                                  "--texture=" + kTexture, "--record=" + Path("flight.gif"),
                                  "--screenshot=" + Path("last.png")},
                                 InDir());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, Report(program, result.out));
  EXPECT_EQ(Names(scratch_.dir), (std::vector<std::string>{"flight.gif", "last.png"}));

  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(Path("flight.gif"), &gif, &error)) << error;
  ASSERT_EQ(gif.frames.size(), size_t(frames));
  ExpectRecordedFlight(gif, program, kTexture, 1, 1);

  testing_support::Png png;
  ASSERT_TRUE(testing_support::ReadPng(Path("last.png"), &png));
  EXPECT_EQ(png.pixels, gif.frames.back().indices);
  ASSERT_EQ(png.palette.size(), gif.globalColours.size());
  for (size_t i = 0; i < png.palette.size(); ++i) {
    const testing_support::GifColour colour{png.palette[i].red, png.palette[i].green, png.palette[i].blue};
    EXPECT_EQ(colour, gif.globalColours[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(All, EveryProgram, testing::Range(1, 6),
                         [](const testing::TestParamInfo<int>& info) {
                           return "tunnel" + std::to_string(info.param);
                         });

TEST_F(Recording, FromFrameNAndScaledKTimes) {
  const auto result = RunProcess({ProgramPath(4), "--display=none", "--frames=9", "--texture=" + kTexture,
                                  "--record-from=5", "--record-scale=2", "--record=" + Path("late.GIF")},
                                 InDir());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(Path("late.GIF"), &gif, &error)) << error;
  ASSERT_EQ(gif.frames.size(), 5u);  // frames 5 to 9
  ExpectRecordedFlight(gif, 4, kTexture, 5, 2);
}

// ImageMagick, a decoder of its own, sees the same pictures, delays and loop.
TEST_F(Recording, AnotherDecoderReadsTheSamePictures) {
  SKIP_WITHOUT_HOST_TOOLS();
  const std::string convert = texture_test::FindTool("convert");
  const std::string identify = texture_test::FindTool("identify");
  ASSERT_FALSE(convert.empty() || identify.empty())
      << "ImageMagick is not installed (bash scripts/install-deps --tests)";
  const int frames = 4, scale = 3;
  const auto result = RunProcess({ProgramPath(5), "--display=none", "--frames=" + std::to_string(frames),
                                  "--texture=" + kTexture, "--record-scale=" + std::to_string(scale),
                                  "--record=" + Path("other.gif")},
                                 InDir());
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const auto rgb = RunProcess({convert, Path("other.gif"), "-depth", "8", "rgb:-"});
  ASSERT_EQ(rgb.exitCode, 0) << rgb.err;
  const size_t frameBytes = size_t(320 * scale) * size_t(200 * scale) * 3;
  ASSERT_EQ(rgb.out.size(), frames * frameBytes);
  FlightFrames flight(5, kTexture);
  const auto colours = Expanded(flight.Colours());
  for (int k = 0; k < frames; ++k) {
    const std::vector<uint8_t>& expected = flight.Next();
    int wrong = 0;
    for (int y = 0; y < 200 * scale; ++y) {
      for (int x = 0; x < 320 * scale; ++x) {
        const auto& c = colours[expected[size_t(y / scale * 320 + x / scale)]];
        const char* got = &rgb.out[k * frameBytes + size_t(y * 320 * scale + x) * 3];
        wrong += uint8_t(got[0]) != c.red || uint8_t(got[1]) != c.green || uint8_t(got[2]) != c.blue;
      }
    }
    EXPECT_EQ(wrong, 0) << "frame " << k + 1;
  }
  const auto delays = RunProcess({identify, "-format", "%T %W %H,", Path("other.gif")});
  std::string expected;
  for (int k = 0; k < frames; ++k) expected += "2 960 600,";
  EXPECT_EQ(delays.out, expected);
  const auto verbose = RunProcess({identify, "-verbose", Path("other.gif") + "[0]"});
  EXPECT_NE(verbose.out.find("Iterations: 0"), std::string::npos) << verbose.out;
}

// The README's recording is what its command makes: tunnel3's first 110
// frames through the bundled texture, small enough to show on a web page.
TEST(ReadmeRecording, IsTunnel3sFirstFrames) {
  const std::string path = std::string(TUNNEL_SOURCE_DIR) + "/docs/tunnel3.gif";
  EXPECT_LT(fs::file_size(path), 2000000u);
  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(path, &gif, &error)) << error;
  EXPECT_EQ(gif.frames.size(), 110u);
  ExpectRecordedFlight(gif, 3, kTexture, 1, 1);
}

TEST_F(Recording, BadOptionsAreRefusedBeforeTheFlight) {
  const struct {
    std::vector<std::string> args;
    const char* named;  // what the message names
  } cases[] = {
      {{"--record=flight.png"}, "--record"},
      {{"--record=gif"}, "--record"},
      {{"--record="}, "--record"},
      {{"--record"}, "--record"},
      {{"--record=a.gif", "--record-scale=5"}, "--record-scale"},
      {{"--record=a.gif", "--record-scale=0"}, "--record-scale"},
      {{"--record=a.gif", "--record-from=0"}, "--record-from"},
      {{"--record=a.gif", "--record-from=x"}, "--record-from"},
      {{"--record-from=3"}, "--record="},
      {{"--record-scale=2"}, "--record="},
      {{"--record=a.gif", "--frames=4", "--record-from=5"}, "--record-from=5"},
      {{"--record=a.gif", "--screenshot=a.gif"}, "--screenshot"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {ProgramPath(1), "--display=none"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = RunProcess(argv, InDir());
    const std::string shown = c.args.back();
    EXPECT_EQ(result.exitCode, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << shown << ": " << result.err;
  }
  EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{});
}

TEST_F(Recording, AnUnwritablePathIsRefusedBeforeTheFlight) {
  fs::create_directories(scratch_.dir / "folder.gif");
  std::ofstream(scratch_.dir / "plain") << "x";
  const std::string paths[] = {"/nonexistent-dir/flight.gif", Path("folder.gif"), Path("plain/flight.gif")};
  for (const std::string& path : paths) {
    const auto result = RunProcess({ProgramPath(1), "--display=none", "--record=" + path}, InDir());
    EXPECT_EQ(result.exitCode, 2) << path;
    EXPECT_EQ(result.out, "") << path;
    EXPECT_NE(result.err.find("cannot write the recording " + path), std::string::npos) << result.err;
  }
  EXPECT_EQ(Names(scratch_.dir), (std::vector<std::string>{"folder.gif", "plain"}));
  EXPECT_TRUE(fs::is_empty(scratch_.dir / "folder.gif"));
}

#if !defined(_WIN32)  // a shell's file size limit; a folder that goes while a file in it is open
// A write that fails during the flight: the flight and its report go on, the
// recording is removed, a sentence says why, and the exit code is 2.
TEST_F(Recording, AWriteFailingDuringTheFlightLeavesNoFile) {
  const std::string gif = Path("flight.gif");
  // A file size limit of 32 KiB: the first frame fits, the second does not,
  // and the limit's signal is no end but a failed write.
  const auto limited = RunProcess({"/bin/sh", "-c", "ulimit -f 64 && exec \"$@\"", "sh",
                                   ProgramPath(3), "--display=none", "--frames=40", "--texture=" + kTexture,
                                   "--record=" + gif},
                                  InDir());
  EXPECT_EQ(limited.exitCode, 2) << limited.err;
  EXPECT_EQ(limited.out, Report(3, limited.out));
  EXPECT_NE(limited.err.find("cannot write the recording " + gif + ": File too large"), std::string::npos)
      << limited.err;
  EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{});

  // The folder removed while the recording is written (about 1.4 s of flight).
  const fs::path folder = scratch_.dir / "going";
  fs::create_directories(folder);
  const std::string lost = (folder / "flight.gif").string();
  auto options = InDir();
  options.whileRunning = [&](int) {
    EXPECT_TRUE(WaitForTemporaryFile(folder, 1));
    fs::remove_all(folder);
  };
  const auto removed = RunProcess({ProgramPath(1), "--display=none", "--frames=100", "--texture=" + kTexture,
                                   "--record=" + lost},
                                  options);
  EXPECT_EQ(removed.exitCode, 2) << removed.err;
  EXPECT_EQ(removed.out, Report(1, removed.out));
  EXPECT_NE(removed.err.find("cannot write the recording " + lost), std::string::npos) << removed.err;
  EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{});
}
#endif

// Flights that end without a recording: one that ends before the frame the
// recording was to start at, and one stopped by a runtime error.
TEST_F(Recording, AFlightEndingBeforeTheRecordingLeavesNoFile) {
  const std::string gif = Path("flight.gif");
  // No keyboard: one frame, and the recording was to start at the fifth.
  const auto early = RunProcess({ProgramPath(2), "--display=none", "--record-from=5", "--record=" + gif}, InDir());
  EXPECT_EQ(early.exitCode, 2) << early.err;
  EXPECT_EQ(early.out, Report(2, early.out));
  EXPECT_NE(early.err.find("cannot write the recording " + gif + ": the flight ended at frame 1, before frame 5"),
            std::string::npos)
      << early.err;
  EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{});

  std::ofstream(scratch_.dir / "short.pcx", std::ios::binary) << "\x0a is a PCX file too short for a header";
  const auto broken = RunProcess({ProgramPath(3), "--display=none", "--frames=50", "--texture=" + Path("short.pcx"),
                                  "--record=" + gif},
                                 InDir());
  EXPECT_EQ(broken.exitCode, 100) << broken.err;
  EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{"short.pcx"});
}

// Ctrl+C: the flight ends as for a key, the recording is finished with the
// frames presented so far, then the break's report and exit code 255.
TEST_F(Recording, ABreakFinishesTheRecordingWithTheFramesSoFar) {
  auto options = InDir();
  options.stdinPath = "";  // no key ever waits
  options.whileRunning = [&](int pid) {
    EXPECT_TRUE(WaitForTemporaryFile(scratch_.dir, 40000));  // a few frames are written
    testing_support::SendSignal(pid, SIGINT);
  };
  const auto result = RunProcess({ProgramPath(1), "--display=none", "--texture=" + kTexture,
                                  "--record=" + Path("flight.gif")},
                                 options);
  ASSERT_EQ(result.exitCode, 255) << result.err;
  EXPECT_EQ(result.out, result.out.substr(0, result.out.find('\n') + 1) + "^C\n");
  EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{"flight.gif"});
  Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(Path("flight.gif"), &gif, &error)) << error;
  EXPECT_GE(gif.frames.size(), 2u);
  ExpectRecordedFlight(gif, 1, kTexture, 1, 1);
}

#if !defined(_WIN32)  // POSIX signals; Windows ends a console program through its own events
// Every signal whose default action ends the program ends it so, and takes
// the unfinished recording with it (no core file is made here).
TEST_F(Recording, EndingSignalsLeaveNoFile) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM,
                  SIGPROF, SIGTRAP, SIGABRT, SIGRTMIN + 2}) {
    auto options = InDir();
    options.stdinPath = "";
    options.whileRunning = [&](int pid) {
      EXPECT_TRUE(WaitForTemporaryFile(scratch_.dir, 40000));
      kill(pid, sig);
    };
    const auto result = RunProcess({"/bin/sh", "-c", "ulimit -c 0 && exec \"$@\"", "sh", ProgramPath(1),
                                    "--display=none", "--texture=" + kTexture, "--record=" + Path("flight.gif")},
                                   options);
    EXPECT_EQ(result.signal, sig) << result.err;
    EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{}) << strsignal(sig);
  }
}
#endif

}  // namespace
