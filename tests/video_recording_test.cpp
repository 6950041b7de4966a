// Video recordings as users make them, checked with FFmpeg's own programs
// (ffprobe, ffmpeg): the frame count and rate of flights recorded as .webm
// and .mp4, every .webm frame decoded and compared with the GIF of the same
// flight, the .mp4's PSNR against the GIF scaled as the video is, the index
// in front; and what is left on a keyboard break, on a terminating signal, a
// failed write and a queue at its bound. A build without FFmpeg's libraries
// refuses a video with the packages to install.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "render/program_table.h"
#include "tests/fifo_reader.h"
#include "tests/gif_file.h"
#include "tests/process.h"
#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramPath;
using testing_support::RunProcess;

const std::string kTexture = std::string(TUNNEL_SOURCE_DIR) + "/assets/texmap.pcx";

[[maybe_unused]] std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using VideoRecording = testing_support::ScratchTest;

#if TUNNEL_VIDEO

struct Probe {
  std::string codec, pixelFormat, rate;
  int width = 0, height = 0, frames = 0;
};

// What ffprobe reads in the file's one video stream, every frame decoded.
Probe ProbeVideo(const std::string& path) {
  const auto result = RunProcess({"/usr/bin/env", "ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                  "-show_entries", "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames",
                                  "-of", "default=noprint_wrappers=1", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  Probe probe;
  std::string line;
  for (size_t start = 0; start < result.out.size();) {
    const size_t end = result.out.find('\n', start);
    line = result.out.substr(start, end - start);
    start = end == std::string::npos ? result.out.size() : end + 1;
    const size_t equals = line.find('=');
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "codec_name") probe.codec = value;
    else if (key == "pix_fmt") probe.pixelFormat = value;
    else if (key == "r_frame_rate") probe.rate = value;
    else if (key == "width") probe.width = std::stoi(value);
    else if (key == "height") probe.height = std::stoi(value);
    else if (key == "nb_read_frames") probe.frames = std::stoi(value);
  }
  return probe;
}

// Every frame ffmpeg decodes, as RGB samples one after the other.
std::vector<uint8_t> DecodedRgb(const std::string& path) {
  const std::string raw = path + ".rgb";
  const auto result = RunProcess({"/usr/bin/env", "ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::ifstream in(raw, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(raw);
  return bytes;
}

// Every frame of a GIF the programs wrote, as RGB samples.
std::vector<uint8_t> GifRgb(const std::string& path, int* frames) {
  testing_support::Gif gif;
  std::string error;
  EXPECT_TRUE(testing_support::ReadGif(path, &gif, &error)) << error;
  std::vector<uint8_t> rgb;
  for (const auto& frame : gif.frames) {
    for (const auto& c : gif.Rgb(frame)) rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  }
  *frames = int(gif.frames.size());
  return rgb;
}

// The least PSNR of a frame of `video` against the frame of `gif` at the same
// place (ffmpeg's psnr filter over the RGB samples, frame for frame).
double LeastPsnr(const std::string& video, const std::string& gif) {
  const auto result = RunProcess({"/usr/bin/env", "ffmpeg", "-v", "info", "-nostats", "-i", video, "-i", gif, "-lavfi",
                                  "[0]setpts=N/(70*TB),format=rgb24[v];[1]setpts=N/(70*TB),format=rgb24[g];[v][g]psnr",
                                  "-f", "null", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const size_t at = result.err.find(" min:");
  if (at == std::string::npos) {
    ADD_FAILURE() << result.err;
    return 0;
  }
  return std::stod(result.err.substr(at + 5));
}

std::vector<std::string> Flight(int program, int frames, const std::string& record,
                                const std::vector<std::string>& more = {}) {
  std::vector<std::string> argv = {ProgramPath(program), "--display=none", "--frames=" + std::to_string(frames),
                                   "--texture=" + kTexture, "--record=" + record};
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

// Every program's flight as WebM: 70 frames a second, one per frame drawn,
// each decoded frame the GIF's, sample for sample.
TEST_F(VideoRecording, WebmFramesAreTheGifsExactly) {
  for (int program = 1; program <= 5; ++program) {
    const int frames = 30 + 7 * program;
    const std::string webm = Path("flight.webm"), gif = Path("flight.gif");
    for (const std::string& name : {webm, gif}) {
      const auto result = RunProcess(Flight(program, frames, name), InDir());
      ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    const Probe probe = ProbeVideo(webm);
    EXPECT_EQ(probe.codec, "vp9");
    EXPECT_EQ(probe.pixelFormat, "gbrp");
    EXPECT_EQ(probe.rate, "70/1");
    EXPECT_EQ(probe.width, 320);
    EXPECT_EQ(probe.height, 200);
    EXPECT_EQ(probe.frames, frames) << program;
    int gifFrames = 0;
    const std::vector<uint8_t> expected = GifRgb(gif, &gifFrames);
    ASSERT_EQ(gifFrames, frames);
    EXPECT_TRUE(DecodedRgb(webm) == expected) << "tunnel" << program;
    EXPECT_EQ(Names(scratch_.dir), (std::vector<std::string>{"flight.gif", "flight.webm"}));
  }
}

// MP4: 4 times the size by default (as --record-scale asks otherwise), 70
// frames a second, no frame under 36 dB from the GIF scaled the same, the
// index (moov) before the frames (mdat).
TEST_F(VideoRecording, Mp4IsScaledSharpAndClose) {
  const struct {
    int program, frames, scale;
    std::vector<std::string> more;
  } cases[] = {{3, 120, 4, {}}, {1, 60, 2, {"--record-scale=2"}}, {5, 40, 1, {"--record-scale=1"}}};
  for (const auto& c : cases) {
    const std::string mp4 = Path("flight.mp4"), gif = Path("flight.gif");
    auto result = RunProcess(Flight(c.program, c.frames, mp4, c.more), InDir());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = RunProcess(Flight(c.program, c.frames, gif, {"--record-scale=" + std::to_string(c.scale)}), InDir());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Probe probe = ProbeVideo(mp4);
    EXPECT_EQ(probe.codec, "h264");
    EXPECT_EQ(probe.pixelFormat, "yuv420p");
    EXPECT_EQ(probe.rate, "70/1");
    EXPECT_EQ(probe.width, 320 * c.scale);
    EXPECT_EQ(probe.height, 200 * c.scale);
    EXPECT_EQ(probe.frames, c.frames);
    if (c.scale == 4) {
      EXPECT_GE(LeastPsnr(mp4, gif), 36.0);
    }
    std::ifstream in(mp4, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(bytes.find("mdat"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
  }
}

// From frame N: the video's first frame is the GIF's frame N.
TEST_F(VideoRecording, FromFrameN) {
  const std::string webm = Path("late.webm"), gif = Path("all.gif");
  ASSERT_EQ(RunProcess(Flight(2, 30, webm, {"--record-from=21"}), InDir()).exitCode, 0);
  ASSERT_EQ(RunProcess(Flight(2, 30, gif), InDir()).exitCode, 0);
  EXPECT_EQ(ProbeVideo(webm).frames, 10);
  int frames = 0;
  const std::vector<uint8_t> all = GifRgb(gif, &frames);
  const size_t frameBytes = 320 * 200 * 3;
  EXPECT_TRUE(DecodedRgb(webm) == std::vector<uint8_t>(all.begin() + 20 * frameBytes, all.end()));
}

// A queue at its bound ends the flight there and loses no frame: the video
// holds every frame presented, up to the frame the notice names.
TEST_F(VideoRecording, AFullQueueEndsTheFlightWithEveryFrameKept) {
  const std::string mp4 = Path("long.mp4");
  const auto result = RunProcess(Flight(3, 1000000, mp4, {"--record-scale=1"}), InDir());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string said = "frames behind: the flight ended at frame ";
  const size_t at = result.err.find(said);
  ASSERT_NE(at, std::string::npos) << result.err;
  const int last = std::stoi(result.err.substr(at + said.size()));
  EXPECT_GE(last, 2048);
  EXPECT_NE(result.err.find("finishing the recording " + mp4), std::string::npos) << result.err;
  EXPECT_EQ(ProbeVideo(mp4).frames, last);
}

// Ctrl+C: the flight ends as for a key and the video is finished, whole,
// with the frames so far; nothing else is left.
TEST_F(VideoRecording, ABreakFinishesTheVideo) {
  for (const char* name : {"flight.mp4", "flight.webm"}) {
    auto options = InDir();
    options.stdinPath = "";  // no key ever waits
    options.whileRunning = [&](int pid) {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      testing_support::SendSignal(pid, SIGINT);
    };
    const auto result = RunProcess({ProgramPath(1), "--display=none", "--texture=" + kTexture,
                                    "--record=" + Path(name)},
                                   options);
    ASSERT_EQ(result.exitCode, 255) << result.err;
    EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{name});
    EXPECT_GE(ProbeVideo(Path(name)).frames, 2) << name;
    fs::remove(Path(name));
  }
}

// Every ending signal takes the unfinished video with it, the encoder's
// thread busy or not.
TEST_F(VideoRecording, EndingSignalsLeaveNoFile) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1}) {
    for (const char* name : {"flight.mp4", "flight.webm"}) {
      auto options = InDir();
      options.stdinPath = "";
      options.whileRunning = [&](int pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, sig);
      };
      const auto result = RunProcess({"/bin/sh", "-c", "ulimit -c 0 && exec \"$@\"", "sh", ProgramPath(3),
                                      "--display=none", "--texture=" + kTexture, "--record=" + Path(name)},
                                     options);
      EXPECT_EQ(result.signal, sig) << result.err;
      EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{}) << strsignal(sig) << " " << name;
    }
  }
}

// A write that fails (a file size limit as a full disk would): the flight's
// report, then the reason, exit code 2 and no file.
TEST_F(VideoRecording, AFailedWriteLeavesNoFile) {
  for (const char* name : {"flight.mp4", "flight.webm"}) {
    const std::string path = Path(name);
    const auto result = RunProcess({"/bin/sh", "-c", "ulimit -f 64 && exec \"$@\"", "sh", ProgramPath(3),
                                    "--display=none", "--frames=300", "--texture=" + kTexture, "--record=" + path},
                                   InDir());
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.out.rfind("FRAME RATE:", 0), 0u) << result.out;
    EXPECT_NE(result.err.find("cannot write the recording " + path + ": File too large"), std::string::npos)
        << result.err;
    EXPECT_EQ(Names(scratch_.dir), std::vector<std::string>{});
  }
}

// A FIFO is written as a stream: a fragmented MP4, a WebM without an index,
// every frame there for the reader.
TEST_F(VideoRecording, AStreamGetsEveryFrame) {
  for (const char* name : {"pipe.mp4", "pipe.webm"}) {
    const std::string fifo = Path(name), copy = Path(std::string("read-") + name);
    ASSERT_TRUE(testing_support::MakeFifo(fifo));
    testing_support::FifoReader reader(fifo);
    const auto result = RunProcess(Flight(2, 45, fifo), InDir());
    std::ofstream(copy, std::ios::binary) << reader.Finish();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const Probe probe = ProbeVideo(copy);
    EXPECT_EQ(probe.frames, 45) << name;
    EXPECT_EQ(probe.rate, "70/1") << name;
  }
}

// tunnel-compare --video: compare.gif's frames as video, the WebM's equal to
// the GIF's, the MP4 4 times their size; a name of another kind refused.
TEST_F(VideoRecording, CompareWritesTheFlightsAsVideo) {
  const std::string compare = std::string(TUNNEL_PROGRAMS_DIR) + "/tools/tunnel-compare";
  const std::vector<std::string> common = {compare, "--frames=3..14", "--texture=" + kTexture, "--out=" + Path("out")};
  auto args = common;
  args.insert(args.end(), {"--gif", "--video=" + Path("flights.webm")});
  ASSERT_EQ(RunProcess(args, InDir()).exitCode, 0);
  args = common;
  args.push_back("--video=" + Path("flights.mp4"));
  ASSERT_EQ(RunProcess(args, InDir()).exitCode, 0);
  const Probe webm = ProbeVideo(Path("flights.webm")), mp4 = ProbeVideo(Path("flights.mp4"));
  EXPECT_EQ(webm.frames, 12);
  EXPECT_EQ(webm.rate, "70/1");
  constexpr int kFlights = int(render::kPrograms.size());
  EXPECT_EQ(webm.width, kFlights * 320 + (kFlights - 1) * 4);
  EXPECT_EQ(mp4.frames, 12);
  EXPECT_EQ(mp4.width, 4 * webm.width);
  EXPECT_EQ(mp4.height, 4 * webm.height);
  int frames = 0;
  EXPECT_TRUE(DecodedRgb(Path("flights.webm")) == GifRgb(Path("out/compare.gif"), &frames));

  args = common;
  args.push_back("--video=" + Path("flights.gif"));
  const auto refused = RunProcess(args, InDir());
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--video"), std::string::npos) << refused.err;
}

// tunnel-explore --record: the frames played, each the program's frame as
// the program records it, whatever the view shown.
TEST_F(VideoRecording, TheExplorerRecordsTheFramesPlayed) {
  const std::string explorer = std::string(TUNNEL_PROGRAMS_DIR) + "/tools/tunnel-explore";
  const auto played = RunProcess({explorer, "--program=4", "--frame=20", "--frames=25", "--view=split",
                                  "--display=none", "--texture=" + kTexture, "--record=" + Path("played.webm")},
                                 InDir());
  ASSERT_EQ(played.exitCode, 0) << played.err;
  ASSERT_EQ(RunProcess(Flight(4, 44, Path("flown.webm"), {"--record-from=20"}), InDir()).exitCode, 0);
  EXPECT_EQ(ProbeVideo(Path("played.webm")).frames, 25);
  EXPECT_TRUE(DecodedRgb(Path("played.webm")) == DecodedRgb(Path("flown.webm")));
}

#else

// Without FFmpeg's libraries a video is refused before the flight, the
// packages to install named.
TEST_F(VideoRecording, ABuildWithoutFfmpegNamesThePackages) {
  for (const char* name : {"flight.mp4", "flight.WEBM"}) {
    const auto result = RunProcess({ProgramPath(1), "--display=none", "--frames=3", "--record=" + Path(name)}, InDir());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("libavformat-dev libavcodec-dev libswscale-dev libavutil-dev"), std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::is_empty(scratch_.dir));
  }
}

#endif

}  // namespace
