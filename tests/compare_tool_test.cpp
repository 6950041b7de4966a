// tunnel-compare run as a user runs it: its frames are the programs' own
// screenshots, its texel errors read back from the pixels of textures whose
// texels hold their own coordinates, its PSNR recomputed from the PNGs it
// wrote, and bad options or an unwritable --out refused cleanly.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "render/frame_texels.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "tests/flight_frames.h"
#include "tests/gif_file.h"
#include "tests/png_file.h"
#include "tests/texture_test_support.h"
#include "texture/pcx_writer.h"

namespace {

using namespace texture_test;
using testing_support::Png;

// The programs' names, as their table gives them.
const std::vector<std::string> kPrograms = [] {
  std::vector<std::string> names;
  for (const render::Program& program : render::kPrograms) names.emplace_back(program.name);
  return names;
}();
constexpr int kProgramCount = int(render::kPrograms.size());

ProcessResult Compare(const std::vector<std::string>& args, const fs::path& workingDirectory) {
  return RunIn(ToolPath("tunnel-compare"), args, workingDirectory);
}

int AngleTexel(int angle, int) { return angle; }
int DepthTexel(int, int depth) { return depth; }

Png ReadFrame(const fs::path& path) {
  Png png;
  EXPECT_TRUE(testing_support::ReadPng(path.string(), &png)) << path;
  EXPECT_EQ(png.width, 320u) << path;
  EXPECT_EQ(png.height, 200u) << path;
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE) << path;
  if (png.pixels.size() != 64000) {
    ADD_FAILURE() << path << " has " << png.pixels.size() << " pixels";
    png.pixels.resize(64000);
  }
  return png;
}

// A number of compare.json's row for `program`; NaN (and *isNull) for null.
double Field(const std::string& json, const std::string& program, const std::string& field,
             bool* isNull = nullptr) {
  const size_t row = json.find("{\"program\": \"" + program + "\"");
  const size_t rowEnd = json.find('}', row);
  if (row == std::string::npos || rowEnd == std::string::npos) {
    ADD_FAILURE() << "no row for " << program << " in " << json;
    return NAN;
  }
  const std::string text = json.substr(row, rowEnd - row);
  const std::string key = "\"" + field + "\": ";
  const size_t at = text.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << field << " in " << text;
    return NAN;
  }
  const std::string value = text.substr(at + key.size(), text.find_first_of(",}", at) - at - key.size());
  if (isNull) *isNull = value == "null";
  return value == "null" ? NAN : std::stod(value);
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Run once with a texture holding each texel's row and once with one holding
// its column: the two PNGs of each program then spell out, pixel by pixel,
// the texel it shows and the exact one, so the texel error can be recomputed.
TEST(CompareTool, TexelErrorsReadBackFromCoordinateTextures) {
  Scratch scratch;
  WriteTexture(scratch.dir / "rows.pcx", AngleTexel);
  WriteTexture(scratch.dir / "columns.pcx", DepthTexel);
  for (const char* name : {"rows", "columns"}) {
    const auto result = Compare({"--frame=137", std::string("--texture=") + name + ".pcx",
                                 std::string("--out=") + name}, scratch.dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  const std::string json = ReadText(scratch.dir / "rows" / "compare.json");
  EXPECT_NE(json.find("\"frame\": 137"), std::string::npos) << json;
  for (const std::string& program : kPrograms) {
    const std::string file = std::string(program) + ".png";
    const Png angle = ReadFrame(scratch.dir / "rows" / file);
    const Png exactAngle = ReadFrame(scratch.dir / "rows" / ("exact-" + file));
    const Png depth = ReadFrame(scratch.dir / "columns" / file);
    const Png exactDepth = ReadFrame(scratch.dir / "columns" / ("exact-" + file));
    double sum = 0, most = 0;
    int differing = 0;
    for (int p = 0; p < 64000; ++p) {
      const int da = int8_t(uint8_t(angle.pixels[p] - exactAngle.pixels[p]));
      const int dd = int8_t(uint8_t(depth.pixels[p] - exactDepth.pixels[p]));
      const double distance = std::sqrt(double(da * da + dd * dd));
      sum += distance;
      most = std::max(most, distance);
      differing += distance > 0;
    }
    EXPECT_NEAR(Field(json, program, "mean_texel_error"), sum / 64000, 2e-6) << program;
    EXPECT_NEAR(Field(json, program, "max_texel_error"), most, 2e-6) << program;
    // The exact trace is a different picture, but not another one.
    EXPECT_GT(differing, 0) << program;
    EXPECT_LT(differing, 64000 / 2) << program;
    // Both runs measured the same frames: their texel errors agree.
    const std::string other = ReadText(scratch.dir / "columns" / "compare.json");
    EXPECT_EQ(Field(json, program, "max_texel_error"), Field(other, program, "max_texel_error"));
  }
}

// tunnelN.png is the program's own --screenshot after the same number of
// frames, in the same folder, with the default texture; the PSNR is that of
// the two PNGs' colours; a run shorter than a second writes nothing on
// standard error (a longer one, under an emulator, only its progress).
TEST(CompareTool, FramesAreTheProgramsScreenshotsAndPsnrIsTheirColours) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx", MixedTexel);
  const auto start = std::chrono::steady_clock::now();
  const auto result = Compare({"--frame=9"}, scratch.dir);
  const bool quick = std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  if (quick) {
    EXPECT_EQ(result.err, "");
  }
  std::istringstream lines(result.err);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with("tunnel-compare: comparing frames: ")) << line;
  }
  const std::string json = ReadText(scratch.dir / "compare" / "compare.json");
  EXPECT_EQ(result.out, ReadText(scratch.dir / "compare" / "compare.md"));
  for (int n = 1; n <= kProgramCount; ++n) {
    const std::string program = kPrograms[n - 1];
    const auto flown = RunIn(testing_support::ProgramPath(n),
                             {"--display=none", "--frames=9", "--screenshot=" + program + "-shot.png"},
                             scratch.dir);
    ASSERT_EQ(flown.exitCode, 0) << flown.err;
    const Png shot = ReadFrame(scratch.dir / (program + "-shot.png"));
    const Png frame = ReadFrame(scratch.dir / "compare" / (program + ".png"));
    const Png exact = ReadFrame(scratch.dir / "compare" / ("exact-" + program + ".png"));
    EXPECT_EQ(frame.pixels, shot.pixels) << program;
    ASSERT_EQ(frame.palette.size(), shot.palette.size()) << program;
    ASSERT_EQ(exact.palette.size(), 256u) << program;
    for (size_t i = 0; i < shot.palette.size(); ++i) {
      EXPECT_TRUE(frame.palette[i].red == shot.palette[i].red &&
                  frame.palette[i].green == shot.palette[i].green &&
                  frame.palette[i].blue == shot.palette[i].blue)
          << program << " palette entry " << i;
    }
    double squared = 0;
    for (int p = 0; p < 64000; ++p) {
      const png_color a = frame.palette[frame.pixels[p]], b = exact.palette[exact.pixels[p]];
      for (const auto& [x, y] : {std::pair{a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}}) {
        squared += (double(x) - y) * (double(x) - y);
      }
    }
    ASSERT_GT(squared, 0) << program;
    const double psnr = 10 * std::log10(255.0 * 255 / (squared / (64000 * 3)));
    EXPECT_NEAR(Field(json, program, "psnr_db"), psnr, 1e-3) << program;
    EXPECT_GT(Field(json, program, "frame_us"), 0) << program;
  }
  Png sheet;
  ASSERT_TRUE(testing_support::ReadPng((scratch.dir / "compare" / "compare.png").string(), &sheet));
  EXPECT_EQ(sheet.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_GE(sheet.width, 3 * 320u);
  EXPECT_GE(sheet.height, kProgramCount * 200u);
}

// Standard error without the progress lines a slow run (under an emulator)
// shows.
std::string WithoutProgress(const std::string& err) {
  std::string kept;
  size_t start = 0;
  for (size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = err.substr(start, end + 1 - start);
    if (!line.starts_with("tunnel-compare: comparing frames: ")) kept += line;
  }
  return kept + err.substr(start);
}

// Without ./texmap.pcx a tool run from the build tree takes the bundled
// texture and says so; a texture of one colour (black) gives frames that
// are alike whatever the program draws, and are said to be of one colour,
// never "identical", though the texels still differ.
TEST(CompareTool, WithoutTexmapTheBundledTextureIsTakenAndABlackOneIsOneColour) {
  Scratch scratch;
  const auto bundled = Compare({"--frame=3", "--out=bundled"}, scratch.dir);
  ASSERT_EQ(bundled.exitCode, 0) << bundled.err;
  EXPECT_EQ(WithoutProgress(bundled.err), "tunnel-compare: texmap.pcx not found in the current directory; using the "
                         "bundled texture " TUNNEL_SOURCE_DIR "/assets/texmap.pcx\n");
  const std::string withTexture = ReadText(scratch.dir / "bundled" / "compare.json");
  for (const std::string& program : kPrograms) {
    bool isNull = true;
    EXPECT_GT(Field(withTexture, program, "psnr_db", &isNull), 0) << program;
    Field(withTexture, program, "one_colour", &isNull);
    EXPECT_TRUE(isNull) << program;
  }

  texture::Texture black;  // every base colour black
  WriteBytes(scratch.dir / "black.pcx", texture::EncodePcx(black));
  const auto result = Compare({"--frame=3", "--texture=black.pcx", "--out=black"}, scratch.dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(WithoutProgress(result.err), "");
  const std::string json = ReadText(scratch.dir / "black" / "compare.json");
  for (const std::string& program : kPrograms) {
    bool isNull = false;
    Field(json, program, "psnr_db", &isNull);
    EXPECT_TRUE(isNull) << program << ": " << json;
    const std::string row = "\"program\": \"" + std::string(program) + "\", \"recipe\": ";
    const size_t at = json.find(row);
    ASSERT_NE(at, std::string::npos) << json;
    const size_t end = json.find('}', at);
    EXPECT_NE(json.substr(at, end - at).find("\"psnr_db\": null, \"one_colour\": \"#000000\""),
              std::string::npos)
        << json;
    EXPECT_GT(Field(json, program, "mean_texel_error"), 0) << program;
  }
  const std::string markdown = ReadText(scratch.dir / "black" / "compare.md");
  EXPECT_EQ(result.out, markdown);
  EXPECT_EQ(markdown.find("identical"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("| `tunnel1` | `coarse,cast,grow,separate` | one colour (#000000) |"), std::string::npos) << markdown;
}

// --texture is chosen as the programs choose it: a picture is converted, and
// what is not a texture is refused as a bad option, before anything is written.
TEST(CompareTool, TextureIsChosenAsTheProgramsChooseIt) {
  Scratch scratch;
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 64 * 48; ++i) {
    for (int c = 0; c < 3; ++c) rgb.push_back(uint8_t(i * (c + 3)));
  }
  WritePng(scratch.dir / "picture.png", RgbPicture(64, 48, rgb));
  const auto picture = Compare({"--frame=2", "--texture=picture.png", "--out=picture"}, scratch.dir);
  ASSERT_EQ(picture.exitCode, 0) << picture.err;
  bool isNull = true;
  EXPECT_GT(Field(ReadText(scratch.dir / "picture" / "compare.json"), "tunnel1", "psnr_db", &isNull), 0);

  WriteBytes(scratch.dir / "notes.txt", Bytes{'n', 'o', 't', 'e', 's'});
  fs::create_directories(scratch.dir / "folder");
  for (const std::string texture : {"notes.txt", "folder", "/dev/zero", "missing.pcx"}) {
    const auto result = Compare({"--texture=" + texture, "--out=refused"}, scratch.dir);
    EXPECT_EQ(result.exitCode, 2) << texture;
    EXPECT_EQ(result.out, "") << texture;
    EXPECT_TRUE(result.err.starts_with("tunnel-compare: --texture: ")) << result.err;
    EXPECT_NE(result.err.find(texture), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(scratch.dir / "refused")) << texture;
  }
}

// A range averages the figures and shows its last frame.
TEST(CompareTool, ARangeOfFramesShowsItsLastFrame) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx", MixedTexel);
  ASSERT_EQ(Compare({"--frames=4..7", "--out=range"}, scratch.dir).exitCode, 0);
  ASSERT_EQ(Compare({"--frame=7", "--out=last"}, scratch.dir).exitCode, 0);
  ASSERT_EQ(Compare({"--frame=4", "--out=first"}, scratch.dir).exitCode, 0);
  const std::string range = ReadText(scratch.dir / "range" / "compare.json");
  EXPECT_NE(range.find("\"frame\": 7, \"frames\": [4, 7]"), std::string::npos) << range;
  const std::string last = ReadText(scratch.dir / "last" / "compare.json");
  const std::string first = ReadText(scratch.dir / "first" / "compare.json");
  for (const std::string& program : kPrograms) {
    const std::string file = std::string(program) + ".png";
    EXPECT_EQ(ReadFrame(scratch.dir / "range" / file).pixels, ReadFrame(scratch.dir / "last" / file).pixels);
    // The largest error of the range is at least that of each of its frames.
    EXPECT_GE(Field(range, program, "max_texel_error"), Field(last, program, "max_texel_error"));
    EXPECT_GE(Field(range, program, "max_texel_error"), Field(first, program, "max_texel_error"));
  }
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// --gif: compare.gif, read back by giflib, holds for every frame of the range
// the five programs' frames side by side as their own renderers draw them,
// the last one the tunnelN.png beside it, under the PNGs' colours, with the
// recordings' delay and loop.
TEST(CompareTool, GifShowsTheFiveFlightsSideBySide) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx", MixedTexel);
  const int first = 6, last = 9;  // the range below
  const auto result = Compare({"--frames=6..9", "--gif"}, scratch.dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_support::Gif gif;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif((scratch.dir / "compare" / "compare.gif").string(), &gif, &error))
      << error;
  const int gap = 4, label = 11;  // between the frames, and the line of names above them
  EXPECT_EQ(gif.width, kProgramCount * 320 + (kProgramCount - 1) * gap);
  EXPECT_EQ(gif.height, label + 200);
  EXPECT_EQ(gif.loopCount, 0);
  ASSERT_EQ(gif.frames.size(), size_t(last - first + 1));

  const Png shot = ReadFrame(scratch.dir / "compare" / "tunnel1.png");
  ASSERT_EQ(gif.globalColours.size(), shot.palette.size());
  for (size_t i = 0; i < shot.palette.size(); ++i) {
    const testing_support::GifColour c{shot.palette[i].red, shot.palette[i].green, shot.palette[i].blue};
    EXPECT_EQ(gif.globalColours[i], c) << i;
  }
  for (int n = 1; n <= kProgramCount; ++n) {
    SCOPED_TRACE(kPrograms[n - 1]);
    testing_support::FlightFrames flight(n, (scratch.dir / "texmap.pcx").string());
    flight.Skip(first - 1);
    // The program's 320 × 200 frame in a GIF frame.
    auto panel = [&](const testing_support::GifFrame& frame) {
      std::vector<uint8_t> pixels;
      for (int y = 0; y < 200; ++y) {
        const auto row = frame.indices.begin() + ptrdiff_t((label + y) * gif.width + (n - 1) * (320 + gap));
        pixels.insert(pixels.end(), row, row + 320);
      }
      return pixels;
    };
    for (const testing_support::GifFrame& frame : gif.frames) {
      EXPECT_EQ(frame.delay, 2);
      EXPECT_TRUE(frame.localColours.empty());
      ASSERT_EQ(frame.indices.size(), size_t(gif.width) * gif.height);
      const std::vector<uint8_t>& expected = flight.Next();
      EXPECT_TRUE(panel(frame) == std::vector<uint8_t>(expected.begin(), expected.begin() + 64000));
    }
    const Png own = ReadFrame(scratch.dir / "compare" / (std::string(kPrograms[n - 1]) + ".png"));
    EXPECT_TRUE(panel(gif.frames.back()) == own.pixels);
  }
  // A GIF is written only when asked for, and no temporary file is left.
  const auto without = Compare({"--frame=3", "--out=plain"}, scratch.dir);
  ASSERT_EQ(without.exitCode, 0) << without.err;
  EXPECT_FALSE(fs::exists(scratch.dir / "plain" / "compare.gif"));
  for (const std::string& name : Names(scratch.dir / "compare")) EXPECT_NE(name[0], '.') << name;
}

#if !defined(_WIN32)  // a shell, its file size limit and redirections, and POSIX signals
// A GIF that cannot be written whole (a file size limit of 200 KiB a
// program, whose signal is no end but a failed write) is given up, leaving no
// file under either name; the other files, smaller, are written, and the exit
// code is 1.
TEST(CompareTool, AGifWriteFailingDuringTheRunLeavesNoGif) {
  Scratch scratch;
  const std::string texture = std::string(TUNNEL_SOURCE_DIR) + "/assets/texmap.pcx";
  const std::string limit = "ulimit -f " + std::to_string(400 * kProgramCount);  // 512-byte blocks
  const auto result = RunProcess({"/bin/sh", "-c", limit + " && exec \"$@\"", "sh",
                                  ToolPath("tunnel-compare"), "--frames=1..12", "--gif",
                                  "--texture=" + texture, "--out=" + (scratch.dir / "out").string()});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("cannot write " + (scratch.dir / "out" / "compare.gif").string() + ": File too large"),
            std::string::npos)
      << result.err;
  const std::vector<std::string> names = Names(scratch.dir / "out");
  EXPECT_EQ(std::count(names.begin(), names.end(), "compare.png"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "compare.gif"), 0);
  for (const std::string& name : names) EXPECT_NE(name[0], '.') << name;
}
// Ctrl+C and every signal that ends the comparison end it as they would
// have, and take its unfinished GIF with them.
TEST(CompareTool, EndingSignalsLeaveNoTemporaryFile) {
  const std::string texture = std::string(TUNNEL_SOURCE_DIR) + "/assets/texmap.pcx";
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGPIPE}) {
    SCOPED_TRACE(strsignal(sig));
    Scratch scratch;
    const fs::path out = scratch.dir / "out";
    ProcessOptions options;
    options.whileRunning = [&](int pid) {
      // Frames are being written into the GIF's temporary file.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (bool growing = false; !growing && std::chrono::steady_clock::now() < deadline;) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(out, error)) {
          growing = growing || (entry.path().filename().string().rfind(".tunnel-", 0) == 0 &&
                                entry.file_size(error) != uintmax_t(-1) && entry.file_size(error) > 100000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      kill(pid, sig);
    };
    const auto result = RunProcess({ToolPath("tunnel-compare"), "--frames=1..20000", "--gif", "--texture=" + texture,
                                    "--out=" + out.string()},
                                   options);
    EXPECT_EQ(result.signal, sig) << result.err;
    EXPECT_EQ(Names(out), std::vector<std::string>{});
  }
}

#endif

// --recipe gives the rows, in the order given: a program's recipe is the
// program's row (tunnel4.png), any other recipe's frames are named by its
// words; each frame is the one its recipe's tracer draws, and the exact
// frame the exact trace of its camera and its grid's rays.
TEST(CompareTool, RecipesAreTheRowsInTheOrderGiven) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx", MixedTexel);
  const std::vector<std::string> recipes = {"fine,normalised,swing,packed-borrow", "tunnel4",
                                            "coarse,cast,swing,bytes"};
  const auto result = Compare(
      {"--frame=23", "--recipe=" + recipes[0], "--recipe=" + recipes[1], "--recipe=" + recipes[2]},
      scratch.dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string json = ReadText(scratch.dir / "compare" / "compare.json");
  const size_t first = json.find("{\"program\": null, \"recipe\": \"" + recipes[0] + "\"");
  const size_t second = json.find("{\"program\": \"tunnel4\", \"recipe\": "
                                  "\"coarse,normalised,grow,packed-depth-low\"");
  const size_t third = json.find("{\"program\": null, \"recipe\": \"" + recipes[2] + "\"");
  EXPECT_TRUE(first != std::string::npos && second != std::string::npos &&
              third != std::string::npos && first < second && second < third)
      << json;
  EXPECT_EQ(json.find("tunnel1"), std::string::npos) << json;
  EXPECT_NE(result.out.find("# Recipes against an exact trace"), std::string::npos) << result.out;
  for (const std::string& text : recipes) {
    std::string message;
    const auto recipe = render::ParseRecipe(text, &message);
    ASSERT_TRUE(recipe) << message;
    const render::TracerConfig tracer = render::TracerFor(*recipe);
    testing_support::FlightFrames flight(tracer, (scratch.dir / "texmap.pcx").string());
    flight.Skip(22);
    const std::vector<uint8_t>& expected = flight.Next();
    const Png frame = ReadFrame(scratch.dir / "compare" / (text + ".png"));
    EXPECT_TRUE(std::equal(frame.pixels.begin(), frame.pixels.end(), expected.begin())) << text;
    render::TexelOffsets exact;
    render::ExactTexelOffsets(flight.Time(), tracer, exact);
    const Png exactFrame = ReadFrame(scratch.dir / "compare" / ("exact-" + text + ".png"));
    int differing = 0;
    for (int p = 0; p < 64000; ++p) differing += exactFrame.pixels[p] != flight.Texture()[exact[p]];
    EXPECT_EQ(differing, 0) << text;
  }
}

TEST(CompareTool, BadOptionsAreRefusedWithAMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frame=0"},   {"--frame=abc"},  {"--frame=12x"},      {"--frame"},
      {"--frames=5..3"}, {"--frames=3"}, {"--frames=..4"},     {"--frames=1..200000000"},
      {"--out="},      {"--texture="},   {"--frame=2", "--frames=1..3"},
      {"--bogus"},     {"extra"},        {"--gif=yes"},
      {"--recipe="},   {"--recipe=coarse,cast,grow"},   {"--recipe=coarse,cast,grow,blocky"},
      {"--recipe=fine,fine,grow,bytes"},  {"--recipe=tunnel1", "--recipe=coarse,cast,grow,separate"},
  };
  Scratch scratch;
  for (const auto& args : cases) {
    const auto result = Compare(args, scratch.dir);
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_NE(result.err.find("tunnel-compare: "), std::string::npos) << args[0] << ": " << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << args[0] << ": " << result.err;
    if (args.back().starts_with("--recipe=") && args.size() == 1 && args[0] != "--recipe=") {
      for (const char* word : {"coarse", "fine", "normalised", "swing", "packed-borrow"}) {
        EXPECT_NE(result.err.find(word), std::string::npos) << args[0] << ": " << result.err;
      }
    }
  }
  EXPECT_TRUE(fs::is_empty(scratch.dir)) << "a refused run wrote something";
}

TEST(CompareTool, AnUnwritableOutIsRefusedBeforeAnythingIsDone) {
  Scratch scratch;
  WriteBytes(scratch.dir / "file", Bytes{1, 2, 3});
  for (const std::string out : {"file", "file/below"}) {
    const auto result = Compare({"--out=" + out}, scratch.dir);
    EXPECT_EQ(result.exitCode, 2) << out;
    EXPECT_EQ(result.out, "") << out;
    EXPECT_NE(result.err.find(out), std::string::npos) << out << ": " << result.err;
  }
  EXPECT_EQ(ReadBytes(scratch.dir / "file"), (Bytes{1, 2, 3}));

  fs::create_directories(scratch.dir / "taken" / "compare.gif");
  const auto taken = Compare({"--out=taken", "--gif"}, scratch.dir);
  EXPECT_EQ(taken.exitCode, 2);
  EXPECT_EQ(taken.out, "");
  EXPECT_NE(taken.err.find("taken/compare.gif"), std::string::npos) << taken.err;
  EXPECT_EQ(Names(scratch.dir / "taken"), std::vector<std::string>{"compare.gif"});
}

TEST(CompareTool, AnUnreadableTextureIsReportedWithoutOutput) {
  Scratch scratch;
  WriteBytes(scratch.dir / "cut.pcx", Bytes(40, 0x0A));  // shorter than a header
  const auto result = Compare({"--texture=cut.pcx"}, scratch.dir);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("cut.pcx"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(scratch.dir / "compare" / "compare.json"));
}

TEST(CompareTool, HelpNamesEveryOption) {
  const auto result = Compare({"--help"}, fs::current_path());
  EXPECT_EQ(result.exitCode, 0);
  for (const char* option : {"--frame=N", "--frames=A..B", "--texture=FILE", "--out=DIR", "--gif", "compare.gif", "compare.json",
                             "psnr_db", "frame_us", "Exit status"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
