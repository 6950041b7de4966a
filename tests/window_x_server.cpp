/*
 * Gives the window tests a private virtual X server and lets them look at and compare what a
 * window on it shows. The fixture starts one server for a whole suite when the build and the
 * installed tools allow it, and otherwise skips each test. Starting the server points DISPLAY of
 * this process at it, and the shell tools and programs run later inherit that, so the server has
 * to come up before anything else here is used. Windows are found and captured by running those
 * tools through the shell and parsing their output, with polling to absorb the delay until a
 * window appears, goes or is redrawn.
 */
#include "tests/window_x_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace window_testing {
namespace {

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// An XWD file's header: 25 big-endian 32-bit fields, then the window's name.
enum XwdField {
  kHeaderSize = 0,
  kPixmapWidth = 4,
  kPixmapHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColours = 19,
  kXwdFields = 25,
};
constexpr size_t kXwdColourBytes = 12;

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The 8-bit component under `mask` in `pixel`.
uint32_t Component(uint32_t pixel, uint32_t mask) {
  // Without this the loop below would look for a set bit in an empty mask and never find one.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const uint32_t value = (pixel & mask) >> shift, top = mask >> shift;
  // Scales the channel's full range to 0..255: under mask 0xF800 the shift is 11 and top is 31, so
  // 31 gives 255 and 16 gives 131. An 8-bit channel comes out unchanged.
  return value * 255 / top;
}

}  // namespace

std::string WhyNoXServer() {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (!Installed(tool)) {
      return std::string(tool) + " is not installed (apt-get install xvfb xdotool x11-apps)";
    }
  }
  return "";
}

std::string WhyNoWindowTests() {
  if (!TUNNEL_WINDOW_DISPLAY) {
    return "this build has no window display (configured without SDL2 or with TUNNEL_WITH_SDL=OFF)";
  }
  return WhyNoXServer();
}

XServer::XServer() {
  int ready[2];
  if (pipe(ready) != 0) {
    failure_ = "no pipe for Xvfb";
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    // With -displayfd the server picks a free display number itself, so test programs running side
    // by side do not collide. With -noreset it keeps its state when the last client leaves, as
    // happens between short-lived tool runs.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must drop its own write end: if Xvfb cannot be started, the read below then sees
  // end of file and gives up at once instead of waiting out the 30 seconds.
  close(ready[1]);
  // Xvfb writes the number of the display it took once it accepts clients.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pollfd in{ready[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    // Waits in slices of 100 ms so that the deadline is looked at again even when nothing arrives.
    if (poll(&in, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, size_t(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    failure_ = "Xvfb did not start";
    return;
  }
  std::string display = ":";
  display += number.substr(0, number.find('\n'));
  setenv("DISPLAY", display.c_str(), 1);
  // SDL programs started from here could otherwise pick a Wayland session or a forced video driver
  // over this server.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("WAYLAND_SOCKET");
  unsetenv("SDL_VIDEODRIVER");
}

XServer::~XServer() {
  // A failed fork leaves -1 here, and kill(-1) would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// The line goes through the shell, so callers quote their arguments. A nonzero exit, a signal or
// the 20 second limit gives nullopt, while success without output gives an empty string.
std::optional<std::string> Command(const std::string& line) {
  FILE* pipe = popen(("timeout 20 " + line + " </dev/null 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

bool PollUntil(const std::function<bool()>& done, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so a timeout of 0 still makes one attempt.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

namespace {

std::string ShownWindow(const std::string& title) {
  // The title is matched as a regular expression; the anchors keep "tunnel1" from also finding
  // "tunnel10". Of several matches the first id is taken.
  const auto found = Command("xdotool search --onlyvisible --name '^" + title + "$'");
  return found ? found->substr(0, found->find('\n')) : "";
}

}  // namespace

std::string FindShownWindow(const std::string& title, milliseconds timeout) {
  std::string id;
  PollUntil([&] { return !(id = ShownWindow(title)).empty(); }, timeout);
  return id;
}

bool NoShownWindow(const std::string& title, milliseconds timeout) {
  return PollUntil([&] { return ShownWindow(title).empty(); }, timeout);
}

std::optional<Screenshot> CaptureWindow(const std::string& id) {
  const auto xwd = Command("xwd -silent -id " + id);
  if (!xwd || xwd->size() < kXwdFields * 4) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(xwd->data());
  auto field = [&](int index) { return BigEndian32(bytes + index * 4); };
  Screenshot shot;
  shot.width = int(field(kPixmapWidth));
  shot.height = int(field(kPixmapHeight));
  const uint32_t bitsPerPixel = field(kBitsPerPixel), bytesPerLine = field(kBytesPerLine);
  // The pixels follow the header, whose stated size includes the window's name, and a colour table
  // of 12 bytes an entry.
  const size_t start = field(kHeaderSize) + size_t(field(kColours)) * kXwdColourBytes;
  if (bitsPerPixel != 32 || start + size_t(bytesPerLine) * shot.height > xwd->size()) {
    return std::nullopt;
  }
  const bool mostSignificantFirst = field(kByteOrder) == 1;
  shot.pixels.resize(size_t(shot.width) * shot.height);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      // Rows are stepped by the stated line length, which may include padding, not by width × 4.
      const unsigned char* p = bytes + start + size_t(y) * bytesPerLine + size_t(x) * 4;
      const uint32_t pixel = mostSignificantFirst ? BigEndian32(p)
                                                  : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 |
                                                        uint32_t(p[1]) << 8 | p[0];
      shot.pixels[size_t(y) * shot.width + x] = Component(pixel, field(kRedMask)) << 16 |
                                                Component(pixel, field(kGreenMask)) << 8 |
                                                Component(pixel, field(kBlueMask));
    }
  }
  return shot;
}

// Recaptures for up to 10 seconds until every pixel equals what `compose` returns for the captured
// size: three bytes a pixel, red first, row by row. A width of 0 or less accepts any size. A
// reported count of -1 means no capture was ever compared.
testing::AssertionResult ComesToShow(
    const std::string& id, const std::function<std::vector<uint8_t>(int width, int height)>& compose,
    int width, int height) {
  int wrong = -1, shownWidth = 0, shownHeight = 0;
  const bool same = PollUntil([&] {
    const auto shot = CaptureWindow(id);
    if (!shot) return false;
    shownWidth = shot->width;
    shownHeight = shot->height;
    if (width > 0 && (shot->width != width || shot->height != height)) return false;
    const std::vector<uint8_t> want = compose(shot->width, shot->height);
    wrong = 0;
    for (size_t i = 0; i < shot->pixels.size(); ++i) {
      const uint8_t* p = &want[3 * i];
      wrong += shot->pixels[i] != (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    return wrong == 0;
  }, milliseconds(10000));
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels differ at " << shownWidth << "x" << shownHeight;
}

XServer* WindowTest::server_ = nullptr;

void WindowTest::SetUpTestSuite() {
  if (WhyNoWindowTests().empty()) server_ = new XServer;
}

void WindowTest::TearDownTestSuite() {
  delete server_;
  server_ = nullptr;
}

void WindowTest::SetUp() {
  const std::string why = WhyNoWindowTests();
  // Has to come before server_ is used, which is null under this same condition. A skip or failure
  // here still runs TearDown, so derived fixtures must cope with SetUpOnServer not having run.
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(server_->Failure(), "");
  SetUpOnServer();
}

}  // namespace window_testing
