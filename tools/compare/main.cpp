// tunnel-compare: tunnel1 … tunnel5, or the recipes given, against an exact
// per-pixel trace of the same frame, in pictures (tunnelN.png,
// exact-tunnelN.png, compare.png, and with --gif the flights in
// compare.gif) and numbers (compare.json, compare.md).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "timing/rate.h"
#include "apps/texture_choice.h"
#include "encode/png.h"
#include "pcx/pcx.h"
#include "platform/machine.h"
#include "platform/services/console.h"
#include "platform/services/whole_file.h"
#include "render/frame_texels.h"
#include "render/program_table.h"
#include "render/shades.h"
#include "render/trace_grid.h"
#include "compare/figures.h"
#include "tools/compare/flights_gif.h"
#include "tools/compare/flights_video.h"
#include "tools/compare/options.h"
#include "tools/compare/progress.h"
#include "tools/compare/report.h"
#include "tools/compare/sheet.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kProgram = "tunnel-compare";
constexpr int kExitFailed = 1;  // the texture cannot be loaded or a file cannot be written
// Besides a bad command line, this is returned when the output directory, GIF or video cannot be
// opened, and when standard output was lost.
constexpr int kExitUsage = 2;
constexpr int kTimedFrames = 31;  // timed repetitions of each program's frame in a run, at least

// A 64 KiB buffer on a page of its own, as the programs' buffers are, so that
// the frame times measured here are the programs'.
struct alignas(4096) Segment {
  uint8_t bytes[kSegBytes] = {};
  SegBuffer Buffer() { return SegBuffer{bytes}; }
};

// One row's state through a run: a program, or a recipe that is none.
struct Program {
  // A recipe that matches one of the programs takes that program's name; otherwise its formatted
  // words serve as the name, in labels and file names alike.
  explicit Program(const render::Recipe& r)
      : recipe(r),
        name(render::ProgramOf(r).value_or(render::FormatRecipe(r))),
        tracer(render::TracerFor(r)) {}
  render::Recipe recipe;
  std::string name;  // the program's, or the recipe's words
  render::TracerConfig tracer;
  // On the heap, so that these buffers keep their addresses if a Program is moved; the flights and
  // the sheet's rows point into them.
  std::unique_ptr<Segment> grid = std::make_unique<Segment>();
  std::unique_ptr<Segment> frame = std::make_unique<Segment>();
  std::unique_ptr<Segment> exactFrame = std::make_unique<Segment>();
  // For each screen pixel, the offset of its texel in the 64 KiB texture: `drawn` by the program's
  // own method, `exact` by the trace.
  render::TexelOffsets drawn{}, exact{};
  compare::ErrorMap errors{};
  compare::Figures figures;
  // `frameUs` gains one entry per repetition, `exactUs` one per frame. The report takes the median
  // of each, so a few slow runs hardly move it.
  std::vector<double> frameUs, exactUs;
};

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Draws one frame of `program` at time t as the program draws it (timed
// `repetitions` times), traces it exactly (timed) and adds its figures.
void CompareFrame(Program& program, double t, SegBuffer texture, Segment& scratchGrid,
                  Segment& scratchFrame, const PaletteTable& palette, int repetitions) {
  const render::TracerConfig& config = program.tracer;
  for (int k = 0; k < repetitions; ++k) {
    const auto start = Clock::now();
    render::TraceGrid(t, config, texture, program.grid->Buffer(), program.frame->Buffer());
    // The elapsed time is taken before push_back runs, so growing the vector is not counted.
    program.frameUs.push_back(MicrosecondsSince(start));
  }
  const auto start = Clock::now();
  render::ExactTexelOffsets(t, config, program.exact);
  // 64000 is 320 × 200 pixels; the rest of the segment stays zero. The lookup is inside the timed
  // part because the trace gives offsets, while TraceGrid's time covers a frame in colours.
  for (int p = 0; p < 64000; ++p) program.exactFrame->bytes[p] = texture[program.exact[p]];
  program.exactUs.push_back(MicrosecondsSince(start));

  // This goes to scratch buffers so that the program's own grid and frame keep the timed drawing,
  // which the figures and the pictures read.
  render::DrawnTexelOffsets(t, config, scratchGrid.Buffer(), scratchFrame.Buffer(), program.drawn);
  // AddFrame reads the error map, so it has to be filled first. The map is overwritten each frame,
  // and the last one goes to the sheet.
  compare::MapErrors(program.drawn, program.exact, program.errors);
  program.figures.AddFrame(program.frame->bytes, program.exactFrame->bytes, palette, program.errors);
}

// The colour table a program shows its frames through: the palette's 6-bit components.
encode::ColourTable Colours(const PaletteTable& palette) {
  encode::ColourTable colours;
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry c = palette[i];
    // The mask keeps the low six bits, so each component lies in 0 to 63: 127 would become 63.
    colours[i] = encode::Rgb6{uint8_t(c.red & 63), uint8_t(c.green & 63), uint8_t(c.blue & 63)};
  }
  return colours;
}

// A frame as the programs' --screenshot writes it.
bool WriteFrame(const std::string& path, const uint8_t* frame, const encode::ColourTable& colours,
                std::string* error) {
  const std::vector<uint8_t> png = encode::EncodePng(frame, colours);
  std::string reason;
  // An empty PNG means that encoding failed; the write is then skipped and `reason` stays empty,
  // which is why the message below picks its own words.
  if (!png.empty() && platform::WriteWholeFile(path, png, &reason)) return true;
  *error = "cannot write " + path + ": " + (png.empty() ? "encoding failed" : reason);
  return false;
}

// Words one row's figures for the sheet. A single-colour frame is tested first, so its PSNR is not
// shown even if there is one; a missing PSNR otherwise means identical frames. snprintf cuts a
// text that would pass 160 bytes.
std::string Figures(const compare::ProgramRow& row) {
  char text[160];
  if (row.oneColour) {
    std::snprintf(text, sizeof text, "one colour %06X   mean %.3f  max %.2f texels   frame %.1f µs",
                  unsigned(*row.oneColour), row.meanTexelError, row.maxTexelError, row.frameUs);
  } else if (row.psnrDb) {
    std::snprintf(text, sizeof text, "PSNR %.2f dB   mean %.3f  max %.2f texels   frame %.1f µs",
                  *row.psnrDb, row.meanTexelError, row.maxTexelError, row.frameUs);
  } else {
    std::snprintf(text, sizeof text, "identical   mean %.3f  max %.2f texels   frame %.1f µs",
                  row.meanTexelError, row.maxTexelError, row.frameUs);
  }
  return text;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
  return kExitUsage;
}

int Failed(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return kExitFailed;
}

// Creates `dir` when missing and checks that files can be created in it.
bool PrepareOut(const std::string& dir, std::string* error) {
  std::error_code code;
  // The error code is tested rather than the returned bool, which is also false when the directory
  // already exists.
  std::filesystem::create_directories(dir, code);
  if (code) {
    *error = "cannot create the output directory " + dir + ": " + code.message();
    return false;
  }
  if (!std::filesystem::is_directory(dir, code)) {
    *error = "the output " + dir + " is not a directory";
    return false;
  }
  // Opened but not committed: it only finds out, before any frame is traced, whether writing can
  // work.
  platform::WholeFile probe;  // the check every file's write makes first
  std::string reason;
  if (!probe.Open(dir + "/compare.png", &reason)) {
    *error = "cannot write into the output directory " + dir + ": " + reason;
    return false;
  }
  return true;
}

// Success, unless what was written on standard output was lost.
int Written(const char* what) {
  return platform::StandardOutputKept(what) ? 0 : kExitUsage;
}

// Runs the whole comparison and returns the exit code. Options, output paths and texture are dealt
// with before the frame loop, so that a mistake in them shows at once and not after a long range.
int Compare(int argc, char** argv) {
  platform::SetProgramName(kProgram);
  compare::Options options;
  std::string message;
  switch (compare::ParseOptions(argc, argv, &options, &message)) {
    case compare::Command::Help:
      platform::WriteText(compare::HelpText());
      return Written("the help");
    case compare::Command::Version:
      platform::WriteLine(std::string(kProgram) + " " TUNNEL_VERSION);
      return Written("the version");
    case compare::Command::Invalid:
      return Usage(message);
    case compare::Command::Compare:
      break;
  }
  // Ctrl+C and every ending signal leave no temporary file from here on.
  platform::StartTool();
  // The same choice as the programs' --texture; without one, a texture at
  // hand rather than black frames.
  demo::TextureChoice textureChoice;
  if (!options.texture.empty()) {
    if (!demo::ChooseTexture(options.texture, &textureChoice, &message)) return Usage(message);
  } else {
    std::string notice;
    textureChoice = demo::ToolTexture(&notice);
    if (!notice.empty()) platform::Notice(notice);
  }
  if (!PrepareOut(options.out, &message)) return Usage(message);
  // A copy, so that options.recipes stays empty when none were given; the titles further down
  // depend on that.
  std::vector<render::Recipe> recipes = options.recipes;
  if (recipes.empty()) {
    for (const render::Program& program : render::kPrograms) {
      recipes.push_back(program.recipe);
    }
  }
  // The GIF and the video are built for this many flights, so `flights` below needs one entry per
  // recipe. Without its option each object exists but is not opened, and its Add and Finish are
  // skipped.
  compare::FlightsGif gif(recipes.size());
  const std::string gifPath = options.out + "/compare.gif";
  if (options.gif && !gif.Open(gifPath, &message)) return Usage("cannot write " + gifPath + ": " + message);
  encode::VideoFormat videoFormat{};
  encode::VideoFormatOf(options.video, &videoFormat);
  compare::FlightsVideo video(recipes.size(), videoFormat);
  if (!options.video.empty() && !video.Open(options.video, &message)) {
    return Usage("cannot write " + options.video + ": " + message);
  }

  auto texture = std::make_unique<Segment>();
  if (auto failure = demo::LoadTexture(textureChoice, texture->Buffer())) {
    // The reason names the file.
    return Failed(failure->reason.empty() ? "cannot read the texture " + textureChoice.file
                                          : failure->reason);
  }
  // Colours copies the palette, so the shades must be built first; a later change would not reach
  // the PNG, GIF and video frames.
  render::BuildShades(pcx::Palette);
  const PaletteTable& palette = pcx::Palette;
  const encode::ColourTable colours = Colours(palette);

  // The vector gets its full size here and must not grow afterwards: flights view the names and
  // sheet rows point at the error maps, both stored inside its elements.
  std::vector<Program> programs(recipes.begin(), recipes.end());
  Segment scratchGrid, scratchFrame;
  std::vector<compare::Flight> flights;
  for (const Program& program : programs) {
    // This points at the live frame buffer, so one list serves the whole run and shows whatever
    // CompareFrame drew last.
    flights.push_back(compare::Flight{program.name, program.frame->bytes});
  }

  compare::Progress progress(kProgram);
  double t = 0;  // the frame loop's time, summed frame by frame as the programs sum it
  // Advances through the frames before the first one. With firstFrame 3 it runs twice, to about
  // 0.04, and the main loop then draws frame 3 at about 0.06. Multiplying instead could differ in
  // the last bits, since every step rounds to double.
  for (int64_t n = 1; n < options.firstFrame; ++n) {
    t = timing::AdvanceTime(t);
    if (n % 65536 == 0) progress.Show("summing the time", n, options.firstFrame);
  }
  // Both ends count: frames 5 to 9 are 5 frames.
  const int64_t frames = options.lastFrame - options.firstFrame + 1;
  // Short ranges repeat more to steady the median: one frame is timed 31 times, two frames 15
  // times each, and from eight frames on each is timed 3 times.
  const int repetitions = int(std::max<int64_t>(3, kTimedFrames / frames));
  for (int64_t n = options.firstFrame; n <= options.lastFrame; ++n) {
    t = timing::AdvanceTime(t);
    for (Program& program : programs) {
      CompareFrame(program, t, texture->Buffer(), scratchGrid, scratchFrame, palette, repetitions);
    }
    // Only after every program has drawn frame n, since the flights share the programs' buffers
    // and would otherwise mix two frames.
    if (options.gif) gif.Add(flights, colours);
    if (!options.video.empty()) video.Add(flights, colours);
    progress.Show("comparing frames", n - options.firstFrame + 1, frames);
  }
  progress.Done();

  const bool five = options.recipes.empty();
  compare::Report report{five ? "The five programs" : "Recipes", options.firstFrame,
                         options.lastFrame, textureChoice.file, {}};
  std::vector<compare::SheetRow> sheetRows;
  // The buffers still hold the last frame, so the pictures show that one, while the figures and
  // medians cover the whole range.
  for (Program& program : programs) {
    const std::string& name = program.name;
    const auto programName = render::ProgramOf(program.recipe);
    // Filled by position: several neighbouring values are plain numbers, so swapping two would
    // compile and only mislabel the report.
    report.rows.push_back(compare::ProgramRow{
        programName ? std::optional<std::string>(*programName) : std::nullopt,
        render::FormatRecipe(program.recipe), program.figures.PsnrDb(),
        program.figures.OneColour(),
                                              program.figures.MeanTexelError(),
                                              program.figures.MaxTexelError(),
                                              compare::Median(program.frameUs),
                                              compare::Median(program.exactUs)});
    // Figures reads the row just added, so the push above must come first.
    sheetRows.push_back(compare::SheetRow{name, Figures(report.rows.back()), program.frame->bytes,
                                          program.exactFrame->bytes, &program.errors});
    if (!WriteFrame(options.out + "/" + name + ".png", program.frame->bytes, colours, &message) ||
        !WriteFrame(options.out + "/exact-" + name + ".png", program.exactFrame->bytes, colours,
                    &message)) {
      return Failed(message);
    }
  }

  std::string title = std::string(five ? "The five" : "Recipes") +
                      " against an exact trace: frame " + std::to_string(options.lastFrame);
  if (frames > 1) {
    title += " (figures over frames " + std::to_string(options.firstFrame) + " to " +
             std::to_string(options.lastFrame) + ")";
  }
  const texture::RgbImage picture = compare::DrawSheet(title, sheetRows, palette);
  const std::vector<uint8_t> sheet =
      encode::EncodeRgbPng(picture.rgb.data(), picture.width, picture.height);
  if (sheet.empty()) return Failed("cannot encode " + options.out + "/compare.png");
  const std::string json = compare::ReportJson(report);
  const std::string markdown = compare::ReportMarkdown(report);
  auto bytes = [](const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  // The first pair fixes the element type, which lets the others be bare braces.
  for (const auto& [file, content] : {std::pair{"compare.png", sheet}, {"compare.json", bytes(json)},
                                       {"compare.md", bytes(markdown)}}) {
    const std::string path = options.out + "/" + file;
    if (!platform::WriteWholeFile(path, content, &message)) return Failed("cannot write " + path + ": " + message);
  }
  // Finish is what puts the GIF in place, so a failure returned above leaves no new compare.gif;
  // the same holds for the video below.
  if (options.gif && !gif.Finish(&message)) return Failed("cannot write " + gifPath + ": " + message);
  if (!options.video.empty() && !video.Finish(&message)) {
    return Failed("cannot write " + options.video + ": " + message);
  }
  // Printed last, so the figures appear only once every requested file has been written.
  platform::WriteText(markdown);
  return Written("the figures");
}

}  // namespace

int main(int argc, char** argv) {
  platform::KeepStandardStreams();
  // Compare returns before Exit is entered, so its local objects, open files among them, have
  // already been destroyed.
  platform::Exit(Compare(argc, argv));
}
