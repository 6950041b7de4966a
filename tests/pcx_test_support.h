// Helpers shared by the texture loader's tests: byte streams, whole PCX files
// built in memory, a scratch directory, and a check of the fatal error path.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pc/seg_buffer.h"
#include "pcx/pcx.h"
#include "platform/machine.h"
#include "tests/process.h"

namespace pcx_test {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kHeaderBytes = 128;
inline constexpr size_t kTailBytes = 769;  // palette marker and 768 palette bytes

// Run-length encodes `pixels` the usual way: runs of up to 63 equal bytes,
// single pixels below C0h as themselves.
inline Bytes Encode(const Bytes& pixels) {
  Bytes out;
  for (size_t i = 0; i < pixels.size();) {
    size_t run = 1;
    while (i + run < pixels.size() && run < 63 && pixels[i + run] == pixels[i]) ++run;
    if (run == 1 && pixels[i] < 0xC0) {
      out.push_back(pixels[i]);
    } else {
      out.push_back(uint8_t(0xC0 | run));
      out.push_back(pixels[i]);
    }
    i += run;
  }
  return out;
}

inline Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(n);
  for (auto& b : out) b = uint8_t(random());
  return out;
}

// A palette whose component j (0..767) is (j * 7 + 3) mod 256.
inline Bytes TestPalette() {
  Bytes out(768);
  for (size_t j = 0; j < out.size(); ++j) out[j] = uint8_t(j * 7 + 3);
  return out;
}

// A header the loader skips, beginning as every PCX file does (10), so that
// --texture takes the file for one.
inline Bytes PcxHeader() {
  Bytes header(kHeaderBytes, 0);
  header[0] = 10;
  return header;
}

// Header, pixel data, palette marker 0Ch and palette.
inline Bytes PcxFile(const Bytes& pixelData, const Bytes& palette = TestPalette(),
                     const Bytes& header = PcxHeader()) {
  Bytes out;
  out.reserve(header.size() + pixelData.size() + kTailBytes);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), pixelData.begin(), pixelData.end());
  out.push_back(0x0C);
  out.insert(out.end(), palette.begin(), palette.end());
  return out;
}

// A 65536-byte destination filled with a pattern a load must not disturb
// where it writes nothing. Heap-allocated at exactly its size, so the address
// sanitizer catches a write past its end.
struct Destination {
  std::vector<uint8_t> bytes;
  explicit Destination(uint8_t fill = 0x5A) : bytes(kSegBytes, fill) {}
  SegBuffer seg() { return SegBuffer{bytes.data()}; }
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              std::streamsize(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A fresh directory for one test, removed afterwards. Its name is the same
// in a death test's child, which on Windows is the test program started
// again (the token comes through the environment), so that the child writes
// where the parent looks.
class ScratchDir : public testing::Test {
 protected:
  static std::string RunToken() {
    static const std::string token = [] {
      if (const char* inherited = std::getenv("PCX_TEST_RUN")) return std::string(inherited);
      const std::string made = std::to_string(std::random_device{}());
      testing_support::SetEnvironment("PCX_TEST_RUN", made.c_str());
      return made;
    }();
    return token;
  }

  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() / ("pcx_test_" + name + "_" + RunToken());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// Runs `body` in a child process that must end through the fatal error path
// with `code`, printing exactly `line` on standard output and a reason
// matching `reason` on standard error.
// Loads as the programs do: a failure ends the process through the machine's
// fatal-error path.
inline void LoadOrFail(const std::string& name, SegBuffer destination) {
  if (auto failure = pcx::LoadPcx(name, destination)) platform::Fatal(*failure);
}

inline void ExpectFatal(const std::function<void()>& body, int code, const std::string& line,
                        const std::string& reason, const std::string& stdoutPath) {
  EXPECT_EXIT(
      {
        if (!std::freopen(stdoutPath.c_str(), "wb", stdout)) std::abort();
        body();
      },
      testing::ExitedWithCode(code), reason);
  const Bytes out = ReadFile(stdoutPath);
  EXPECT_EQ(std::string(out.begin(), out.end()), line + "\n");
}

}  // namespace pcx_test
