#include "platform/outputs/video_recording.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "encode/video.h"
#include "platform/outputs/video_file_sink.h"
#include "platform/services/console.h"
#include "platform/services/whole_file.h"

namespace platform {
namespace {

std::string Sentence(const std::string& path, const std::string& reason) {
  return "cannot write the recording " + path + ": " + reason;
}

// The encoder's threads' nice value: below the flight's, which is the
// process's own.
constexpr int kEncoderNice = 10;

struct QueuedFrame {
  std::array<uint8_t, kScreenBytes> pixels;
  encode::ColourTable colours;
};

class VideoRecording final : public Output {
 public:
  VideoRecording(const RecordingOptions& options, encode::VideoFormat format)
      : path_(options.path),
        firstFrame_(options.firstFrame),
        sink_(&file_),
        video_(format, kScreenWidth, kScreenHeight, options.scale, 0, &sink_) {}

  ~VideoRecording() override { Stop(); }

  // The file is begun with the first frame recorded, once the machine's
  // signal handlers are there to remove it on the way out; the encoder's
  // thread starts with it.
  void Frame(const VirtualDisplay& display) override {
    ++frames_;
    if (frames_ < firstFrame_ || !failure_.empty() || failed_) return;
    if (frames_ == firstFrame_) {
      if (!file_.Open(path_, &failure_)) return;
      encoder_ = std::thread([this] { Encode(); });
    }
    std::unique_ptr<QueuedFrame> frame;
    {
      std::lock_guard lock(mutex_);
      if (!spare_.empty()) {
        frame = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!frame) frame = std::make_unique<QueuedFrame>();
    frame->pixels = display.memory;
    frame->colours = display.colours;
    size_t waiting = 0;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(frame));
      waiting = queue_.size();
      ++queued_;
    }
    ready_.notify_one();
    if (waiting >= kVideoQueueFrames && !full_) {
      full_ = true;
      Notice("the recording " + path_ + " fell " + std::to_string(waiting) + " frames behind: the flight ended at frame " +
             std::to_string(frames_) + " so that no frame is lost");
    }
  }

  bool Full() const override { return full_; }

  // The check the first frame's open makes; a stream destination is held
  // open from here.
  bool Check(std::string* error) {
    std::string reason;
    if (file_.Check(path_, &reason)) return true;
    *error = Sentence(path_, reason);
    return false;
  }

  bool Finish(const VirtualDisplay&, std::string* error) override {
    if (failure_.empty() && frames_ < firstFrame_) {
      failure_ = "the flight ended at frame " + std::to_string(frames_) + ", before frame " +
                 std::to_string(firstFrame_) + " where the recording was to start";
    }
    if (encoder_.joinable()) Drain();
    Stop();
    if (failure_.empty()) failure_ = encodingFailure_;
    if (failure_.empty() && file_.Commit(&failure_)) return true;
    file_.Abandon();
    *error = Sentence(path_, failure_);
    return false;
  }

  void Abandon() override {
    Stop();
    file_.Abandon();
  }

 private:
  // The encoder's thread: every frame queued, in order, then the end of
  // the file once the flight is over. It and the codec's threads (made
  // from it, with its priority) give way to the flight when the processors
  // are busy.
  void Encode() {
    setpriority(PRIO_PROCESS, id_t(gettid()), kEncoderNice);
    for (;;) {
      std::unique_ptr<QueuedFrame> frame;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty() || ending_ || stopping_; });
        if (stopping_) return;
        if (queue_.empty()) break;  // ending, every frame encoded
        frame = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!failed_ && !video_.AddFrame(frame->pixels.data(), frame->colours)) GiveUp();
      {
        std::lock_guard lock(mutex_);
        ++encoded_;
        spare_.push_back(std::move(frame));
      }
      done_.notify_one();
    }
    if (!failed_ && !video_.End()) GiveUp();
  }

  // A failed write (a full disk, a file size limit) or encoding gives the
  // recording up at once, so that the partial file takes no more room while
  // the flight goes on; the frames still coming are let go.
  void GiveUp() {
    if (file_.Failed()) {
      file_.Commit(&encodingFailure_);  // a failed file is removed, and says why
    } else {
      encodingFailure_ = "encoding failed: " + video_.Error();
      file_.Abandon();
    }
    failed_ = true;
  }

  // Waits for the encoder to take every frame queued and end the file;
  // a wait of more than a moment shows its progress on standard error.
  void Drain() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    ready_.notify_one();
    const bool terminal = isatty(STDERR_FILENO) == 1;
    bool shown = false;
    std::unique_lock lock(mutex_);
    while (encoded_ < queued_) {
      const uint64_t left = queued_ - encoded_;
      if (!shown && left > uint64_t(encode::kVideoRate / 2)) {
        shown = true;
        if (!terminal) Notice("finishing the recording " + path_ + ": " + std::to_string(left) + " of " +
                              std::to_string(queued_) + " frames to encode");
      }
      if (shown && terminal) {
        std::fprintf(stderr, "\rfinishing the recording %s: %llu of %llu frames encoded", path_.c_str(),
                     static_cast<unsigned long long>(encoded_), static_cast<unsigned long long>(queued_));
        std::fflush(stderr);
      }
      done_.wait_for(lock, std::chrono::milliseconds(100));
    }
    lock.unlock();
    encoder_.join();
    if (shown && terminal) {
      std::fprintf(stderr, "\rfinishing the recording %s: %llu of %llu frames encoded\n", path_.c_str(),
                   static_cast<unsigned long long>(encoded_), static_cast<unsigned long long>(queued_));
    }
  }

  // Ends the encoder's thread without the file's end (an abandon), or
  // after it.
  void Stop() {
    if (!encoder_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_one();
    encoder_.join();
  }

  std::string path_;
  uint64_t firstFrame_;
  uint64_t frames_ = 0;  // frames presented so far
  WholeFile file_;
  VideoFileSink sink_;
  encode::VideoEncoder video_;  // the encoder's thread's alone while it runs
  std::string failure_;         // why the recording cannot be written; empty while it can
  bool full_ = false;           // the queue reached its bound: the flight ends

  std::thread encoder_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable ready_, done_;
  std::deque<std::unique_ptr<QueuedFrame>> queue_;
  std::vector<std::unique_ptr<QueuedFrame>> spare_;  // encoded frames, to be filled again
  uint64_t queued_ = 0, encoded_ = 0;
  bool ending_ = false, stopping_ = false;
  std::string encodingFailure_;     // the encoder thread's, read once it has ended
  std::atomic<bool> failed_ = false;  // the encoder gave up
};

}  // namespace

std::unique_ptr<Output> OpenVideoRecording(const RecordingOptions& options, encode::VideoFormat format,
                                           std::string* error) {
  auto recording = std::make_unique<VideoRecording>(options, format);
  if (!recording->Check(error)) return nullptr;
  return recording;
}

}  // namespace platform
