#include "platform/outputs/screenshot.h"

#include <vector>

#include "encode/png.h"
#include "platform/services/whole_file.h"

namespace platform {
namespace {

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  *error = "cannot write the screenshot " + path + ": " + reason;
  return false;
}

class Screenshot final : public Output {
 public:
  explicit Screenshot(std::string path) : path_(std::move(path)) {}

  void Frame(const VirtualDisplay&) override {}  // only the last frame is kept
  bool Finish(const VirtualDisplay& display, std::string* error) override {
    return WriteScreenshot(path_, display, error);
  }
  void Abandon() override {}            // nothing is written before the finish
  void AbandonFromSignal() override {}

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<Output> OpenScreenshot(const std::string& path, std::string* error) {
  WholeFile probe;  // the same check the finish's write makes first
  std::string reason;
  if (!probe.Open(path, &reason)) {
    Fail(error, path, reason);
    return nullptr;
  }
  return std::make_unique<Screenshot>(path);
}

bool WriteScreenshot(const std::string& path, const VirtualDisplay& display, std::string* error) {
  const std::vector<uint8_t> png = encode::EncodePng(display.memory.data(), display.colours);
  if (png.empty()) return Fail(error, path, "encoding failed");
  std::string reason;
  if (!WriteWholeFile(path, png, &reason)) return Fail(error, path, reason);
  return true;
}

}  // namespace platform
