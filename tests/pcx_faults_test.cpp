// Every file operation of a load is checked: a fake file system fails one
// operation at a time, and the load must stop through the fatal error path
// with the operation's own step and the error's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "pcx/pcx.h"
#include "pcx_test_support.h"
#include "platform/services/files.h"

namespace {

using pcx_test::Bytes;

enum class Op { Open, Size, Read, AtEnd, Seek, Close };

// One file held in memory. The `failing`-th call (from 1, counted over the
// whole load) of operation `failOp` fails with `error`; `sizeExtra` makes the
// size report more bytes than the file holds, as if it shrank after the size
// was taken.
class FakeFiles final : public platform::FileSystem {
 public:
  FakeFiles(Bytes content, Op failOp, int failing, int error, int64_t sizeExtra = 0)
      : content_(std::move(content)),
        failOp_(failOp),
        failing_(failing),
        error_(error),
        sizeExtra_(sizeExtra) {}

  int OpenExisting(const std::string&, std::unique_ptr<platform::File>& file) override {
    if (const int error = Call(Op::Open)) return error;
    file = std::make_unique<FakeFile>(*this);
    return 0;
  }

 private:
  class FakeFile final : public platform::File {
   public:
    explicit FakeFile(FakeFiles& files) : files_(files) {}
    int Size(int64_t& bytes) override {
      bytes = int64_t(files_.content_.size()) + files_.sizeExtra_;
      return files_.Call(Op::Size);
    }
    int Read(std::span<uint8_t> into, size_t& delivered) override {
      const size_t held = files_.content_.size();
      delivered = std::min(into.size(), held - std::min(held, position_));
      std::memcpy(into.data(), files_.content_.data() + std::min(held, position_), delivered);
      position_ += delivered;
      return files_.Call(Op::Read);
    }
    int AtEnd(bool& atEnd) override {
      atEnd = position_ >= files_.content_.size();
      return files_.Call(Op::AtEnd);
    }
    int Seek(int64_t position) override {
      position_ = size_t(position);
      return files_.Call(Op::Seek);
    }
    int Close() override { return files_.Call(Op::Close); }

   private:
    FakeFiles& files_;
    size_t position_ = 0;
  };

  int Call(Op op) { return op == failOp_ && ++calls_[op] == failing_ ? error_ : 0; }

  Bytes content_;
  Op failOp_;
  int failing_;
  int error_;
  int64_t sizeExtra_;
  std::map<Op, int> calls_;
};

class UsingFakeFiles : public pcx_test::ScratchDir {
 protected:
  void TearDown() override {
    platform::UseFiles(nullptr);
    ScratchDir::TearDown();
  }
};

// 25000 bytes of pixel data: the header read, three chunk reads of up to
// 10000 bytes (the third reaches the file's end), then the marker and the
// palette reads.
Bytes File() {
  Bytes pixels(25000);
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = uint8_t(k % 191);
  return pcx_test::PcxFile(pixels);
}

struct Fault {
  const char* name;
  Op op;
  int failing;
  int error;
  int64_t sizeExtra;
  const char* line;
  const char* reason;
};

class LoadFault : public UsingFakeFiles, public testing::WithParamInterface<Fault> {};

TEST_P(LoadFault, StopsAtTheFailingStep) {
  const Fault& f = GetParam();
  FakeFiles files(File(), f.op, f.failing, f.error, f.sizeExtra);
  platform::UseFiles(&files);
  pcx_test::ExpectFatal(
      [] {
        pcx_test::Destination destination;
        pcx_test::LoadOrFail("texmap.pcx", destination.seg());
      },
      f.error ? f.error : 100, f.line, f.reason, Path("stdout.txt"));
}

// Error numbers as Linux has them: EIO 5, EACCES 13, EINVAL 22.
INSTANTIATE_TEST_SUITE_P(
    Pcx, LoadFault,
    testing::Values(
        // The first open and close belong to the existence check.
        Fault{"Open", Op::Open, 2, EACCES, 0, "Runtime error 013 at 0002:0001.",
              "texmap.pcx: opening the file failed: Permission denied"},
        Fault{"Size", Op::Size, 1, EIO, 0, "Runtime error 005 at 0002:0002.",
              "texmap.pcx: taking the file's size failed: Input/output error"},
        Fault{"HeaderRead", Op::Read, 1, EIO, 0, "Runtime error 005 at 0002:0004.",
              "texmap.pcx: reading the header failed"},
        Fault{"SecondChunkRead", Op::Read, 3, EIO, 0, "Runtime error 005 at 0002:0005.",
              "texmap.pcx: reading pixel data failed: Input/output error"},
        Fault{"EndOfFileTest", Op::AtEnd, 2, EIO, 0, "Runtime error 005 at 0002:0006.",
              "texmap.pcx: testing for the file's end failed"},
        Fault{"Seek", Op::Seek, 1, EINVAL, 0, "Runtime error 022 at 0002:0007.",
              "texmap.pcx: moving to the palette failed: Invalid argument"},
        Fault{"MarkerRead", Op::Read, 5, EIO, 0, "Runtime error 005 at 0002:0008.",
              "texmap.pcx: reading the palette marker failed"},
        Fault{"PaletteRead", Op::Read, 6, EIO, 0, "Runtime error 005 at 0002:0009.",
              "texmap.pcx: reading the palette failed"},
        Fault{"Close", Op::Close, 2, EIO, 0, "Runtime error 005 at 0002:000A.",
              "texmap.pcx: closing the file failed"},
        // The file lost bytes after its size was taken: the fixed-size reads
        // at its end come back short.
        Fault{"MarkerCutShort", Op::Open, 0, 0, 769, "Runtime error 100 at 0002:0008.",
              "texmap.pcx: the palette marker is cut short \\(0 of 1 bytes\\)"},
        Fault{"PaletteCutShort", Op::Open, 0, 0, 1, "Runtime error 100 at 0002:0009.",
              "texmap.pcx: the palette is cut short \\(767 of 768 bytes\\)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file the existence check cannot open or close again counts as missing.
class ExistenceCheckFault : public UsingFakeFiles, public testing::WithParamInterface<Op> {};

TEST_P(ExistenceCheckFault, CountsAsMissing) {
  FakeFiles files(File(), GetParam(), 1, EACCES);
  platform::UseFiles(&files);
  pcx::Palette.fill(PaletteEntry{1, 2, 3});
  pcx_test::Destination destination(0x5A);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pcx::LoadPcx("texmap.pcx", destination.seg()), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tunnel: texmap.pcx cannot be read (Permission denied); flying with a black palette\n");
  EXPECT_TRUE(destination.bytes == Bytes(kSegBytes, 0x5A));
  EXPECT_EQ(pcx::Palette[200], (PaletteEntry{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Pcx, ExistenceCheckFault, testing::Values(Op::Open, Op::Close),
                         [](const auto& info) {
                           return std::string(info.param == Op::Open ? "Open" : "Close");
                         });

// Without faults the fake file gives the same texture as decoding from memory.
TEST_F(UsingFakeFiles, FakeFileLoadsLikeARealOne) {
  const Bytes file = File();
  FakeFiles files(file, Op::Open, 0, 0);
  platform::UseFiles(&files);
  pcx_test::Destination loaded(0x5A);
  ASSERT_EQ(pcx::LoadPcx("texmap.pcx", loaded.seg()), std::nullopt);
  Bytes expected(kSegBytes, 0x5A);
  for (size_t k = 0; k < 25000; ++k) expected[k] = uint8_t(k % 191);
  EXPECT_TRUE(loaded.bytes == expected);
}

}  // namespace
