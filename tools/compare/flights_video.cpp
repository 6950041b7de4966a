/*
 * Draws each set of flights into one picture with DrawFlights and hands it to a video encoder,
 * whose output goes through a sink into a WholeFile. Open comes first, then Add for each frame,
 * then Finish. The first failure is kept as text: it turns later Adds into no-ops and makes Finish
 * return false with that reason.
 */
#include "tools/compare/flights_video.h"

#include "encode/video.h"
#include "platform/outputs/video_file_sink.h"

namespace compare {

struct FlightsVideo::Encoder {
  Encoder(int flights, encode::VideoFormat format)
      : sink(&file),
        video(format, FlightsWidth(flights), kFlightsHeight,
              format == encode::VideoFormat::Mp4 ? encode::kMp4DefaultScale : 1, 0, &sink) {}

  void Fail(const std::string& reason) {
    if (file.Failed()) file.Commit(&failure);  // a failed file is removed, and says why
    else failure = reason;
    file.Abandon();
  }

  // The order of these members matters: the sink takes the file's address and the encoder the
  // sink's, and destruction runs in reverse.
  platform::WholeFile file;
  platform::VideoFileSink sink;
  encode::VideoEncoder video;
  std::vector<uint8_t> picture;
  std::string failure;  // why the file cannot be written; empty while it can
};

FlightsVideo::FlightsVideo(int flights, encode::VideoFormat format)
    : encoder_(std::make_unique<Encoder>(flights, format)) {}

FlightsVideo::~FlightsVideo() = default;

bool FlightsVideo::Open(const std::string& path, std::string* reason) { return encoder_->file.Open(path, reason); }

void FlightsVideo::Add(const std::vector<Flight>& flights, const encode::ColourTable& colours) {
  Encoder& e = *encoder_;
  if (!e.failure.empty()) return;
  DrawFlights(flights, colours, &e.picture);
  if (!e.video.AddFrame(e.picture.data(), colours)) e.Fail("encoding failed: " + e.video.Error());
}

bool FlightsVideo::Finish(std::string* reason) {
  Encoder& e = *encoder_;
  if (e.failure.empty() && !e.video.End()) e.Fail("encoding failed: " + e.video.Error());
  if (e.failure.empty() && e.file.Commit(&e.failure)) return true;
  e.file.Abandon();
  *reason = e.failure;
  return false;
}

}  // namespace compare
