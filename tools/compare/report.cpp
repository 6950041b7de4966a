/*
 * Turns one Report into text twice over, as JSON for programs and as a Markdown table for readers.
 * Both walk the rows in the order given and share the number and colour formatting, but round
 * differently: the JSON keeps more decimals. A value that a row lacks becomes null in the JSON and
 * words or an empty cell in the table.
 */
#include "tools/compare/report.h"

#include <cstdio>

namespace compare {
namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A JSON string of `text`: quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text) {
  // The cast below matters where char is signed: without it the bytes of UTF-8 text from 0x80 up
  // would be negative and be taken for control characters. As it is they pass through unchanged.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The mask keeps the result to six digits, which with the terminator fit the buffer; 0x00FF80
// gives 00FF80, leading zeros kept.
std::string Hex(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", unsigned(colour & 0xFFFFFF));
  return text;
}

// The PSNR column: a frame of one colour is said to be one, not "identical".
std::string PsnrText(const ProgramRow& row) {
  // Two frames of the same single colour are identical too and have no PSNR, so this test has to
  // come first.
  if (row.oneColour) return "one colour (#" + Hex(*row.oneColour) + ")";
  return row.psnrDb ? Fixed(*row.psnrDb, 2) : "identical";
}

std::string FramesText(const Report& report) {
  if (report.firstFrame == report.lastFrame) return "frame " + std::to_string(report.lastFrame);
  return "frames " + std::to_string(report.firstFrame) + " to " + std::to_string(report.lastFrame) +
         " (averaged)";
}

}  // namespace

std::string ReportJson(const Report& report) {
  std::string out = "{\"frame\": " + std::to_string(report.lastFrame);
  if (report.firstFrame != report.lastFrame) {
    out += ", \"frames\": [" + std::to_string(report.firstFrame) + ", " +
           std::to_string(report.lastFrame) + "]";
  }
  out += ", \"texture\": " + JsonString(report.texture) + ", \"programs\": [";
  for (size_t k = 0; k < report.rows.size(); ++k) {
    const ProgramRow& row = report.rows[k];
    // The separator goes before each row but the first, so no comma trails the last one, which
    // JSON would not allow.
    out += k ? ",\n  " : "\n  ";
    // The conditional parts need their parentheses, since + binds tighter than ?: does.
    out += "{\"program\": " + (row.program ? JsonString(*row.program) : "null") +
           ", \"recipe\": " + JsonString(row.recipe) + ", \"psnr_db\": " +
           (row.psnrDb ? Fixed(*row.psnrDb, 4) : "null") + ", \"one_colour\": " +
           (row.oneColour ? "\"#" + Hex(*row.oneColour) + "\"" : "null") +
           ", \"mean_texel_error\": " + Fixed(row.meanTexelError, 6) +
           ", \"max_texel_error\": " + Fixed(row.maxTexelError, 6) +
           ", \"frame_us\": " + Fixed(row.frameUs, 2) + ", \"exact_us\": " + Fixed(row.exactUs, 2) +
           "}";
  }
  return out + "\n]}\n";
}

std::string ReportMarkdown(const Report& report) {
  std::string out = "# " + report.subject + " against an exact trace: " + FramesText(report) +
                    "\n\n" + "Texture: `" + report.texture + "`\n\n" +
                    "| program | recipe | PSNR (dB) | mean texel error | max texel error | frame (µs) | exact trace (µs) |\n" +
                    "|---|---|---:|---:|---:|---:|---:|\n";
  for (const ProgramRow& row : report.rows) {
    // A recipe without a program leaves its first cell empty, so the row still has the seven cells
    // of the heading.
    out += "| " + (row.program ? "`" + *row.program + "`" : std::string()) + " | `" + row.recipe +
           "` | " + PsnrText(row) +
           " | " + Fixed(row.meanTexelError, 3) + " | " + Fixed(row.maxTexelError, 2) + " | " +
           Fixed(row.frameUs, 1) + " | " + Fixed(row.exactUs, 1) + " |\n";
  }
  return out;
}

}  // namespace compare
