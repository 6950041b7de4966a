// Built in place of the screenshot writer when libpng was not found.
#include "platform/screenshot.h"

namespace platform {
namespace {
constexpr const char* kNoPng = "this build cannot write screenshots (it was configured without libpng)";
}

bool CanWriteScreenshot(const std::string&, std::string* error) {
  *error = kNoPng;
  return false;
}

bool WriteScreenshot(const std::string&, const VirtualDisplay&, std::string* error) {
  *error = kNoPng;
  return false;
}

}  // namespace platform
