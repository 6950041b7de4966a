#include "encode/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

namespace encode {
namespace {

// libx264's quality and speed: at 4x the decoded picture of tunnel3's flight
// lies 39 dB from the frames on average and no frame under 36.5, for a file
// some 0.75 times the GIF's (the codec's threads change the figures a
// little); one core encodes some 45 frames a second of 1280 x 800, so a
// flight at 70 needs two. A faster preset needs a lower rate factor for the
// same quality, and the file grows to the GIF's size.
constexpr const char* kX264Preset = "medium";
constexpr const char* kX264Quality = "15";  // the constant rate factor
// libvpx's fastest lossless encoding: several times the frame rate of the
// programs on one core, for a file some 5 times the GIF's (its slowest is
// 4.4 times, at a quarter of the speed).
constexpr const char* kVp9Deadline = "realtime";
constexpr const char* kVp9Speed = "8";

constexpr int kIoBufferBytes = 1 << 16;

// A position in the sink, for the muxer's writes or its faststart pass's reads.
struct Cursor {
  VideoSink* sink;
  int64_t position = 0;
  int64_t* size;  // the sink's size, shared by the cursors on it
};

int WritePacket(void* opaque, uint8_t* data, int length) {
  auto* cursor = static_cast<Cursor*>(opaque);
  if (!cursor->sink->WriteAt(cursor->position, {data, size_t(length)})) return AVERROR(EIO);
  cursor->position += length;
  *cursor->size = std::max(*cursor->size, cursor->position);
  return length;
}

int ReadPacket(void* opaque, uint8_t* data, int length) {
  auto* cursor = static_cast<Cursor*>(opaque);
  const int64_t read = cursor->sink->ReadAt(cursor->position, {data, size_t(length)});
  if (read < 0) return AVERROR(EIO);
  if (read == 0) return AVERROR_EOF;
  cursor->position += read;
  return int(read);
}

int64_t SeekTo(void* opaque, int64_t offset, int whence) {
  auto* cursor = static_cast<Cursor*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return *cursor->size;
    case SEEK_SET: break;
    case SEEK_CUR: offset += cursor->position; break;
    case SEEK_END: offset += *cursor->size; break;
    default: return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  cursor->position = offset;
  return offset;
}

AVIOContext* OpenIo(Cursor* cursor, bool writing) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (!buffer) return nullptr;
  const bool seekable = cursor->sink->Seekable();
  AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, writing, cursor, writing ? nullptr : ReadPacket,
                                       writing ? WritePacket : nullptr, seekable ? SeekTo : nullptr);
  if (!io) {
    av_free(buffer);
    return nullptr;
  }
  io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
  return io;
}

void CloseIo(AVIOContext** io) {
  if (!*io) return;
  av_freep(&(*io)->buffer);
  avio_context_free(io);
}

std::string Reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// What FFmpeg's libraries hold for one file.
struct VideoEncoder::Codec {
  ~Codec() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    if (muxer) {
      CloseIo(&muxer->pb);
      avformat_free_context(muxer);
    }
  }

  // The faststart pass reads the file back through the muxer's io_open;
  // the sink is the one file there is.
  static int OpenReading(AVFormatContext* muxer, AVIOContext** io, const char*, int flags, AVDictionary**) {
    auto* codec = static_cast<Codec*>(muxer->opaque);
    if (!(flags & AVIO_FLAG_READ) || codec->reading.sink) return AVERROR(EINVAL);
    codec->reading = Cursor{codec->writing.sink, 0, &codec->size};
    *io = OpenIo(&codec->reading, false);
    return *io ? 0 : AVERROR(ENOMEM);
  }
  static int CloseReading(AVFormatContext* muxer, AVIOContext* io) {
    auto* codec = static_cast<Codec*>(muxer->opaque);
    CloseIo(&io);
    codec->reading.sink = nullptr;
    return 0;
  }

  AVFormatContext* muxer = nullptr;
  AVCodecContext* context = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;   // RGB to yuv420p (MP4)
  std::vector<uint8_t> rgb;       // the scaled frame as RGB (MP4)
  int64_t size = 0;               // the sink's bytes so far
  Cursor writing{nullptr, 0, &size};
  Cursor reading{nullptr, 0, &size};
};

VideoEncoder::VideoEncoder(VideoFormat format, int width, int height, int scale, int threads, VideoSink* sink)
    : format_(format), width_(width), height_(height), scale_(scale), threads_(threads), sink_(sink) {}

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Fail(const std::string& what, int code) {
  error_ = code ? what + " (" + Reason(code) + ")" : what;
  codec_.reset();
  return false;
}

bool VideoEncoder::Begin() {
  av_log_set_level(AV_LOG_QUIET);  // a failure is told through Error(), not on the display's terminal
  codec_ = std::make_unique<Codec>();
  Codec& c = *codec_;
  const bool mp4 = format_ == VideoFormat::Mp4;
  const char* encoderName = mp4 ? "libx264" : "libvpx-vp9";
  const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
  if (!encoder) return Fail(std::string("FFmpeg's libraries have no ") + encoderName + " encoder", 0);
  int code = avformat_alloc_output_context2(&c.muxer, nullptr, mp4 ? "mp4" : "webm", nullptr);
  if (code < 0) return Fail("the muxer could not be made", code);
  c.muxer->opaque = &c;
  c.muxer->io_open = Codec::OpenReading;
  c.muxer->io_close2 = Codec::CloseReading;
  c.writing.sink = sink_;
  c.muxer->pb = OpenIo(&c.writing, true);
  c.context = avcodec_alloc_context3(encoder);
  c.stream = avformat_new_stream(c.muxer, nullptr);
  c.frame = av_frame_alloc();
  c.packet = av_packet_alloc();
  if (!c.muxer->pb || !c.context || !c.stream || !c.frame || !c.packet) return Fail("out of memory", 0);

  AVCodecContext& context = *c.context;
  context.width = width_ * scale_;
  context.height = height_ * scale_;
  context.time_base = AVRational{1, kVideoRate};
  context.framerate = AVRational{kVideoRate, 1};
  context.thread_count = threads_;
  if (c.muxer->oformat->flags & AVFMT_GLOBALHEADER) context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (mp4) {
    context.pix_fmt = AV_PIX_FMT_YUV420P;
    context.colorspace = AVCOL_SPC_BT709;
    context.color_primaries = AVCOL_PRI_BT709;
    context.color_trc = AVCOL_TRC_BT709;
    context.color_range = AVCOL_RANGE_MPEG;
    av_dict_set(&options, "preset", kX264Preset, 0);
    av_dict_set(&options, "crf", kX264Quality, 0);
  } else {
    context.pix_fmt = AV_PIX_FMT_GBRP;
    context.colorspace = AVCOL_SPC_RGB;
    context.color_range = AVCOL_RANGE_JPEG;
    av_dict_set(&options, "lossless", "1", 0);
    av_dict_set(&options, "deadline", kVp9Deadline, 0);
    av_dict_set(&options, "cpu-used", kVp9Speed, 0);
    av_dict_set(&options, "row-mt", "1", 0);
  }
  code = avcodec_open2(&context, encoder, &options);
  av_dict_free(&options);
  if (code < 0) return Fail(std::string("the ") + encoderName + " encoder could not be opened", code);
  code = avcodec_parameters_from_context(c.stream->codecpar, &context);
  if (code < 0) return Fail("the stream could not be described", code);
  c.stream->time_base = context.time_base;
  c.stream->avg_frame_rate = context.framerate;

  c.frame->format = context.pix_fmt;
  c.frame->width = context.width;
  c.frame->height = context.height;
  c.frame->colorspace = context.colorspace;
  c.frame->color_range = context.color_range;
  c.frame->color_primaries = context.color_primaries;
  c.frame->color_trc = context.color_trc;
  code = av_frame_get_buffer(c.frame, 0);
  if (code < 0) return Fail("out of memory", code);
  if (mp4) {
    c.scaler = sws_getContext(context.width, context.height, AV_PIX_FMT_RGB24, context.width, context.height,
                              AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!c.scaler) return Fail("the colour conversion could not be made", 0);
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(c.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    c.rgb.resize(size_t(context.width) * size_t(context.height) * 3);
  }

  // Seekable: the index in front, written in a second pass at the end;
  // else fragments a player can take as they come.
  if (mp4) {
    av_dict_set(&options, "movflags", sink_->Seekable() ? "+faststart" : "+frag_keyframe+empty_moov+default_base_moof", 0);
  }
  c.muxer->url = av_strdup("");
  code = avformat_write_header(c.muxer, &options);
  av_dict_free(&options);
  if (code < 0) return Fail("the file's header could not be written", code);
  return true;
}

bool VideoEncoder::AddFrame(const uint8_t* pixels, const ColourTable& colours) {
  if (!error_.empty() || (!codec_ && !Begin())) return false;
  Codec& c = *codec_;
  int code = av_frame_make_writable(c.frame);
  if (code < 0) return Fail("out of memory", code);
  uint8_t expanded[256][3];
  for (int i = 0; i < 256; ++i) {
    expanded[i][0] = Expand6(colours[i].r);
    expanded[i][1] = Expand6(colours[i].g);
    expanded[i][2] = Expand6(colours[i].b);
  }
  const int width = width_ * scale_;
  if (format_ == VideoFormat::Webm) {
    // Planar G, B, R, each pixel repeated into its square.
    static constexpr int kPlaneOfComponent[3] = {2, 0, 1};  // R, G, B in planes 2, 0, 1
    for (int y = 0; y < height_; ++y) {
      const uint8_t* row = pixels + size_t(y) * size_t(width_);
      for (int component = 0; component < 3; ++component) {
        const int plane = kPlaneOfComponent[component];
        uint8_t* out = c.frame->data[plane] + size_t(y * scale_) * size_t(c.frame->linesize[plane]);
        for (int x = 0; x < width_; ++x) std::fill_n(out + x * scale_, scale_, expanded[row[x]][component]);
        for (int k = 1; k < scale_; ++k) std::copy_n(out, width, out + k * c.frame->linesize[plane]);
      }
    }
  } else {
    const size_t stride = size_t(width) * 3;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* row = pixels + size_t(y) * size_t(width_);
      uint8_t* out = c.rgb.data() + size_t(y * scale_) * stride;
      for (int x = 0; x < width_; ++x) {
        for (int k = 0; k < scale_; ++k) std::copy_n(expanded[row[x]], 3, out + (x * scale_ + k) * 3);
      }
      for (int k = 1; k < scale_; ++k) std::copy_n(out, stride, out + k * stride);
    }
    const uint8_t* source[1] = {c.rgb.data()};
    const int sourceStride[1] = {int(stride)};
    sws_scale(c.scaler, source, sourceStride, 0, height_ * scale_, c.frame->data, c.frame->linesize);
  }
  c.frame->pts = frames_++;
  code = avcodec_send_frame(c.context, c.frame);
  if (code < 0) return Fail("the frame could not be encoded", code);
  return Encode(false);
}

// Hands every packet the codec has ready to the muxer; at the end, after
// telling the codec no frame follows.
bool VideoEncoder::Encode(bool flush) {
  Codec& c = *codec_;
  if (flush) {
    const int code = avcodec_send_frame(c.context, nullptr);
    if (code < 0) return Fail("the last frames could not be encoded", code);
  }
  for (;;) {
    int code = avcodec_receive_packet(c.context, c.packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return Fail("the frame could not be encoded", code);
    av_packet_rescale_ts(c.packet, c.context->time_base, c.stream->time_base);
    c.packet->stream_index = c.stream->index;
    code = av_interleaved_write_frame(c.muxer, c.packet);
    if (code < 0) return Fail("the file could not be written", code);
  }
}

bool VideoEncoder::End() {
  if (!error_.empty()) return false;
  if (!codec_) return Fail("no frame was recorded", 0);
  if (!Encode(true)) return false;
  int code = av_write_trailer(codec_->muxer);
  if (code < 0) return Fail("the file could not be ended", code);
  avio_flush(codec_->muxer->pb);
  if (codec_->muxer->pb->error < 0) return Fail("the file could not be written", codec_->muxer->pb->error);
  codec_.reset();
  return true;
}

}  // namespace encode
