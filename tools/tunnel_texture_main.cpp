// tunnel-texture INPUT OUTPUT.pcx: turns any PNG or JPEG picture into a
// texture for the tunnel programs.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/parse.h"
#include "platform/machine.h"
#include "platform/services/console.h"
#include "platform/services/whole_file.h"
#include "texture/convert.h"
#include "texture/picture_reader.h"
#include "texture/pcx_writer.h"
#include "tools/texture_options.h"

namespace {

// Returns the usage-error status, so that a caller can report and leave main() in one statement;
// the message goes to stderr, apart from the help and version text.
int Usage(const std::string& message) {
  std::fprintf(stderr, "tunnel-texture: %s\nTry 'tunnel-texture --help'.\n", message.c_str());
  return 2;
}

}  // namespace

// The output is written last: a wrong call or a failed conversion returns before WriteWholeFile is
// reached.
int main(int argc, char** argv) {
  platform::KeepStandardStreams();
  platform::SetProgramName("tunnel-texture");
  std::vector<std::string> files;
  std::string message;
  // Help and Version return from inside the switch, ahead of the file count, so "--help" alone is
  // not refused for lacking two files.
  switch (cli::ParseArguments(texture_tool::kCommandLine, argc, argv, {}, &files, &message)) {
    case cli::Outcome::Help:
      platform::WriteText(texture_tool::HelpText());
      return platform::StandardOutputKept("the help") ? 0 : 2;
    case cli::Outcome::Version:
      platform::WriteLine("tunnel-texture " TUNNEL_VERSION);
      return platform::StandardOutputKept("the version") ? 0 : 2;
    case cli::Outcome::Invalid:
      return Usage(message);
    case cli::Outcome::Read:
      break;
  }
  if (files.size() != 2) return Usage("expected INPUT and OUTPUT.pcx");
  // A file that cannot be read is left for the conversion to report.
  if (texture::FileKind kind; texture::ReadKind(files[0], &kind) == 0) {
    // Reached only when ReadKind returned 0, so kind is set here; kinds other than Pcx and Other
    // go on to the conversion.
    if (kind == texture::FileKind::Pcx) {
      return Usage(files[0] + " is a PCX file already: the programs fly through it as it is "
                   "(--texture=" + files[0] + ")");
    }
    if (kind == texture::FileKind::Other) return Usage(files[0] + " is not a PNG or JPEG picture");
  }
  // Has to stay ahead of WriteWholeFile, or a signal during the write would come before this
  // set-up.
  platform::StartTool();  // Ctrl+C and every ending signal leave no temporary file

  std::string error;
  texture::Texture result;
  // A picture that fails here gives status 1, unlike a wrong kind of file, which was a usage error
  // with 2.
  if (!texture::ConvertPicture(files[0], &result, &error)) {
    std::fprintf(stderr, "tunnel-texture: %s\n", error.c_str());
    return 1;
  }
  if (!platform::WriteWholeFile(files[1], texture::EncodePcx(result), &error)) {
    std::fprintf(stderr, "tunnel-texture: cannot write %s: %s\n", files[1].c_str(), error.c_str());
    return 1;
  }
  return 0;
}
