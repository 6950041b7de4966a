/*
 * Turns a picture into the escape sequences that draw it on a kitty-protocol terminal. Encode
 * expands colour indices through a cached RGB table and EncodeRgb copies its bytes as they come;
 * both leave the picture in raw_ and go on to Commands, which deflates it, encodes it in base64
 * and cuts it into chunks. The buffers are members reused from call to call, so a returned view
 * holds only until the next one.
 */
#include "encode/kitty.h"

#include <zlib.h>

#include <cstring>

namespace encode {
namespace {

// Base64 bytes in each command: the protocol's largest chunk.
constexpr size_t kChunkBytes = 4096;
// Deflate effort: level 1 keeps a frame well under 100 KB in about a
// millisecond; higher levels save a few per cent for several times the time.
constexpr int kDeflateLevel = 1;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string_view in, std::string* out) {
  const size_t start = out->size();
  // Four characters for every three bytes begun: 4 input bytes give (4 + 2) / 3 * 4 = 8.
  out->resize(start + (in.size() + 2) / 3 * 4);
  char* o = out->data() + start;
  const auto* p = reinterpret_cast<const uint8_t*>(in.data());
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    const uint32_t v = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
    *o++ = kBase64[v >> 18];
    *o++ = kBase64[(v >> 12) & 63];
    *o++ = kBase64[(v >> 6) & 63];
    *o++ = kBase64[v & 63];
  }
  // One or two bytes are left over: missing bits count as zero and '=' fills the group, so the
  // single byte 77 becomes "TQ==".
  if (i < in.size()) {
    const bool two = i + 1 < in.size();
    const uint32_t v = uint32_t(p[i]) << 16 | (two ? uint32_t(p[i + 1]) << 8 : 0);
    *o++ = kBase64[v >> 18];
    *o++ = kBase64[(v >> 12) & 63];
    *o++ = two ? kBase64[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
}

}  // namespace

struct KittyEncoder::Deflater {
  z_stream stream{};
  bool ready = false;
  Deflater() { ready = deflateInit(&stream, kDeflateLevel) == Z_OK; }
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

KittyEncoder::KittyEncoder() : deflater_(std::make_unique<Deflater>()) {}

// Defined here because unique_ptr needs the complete Deflater to destroy it.
KittyEncoder::~KittyEncoder() = default;

std::string_view KittyEncoder::Encode(const uint8_t* pixels, const ColourTable& colours,
                                      KittyPlacement placement) {
  if (!rgbBuilt_ || std::memcmp(colours.data(), rgbColours_.data(), sizeof colours) != 0) {
    for (int i = 0; i < 256; ++i) {
      rgb_[i] = {Expand6(colours[i].r), Expand6(colours[i].g), Expand6(colours[i].b)};
    }
    rgbColours_ = colours;
    rgbBuilt_ = true;
  }
  raw_.resize(size_t(kFramePixels) * 3);
  char* rgb = raw_.data();
  for (int i = 0; i < kFramePixels; ++i, rgb += 3) std::memcpy(rgb, rgb_[pixels[i]].data(), 3);
  return Commands(kFrameWidth, kFrameHeight, placement);
}

std::string_view KittyEncoder::EncodeRgb(const uint8_t* rgb, int width, int height,
                                         KittyPlacement placement) {
  raw_.assign(reinterpret_cast<const char*>(rgb), size_t(width) * size_t(height) * 3);
  return Commands(width, height, placement);
}

std::string_view KittyEncoder::Commands(int width, int height, KittyPlacement placement) {
  // Deflated when the library is at hand, else sent raw.
  std::string_view payload = raw_;
  const char* format = "";
  z_stream& z = deflater_->stream;
  // deflateReset starts a new stream in the memory already allocated and zeroes total_out, so each
  // picture inflates on its own.
  if (deflater_->ready && deflateReset(&z) == Z_OK) {
    compressed_.resize(deflateBound(&z, uLong(raw_.size())));
    z.next_in = reinterpret_cast<Bytef*>(raw_.data());
    z.avail_in = uInt(raw_.size());
    z.next_out = reinterpret_cast<Bytef*>(compressed_.data());
    z.avail_out = uInt(compressed_.size());
    // deflateBound sized the output for a single call; any result but Z_STREAM_END leaves the raw
    // bytes as payload, without the o=z key.
    if (deflate(&z, Z_FINISH) == Z_STREAM_END) {
      payload = std::string_view(compressed_.data(), z.total_out);
      format = ",o=z";
    }
  }

  std::string& base64 = base64_;
  base64.clear();
  AppendBase64(payload, &base64);

  bytes_.clear();
  bytes_ += "\x1b_Ga=T,q=2,f=24,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
            ",i=1,p=1,C=1";
  bytes_ += format;
  bytes_ += ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows);
  if (placement.xOffset > 0) bytes_ += ",X=" + std::to_string(placement.xOffset);
  if (placement.yOffset > 0) bytes_ += ",Y=" + std::to_string(placement.yOffset);
  // Only the first command carries the picture's keys; later ones have just m, 1 while more follow
  // and 0 on the last. 10000 base64 bytes go out as 4096, 4096 and 1808. The at == 0 test sends
  // one command even for an empty payload.
  for (size_t at = 0; at < base64.size() || at == 0; at += kChunkBytes) {
    const bool more = at + kChunkBytes < base64.size();
    if (at > 0) bytes_ += "\x1b_G";
    bytes_ += more ? (at == 0 ? ",m=1;" : "m=1;") : (at == 0 ? ";" : "m=0;");
    bytes_.append(base64, at, kChunkBytes);
    bytes_ += "\x1b\\";
    if (base64.empty()) break;
  }
  return bytes_;
}

}  // namespace encode
