/*
 * Describes tunnel-texture's command line and writes its help text. A constant table lists the
 * options and kCommandLine joins it to the program's name. The same kCommandLine goes to the
 * parser in main() and to cli::OptionList here, so a row added to the table reaches both. The
 * prose around the option list is fixed text, to be kept in step by hand with the converter and
 * with main()'s exit codes.
 */
#include "tools/texture_options.h"

namespace texture_tool {
namespace {

// INPUT and OUTPUT.pcx have no row: they are not options, and main() gets them in its files vector
// and checks their number itself.
constexpr cli::Option kOptions[] = {
    {"--help", cli::Help(), {}, "show this help and exit"},
    {"--version", cli::Version(), {}, "show the version and exit"},
};

}  // namespace

// The header's extern declaration gives this const object external linkage; without it the name
// would be private to this file and main() would not link.
const cli::CommandLine kCommandLine{"tunnel-texture", cli::Spelling::Joined, kOptions,
                                    cli::Value::File};

std::string HelpText() {
  return "Usage: tunnel-texture INPUT OUTPUT.pcx\n"
         "Turns a PNG or JPEG picture into a texture for tunnel1 ... tunnel5 (they\n"
         "read texmap.pcx from the current directory, or the file --texture names;\n"
         "given the picture itself, --texture converts it in the same way at\n"
         "start-up). INPUT is told by its content, whatever its name.\n"
         "\n"
         "The picture (PNG: grey, palette, RGB or RGBA, 1 to 16 bits, transparent\n"
         "parts laid over black; 8-bit JPEG: grey, colour or CMYK, baseline or\n"
         "progressive) is fitted to 256 x 256: the largest centred square is\n"
         "cut out and scaled by averaging the area under each texel. Image rows run\n"
         "around the tunnel, columns along it; the tunnel repeats the texture both\n"
         "ways, so a picture whose opposite edges match shows no seams.\n"
         "\n"
         "The programs show palette entries 32 to 255 as seven darker copies of\n"
         "entries 0 to 31. The converter therefore chooses 32 base colours and, for\n"
         "each texel, the base colour and brightness level whose colour as shown is\n"
         "nearest. OUTPUT.pcx is a 256-colour PCX (version 5, run-length encoded)\n"
         "whose palette holds those 256 colours, so image viewers show it as the\n"
         "tunnel does. It is written under a temporary name and renamed, so it is\n"
         "never left half-written.\n"
         "\n" +
         cli::OptionList(kCommandLine) +
         "\n"
         "Exit status: 0 on success, 1 when the input cannot be read or decoded or\n"
         "the output cannot be written, 2 on a usage error, an INPUT that is not\n"
         "a PNG or JPEG picture, or standard output losing the help or the\n"
         "version (full or closed).\n";
}

}  // namespace texture_tool
