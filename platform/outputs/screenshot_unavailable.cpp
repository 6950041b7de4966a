// Built in place of the screenshot writer when libpng was not found.
#include "platform/outputs/screenshot.h"

namespace platform {
namespace {
constexpr const char* kNoPng = "this build cannot write screenshots (it was configured without libpng)";
}

std::unique_ptr<Output> OpenScreenshot(const std::string&, std::string* error) {
  *error = kNoPng;
  return nullptr;
}

bool WriteScreenshot(const std::string&, const VirtualDisplay&, std::string* error) {
  *error = kNoPng;
  return false;
}

}  // namespace platform
