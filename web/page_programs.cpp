// The page's list of the programs, written into its script by the build
// (under node), from the programs' table:
//
//   page_programs IN OUT
//
// copies the script IN to OUT with its placeholder "[/* the programs */]"
// replaced by an array of the programs, each {name, plain, internals} as
// their rows say. Exits 1, writing nothing, when IN cannot be read, has no
// placeholder or OUT cannot be written.
#include <cstdio>
#include <string>
#include <string_view>

#include "render/program_table.h"

namespace {

constexpr std::string_view kPlaceholder = "[/* the programs */]";

// `text` as a JavaScript string literal.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string ProgramsArray() {
  std::string text = "[\n";
  for (const render::Program& program : render::kPrograms) {
    text += "  {name: " + Quoted(program.name) + ",\n    plain: " + Quoted(program.plain) +
            ",\n    internals: " + Quoted(program.internals) + "},\n";
  }
  return text + "]";
}

bool ReadFile(const char* path, std::string* text) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text->append(buffer, n);
  const bool read = !std::ferror(file);
  std::fclose(file);
  return read;
}

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: page_programs IN OUT\n");
    return 1;
  }
  std::string script;
  if (!ReadFile(argv[1], &script)) {
    std::fprintf(stderr, "page_programs: cannot read %s\n", argv[1]);
    return 1;
  }
  const size_t at = script.find(kPlaceholder);
  if (at == std::string::npos) {
    std::fprintf(stderr, "page_programs: %s has no %.*s\n", argv[1], int(kPlaceholder.size()),
                 kPlaceholder.data());
    return 1;
  }
  script.replace(at, kPlaceholder.size(), ProgramsArray());
  if (!WriteFile(argv[2], script)) {
    std::remove(argv[2]);
    std::fprintf(stderr, "page_programs: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
