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

// Writes the screenshot of `display` into `file`, opened for `path` now
// unless it was kept open since its check.
bool Write(WholeFile& file, const std::string& path, const VirtualDisplay& display, std::string* error) {
  const std::vector<uint8_t> png = encode::EncodePng(display.memory.data(), display.colours);
  if (png.empty()) return Fail(error, path, "encoding failed");
  std::string reason;
  if (!file.Open(path, &reason)) return Fail(error, path, reason);
  file.Write(png);
  if (!file.Commit(&reason)) return Fail(error, path, reason);
  return true;
}

class Screenshot final : public Output {
 public:
  explicit Screenshot(std::string path) : path_(std::move(path)) {}

  // The check the finish's write makes first; a stream destination is held
  // open from here.
  bool Check(std::string* error) {
    std::string reason;
    return file_.Check(path_, &reason) || Fail(error, path_, reason);
  }

  void Frame(const VirtualDisplay&) override {}  // only the last frame is kept
  bool Finish(const VirtualDisplay& display, std::string* error) override {
    return Write(file_, path_, display, error);
  }
  void Abandon() override { file_.Abandon(); }  // nothing is written before the finish

 private:
  std::string path_;
  WholeFile file_;
};

}  // namespace

std::unique_ptr<Output> OpenScreenshot(const std::string& path, std::string* error) {
  auto screenshot = std::make_unique<Screenshot>(path);
  if (!screenshot->Check(error)) return nullptr;
  return screenshot;
}

bool WriteScreenshot(const std::string& path, const VirtualDisplay& display, std::string* error) {
  WholeFile file;
  return Write(file, path, display, error);
}

}  // namespace platform
