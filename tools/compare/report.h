// The comparison's figures as compare.json and as compare.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace compare {

struct ProgramRow {
  std::optional<std::string> program;  // none: the recipe is none of the five programs
  std::string recipe;                  // its four words
  std::optional<double> psnrDb;  // none: the frames were identical
  std::optional<uint32_t> oneColour;  // 0xRRGGBB when every pixel of both frames showed it
  double meanTexelError = 0;     // texels
  double maxTexelError = 0;      // texels
  double frameUs = 0;            // median microseconds for the program's frame
  double exactUs = 0;            // median microseconds for the exact trace of that frame
};

struct Report {
  std::string subject;  // what the rows are, for the heading: "The five programs"
  int64_t firstFrame = 0, lastFrame = 0;
  std::string texture;  // the file flown through
  std::vector<ProgramRow> rows;
};

// {"frame": last, "programs": [...]}, with "frames": [first, last] as well
// when the figures are averaged over a range.
std::string ReportJson(const Report& report);

// A heading and a Markdown table of the same figures.
std::string ReportMarkdown(const Report& report);

}  // namespace compare
