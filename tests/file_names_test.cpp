// Files as the programs read and write them: byte for byte (a 0x1A byte, a
// CR LF and a NUL are data, not text), under any UTF-8 name, and a file
// written again is replaced whole, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/services/files.h"
#include "platform/services/whole_file.h"
#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The name as the file system holds it, from its UTF-8 spelling.
fs::path Native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

Bytes ReadThroughPlatform(const std::string& name) {
  std::unique_ptr<platform::File> file;
  EXPECT_EQ(platform::Files().OpenExisting(name, file), 0) << name;
  if (!file) return {};
  int64_t size = 0;
  EXPECT_EQ(file->Size(size), 0);
  Bytes bytes(size_t(size) + 16);
  size_t delivered = 0;
  EXPECT_EQ(file->Read(bytes, delivered), 0);
  bytes.resize(delivered);
  EXPECT_EQ(file->Close(), 0);
  return bytes;
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(Utf8(entry.path().filename()));
  return names;
}

TEST(FileNames, BytesAreKeptUnderAnyNameAndASecondWriteReplaces) {
  const testing_support::Scratch scratch;
  const fs::path& folder = scratch.dir;
  const Bytes first = {'P', 'C', 0x1A, '\r', '\n', 0x00, '\n', 0xFF, 0x1A};
  const Bytes second = {0x1A, 0x0A, 0x0D, 0x0A, 'x'};
  for (const std::string name : {"plain.bin", "with space.bin", "s\xC3\xA9quence-\xCE\xB4-\xE2\x86\x92.bin",
                                 "\xE6\x97\xA5\xE6\x9C\xAC.bin"}) {
    SCOPED_TRACE(name);
    const std::string path = Utf8(folder) + "/" + name;
    std::string reason;
    ASSERT_TRUE(platform::WriteWholeFile(path, first, &reason)) << reason;
    EXPECT_EQ(ReadThroughPlatform(path), first);
    ASSERT_TRUE(platform::WriteWholeFile(path, second, &reason)) << reason;
    EXPECT_EQ(ReadThroughPlatform(path), second);
    {
      std::ifstream in(Native(path), std::ios::binary);
      EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), second) << "read by another reader";
    }
    EXPECT_EQ(Names(folder), std::vector<std::string>{name});
    fs::remove(Native(path));
  }
}

// A name is taken by whatever has it, a link leading nowhere included;
// writing through one would make a file where the link leads.
TEST(FileNames, ANameIsTakenByAFileAFolderAndAnyLink) {
  const testing_support::Scratch scratch;
  const std::string folder = Utf8(scratch.dir);
  std::string reason;
  ASSERT_TRUE(platform::WriteWholeFile(folder + "/file.png", Bytes{1}, &reason)) << reason;
  fs::create_directory(scratch.dir / "folder");
  std::error_code linked;
  fs::create_symlink(scratch.dir / "elsewhere" / "planted.png", scratch.dir / "dangling.png", linked);
  const struct {
    const char* name;
    bool taken;
  } cases[] = {{"file.png", true}, {"folder", true}, {"dangling.png", true}, {"free.png", false},
               {"elsewhere/planted.png", false}};
  for (const auto& c : cases) {
    // No links where they cannot be made (Windows without the right).
    if (linked && std::string(c.name) == "dangling.png") continue;
    EXPECT_EQ(platform::NameTaken(folder + "/" + c.name), c.taken) << c.name;
  }
}

}  // namespace
