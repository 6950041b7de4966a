// Built into every Windows program (an interface source of the platform
// library): its standard output and error carry the bytes written as they
// are, so a report line ends in a line feed there as everywhere, not in the
// carriage return and line feed of the C library's text mode.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool g_binaryStreams = [] {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}  // namespace
