#include "platform/outputs/recording.h"

#include "encode/gif.h"
#include "platform/services/whole_file.h"

namespace platform {
namespace {

std::string Sentence(const std::string& path, const std::string& reason) {
  return "cannot write the recording " + path + ": " + reason;
}

class Recording final : public Output {
 public:
  explicit Recording(const RecordingOptions& options)
      : path_(options.path), firstFrame_(options.firstFrame), gif_(encode::kFrameWidth, encode::kFrameHeight, options.scale ? options.scale : 1) {}

  // The file is begun with the first frame recorded, once the machine's
  // signal handlers are there to remove it on the way out.
  void Frame(const VirtualDisplay& display) override {
    ++frames_;
    if (frames_ < firstFrame_ || !failure_.empty()) return;
    if (frames_ == firstFrame_ && !file_.Open(path_, &failure_)) return;
    if (!gif_.AddFrame(display.memory.data(), display.colours)) return Fail("encoding failed");
    Write();
  }

  bool Finish(const VirtualDisplay&, std::string* error) override {
    if (failure_.empty() && frames_ < firstFrame_) {
      Fail("the flight ended at frame " + std::to_string(frames_) + ", before frame " +
           std::to_string(firstFrame_) + " where the recording was to start");
    }
    if (failure_.empty()) {
      if (gif_.End()) Write();
      else Fail("encoding failed");
    }
    if (failure_.empty() && file_.Commit(&failure_)) return true;
    file_.Abandon();
    *error = Sentence(path_, failure_);
    return false;
  }

  // The check the first frame's open makes; a stream destination is held
  // open from here.
  bool Check(std::string* error) {
    std::string reason;
    if (file_.Check(path_, &reason)) return true;
    *error = Sentence(path_, reason);
    return false;
  }

  void Abandon() override { file_.Abandon(); }

 private:
  // Appends what the encoder produced. A failed write (a full disk, a file
  // size limit) gives up the recording at once, so that the partial file
  // takes no more room while the flight goes on.
  void Write() {
    file_.Write(gif_.Bytes());
    if (file_.Failed()) file_.Commit(&failure_);  // a failed file is removed, and says why
  }

  void Fail(const std::string& reason) {
    failure_ = reason;
    file_.Abandon();
  }

  std::string path_;
  uint64_t firstFrame_;
  uint64_t frames_ = 0;  // frames presented so far
  encode::GifEncoder gif_;
  WholeFile file_;
  std::string failure_;  // why the recording cannot be written; empty while it can
};

}  // namespace

std::unique_ptr<Output> OpenGifRecording(const RecordingOptions& options, std::string* error) {
  auto recording = std::make_unique<Recording>(options);
  if (!recording->Check(error)) return nullptr;
  return recording;
}

}  // namespace platform
