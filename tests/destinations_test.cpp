// Where screenshots and recordings go when the name is not a plain new
// file: devices, FIFOs and standard output written directly and never
// replaced; names that could never be renamed into place refused before the
// flight; one file under two spellings refused; a file replaced keeping its
// mode and owner, a link written through to its target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/fifo_reader.h"
#include "tests/gif_file.h"
#include "tests/png_file.h"
#include "tests/process.h"
#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FifoReader;
using testing_support::ProgramPath;
using testing_support::RunProcess;

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where `tool` is installed, or "" when it is not.
std::string Which(const std::string& tool) {
  std::FILE* found = popen(("command -v " + tool + " 2>/dev/null").c_str(), "r");
  if (!found) return "";
  char line[4096] = {};
  const bool named = std::fgets(line, sizeof line, found) != nullptr;
  pclose(found);
  std::string path = named ? line : "";
  if (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

class Destinations : public testing_support::ScratchTest {
 protected:
  testing_support::ProcessResult Fly(std::vector<std::string> args) const {
    args.insert(args.begin(), {ProgramPath(3), "--display=none", "--frames=3"});
    return RunProcess(args, InDir());
  }
};

// Devices and standard output, in a private /dev of a mount namespace of the
// test's own, so that the machine's own devices are never at risk.
TEST_F(Destinations, DevicesAndStandardOutputAreWrittenDirectlyNeverReplaced) {
  const std::string unshare = Which("unshare");
  if (geteuid() != 0 || unshare.empty() || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root and unshare -m, for a private /dev (the real one is never used)";
  }
  // Makes the private /dev, runs the program, then names what each entry is.
  const std::string script =
      "mount -t tmpfs tmpfs /dev || exit 99\n"
      "mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/full c 1 7 && "
      "mknod -m 600 /dev/disk b 7 200 && ln -s /proc/self/fd/1 /dev/stdout || exit 99\n"
      "\"$@\"; code=$?\n"
      "for f in /dev/null /dev/full /dev/disk /dev/stdout; do stat -c '%n %F' $f >&2; done\n"
      "exit $code\n";
  const std::string devices =
      "/dev/null character special file\n/dev/full character special file\n"
      "/dev/disk block special file\n/dev/stdout symbolic link\n";
  const struct {
    std::string option;
    int exitCode;
    const char* said;  // on standard error
  } cases[] = {
      {"--screenshot=/dev/null", 0, ""},
      {"--screenshot=/dev/full", 2, "cannot write the screenshot /dev/full: No space left on device"},
      {"--screenshot=/dev/stdout", 0, ""},
      {"--screenshot=/dev/disk", 2, "cannot write the screenshot /dev/disk: it is a block device"},
      {"--record=/dev/null/x.gif", 2, "cannot write the recording /dev/null/x.gif: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const auto result = RunProcess({unshare, "-m", "sh", "-c", script, "sh", ProgramPath(3),
                                    "--display=none", "--frames=3", c.option},
                                   InDir());
    ASSERT_NE(result.exitCode, 99) << "no private /dev: " << result.err;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(devices), std::string::npos) << "a device was replaced:\n" << result.err;
    if (c.option.ends_with("stdout")) {
      // The picture, then the report after it.
      ASSERT_EQ(result.out.rfind(kPngSignature, 0), 0u);
      EXPECT_NE(result.out.find("IEND"), std::string::npos);
      EXPECT_NE(result.out.find("FRAME RATE:", result.out.find("IEND")), std::string::npos);
    } else if (c.exitCode == 0) {
      EXPECT_EQ(result.out.rfind("FRAME RATE:", 0), 0u) << result.out;
    }
  }
  EXPECT_TRUE(fs::is_empty(scratch_.dir));
}

// A FIFO is written as a stream to whoever reads it, from the check before
// the flight to the end; one nobody reads is refused before the flight.
TEST_F(Destinations, AFifoIsWrittenToItsReaderOrRefused) {
  const struct {
    std::string option, fifo;
  } cases[] = {{"--screenshot=", "shot.png"}, {"--record=", "flight.gif"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const fs::path fifo = scratch_.dir / c.fifo;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    FifoReader reader(fifo);
    const auto result = Fly({c.option + c.fifo});
    const std::string read = reader.Finish();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
    std::ofstream(scratch_.dir / "read", std::ios::binary) << read;
    if (c.fifo.ends_with(".png")) {
      testing_support::Png png;
      ASSERT_TRUE(testing_support::ReadPng(Path("read"), &png));
      EXPECT_EQ(png.width, 320u);
    } else {
      testing_support::Gif gif;
      std::string error;
      ASSERT_TRUE(testing_support::ReadGif(Path("read"), &gif, &error)) << error;
      EXPECT_EQ(gif.frames.size(), 3u);
    }

    const auto unread = Fly({c.option + c.fifo});
    EXPECT_EQ(unread.exitCode, 2);
    EXPECT_EQ(unread.out, "") << "the flight was not refused";
    EXPECT_NE(unread.err.find(c.fifo + ": nothing is reading from it"), std::string::npos) << unread.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::remove(fifo);
    fs::remove(scratch_.dir / "read");
  }
}

// A FIFO's reader that goes away mid-flight fails the recording's writes as
// a full disk would: the flight and its report go on, exit code 2.
TEST_F(Destinations, AFifoReaderGoingAwayIsAFailedWrite) {
  const fs::path fifo = scratch_.dir / "flight.gif";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  FifoReader reader(fifo, 6);  // the GIF's signature, then gone
  const auto result = RunProcess({ProgramPath(1), "--display=none", "--frames=100", "--record=flight.gif"}, InDir());
  reader.Finish();
  EXPECT_EQ(result.signal, 0) << "ended by " << strsignal(result.signal);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out.rfind("FRAME RATE:", 0), 0u) << result.out;
  EXPECT_NE(result.err.find("cannot write the recording flight.gif: Broken pipe"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Names that a temporary file could be made beside but that the rename into
// place would refuse: refused before the flight, nothing left.
TEST_F(Destinations, AFinalNameThatCannotBeRenamedIntoPlaceIsRefusedBeforeTheFlight) {
  std::string deep;
  while (deep.size() < 5000) deep += "./";
  const struct {
    std::string option, said;
  } cases[] = {
      {"--record=" + std::string(300, 'r') + ".gif", "File name too long"},
      {"--screenshot=" + std::string(256, 's'), "File name too long"},
      {"--screenshot=" + deep + "shot.png", "File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option.substr(0, 40));
    const auto result = Fly({c.option});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "") << "the flight was not refused";
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
  }
  EXPECT_TRUE(fs::is_empty(scratch_.dir));
}

// Another user's file in a sticky folder (as /tmp is) cannot be replaced by
// us: refused before the flight, the file untouched.
TEST_F(Destinations, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheFlight) {
  const std::string setpriv = Which("setpriv");
  if (geteuid() != 0 || setpriv.empty()) GTEST_SKIP() << "needs root and setpriv to fly as another user";
  const fs::path sticky = scratch_.dir / "sticky";
  fs::create_directories(sticky);
  fs::permissions(scratch_.dir, fs::perms::all);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  std::ofstream(sticky / "shot.png") << "root's";
  fs::permissions(sticky / "shot.png", fs::perms(0666));
  const auto result = RunProcess({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", ProgramPath(3),
                                  "--display=none", "--frames=3", "--screenshot=" + (sticky / "shot.png").string()},
                                 InDir());
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("shot.png: Operation not permitted"), std::string::npos) << result.err;
  EXPECT_EQ(Slurp(sticky / "shot.png"), "root's");
  std::vector<fs::path> left(fs::directory_iterator(sticky), fs::directory_iterator{});
  EXPECT_EQ(left.size(), 1u);
}

// The recording and the screenshot naming one file, spelled two ways.
TEST_F(Destinations, OneFileUnderTwoSpellingsIsRefused) {
  fs::create_directories(scratch_.dir / "sub" / "inner");
  fs::create_directory_symlink("sub", scratch_.dir / "lnk");
  fs::create_directory_symlink("sub/inner", scratch_.dir / "deep");
  std::ofstream(scratch_.dir / "old.gif") << "old";
  fs::create_hard_link(scratch_.dir / "old.gif", scratch_.dir / "hard.png");
  fs::create_symlink("sub/new.gif", scratch_.dir / "soft.png");  // to a file not there yet
  const struct {
    std::string record, screenshot;
  } cases[] = {
      {Path("x.gif"), "x.gif"},
      {"sub/x.gif", "lnk/x.gif"},
      {"sub/x.gif", "deep/../x.gif"},
      {"old.gif", "hard.png"},
      {"sub/new.gif", "soft.png"},
      {"./lnk/./new.gif", Path("soft.png")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record + " and " + c.screenshot);
    const auto result = Fly({"--record=" + c.record, "--screenshot=" + c.screenshot});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "") << "the flight was not refused";
    EXPECT_NE(result.err.find("--record and --screenshot name the same file"), std::string::npos) << result.err;
  }
  EXPECT_EQ(Slurp(scratch_.dir / "old.gif"), "old");
  EXPECT_FALSE(fs::exists(scratch_.dir / "sub" / "x.gif"));
  EXPECT_FALSE(fs::exists(scratch_.dir / "x.gif"));
  // Two files of the same name in different folders are two files.
  const auto two = Fly({"--record=sub/x.gif", "--screenshot=x.gif"});
  EXPECT_EQ(two.exitCode, 0) << two.err;
  EXPECT_TRUE(fs::is_regular_file(scratch_.dir / "sub" / "x.gif"));
  EXPECT_EQ(Slurp(scratch_.dir / "x.gif").rfind(kPngSignature, 0), 0u);
}

// A file replaced keeps its permissions (and, written by the administrator,
// its owner); a link is written through to its target and stays a link.
TEST_F(Destinations, AReplacedFileKeepsItsModeAndALinkLeadsToTheNewFile) {
  const struct {
    const char* name;
    fs::perms mode;
  } modes[] = {{"private.png", fs::perms(0600)}, {"shared.png", fs::perms(0664)}, {"odd.png", fs::perms(0640)}};
  for (const auto& m : modes) {
    std::ofstream(scratch_.dir / m.name) << "old";
    fs::permissions(scratch_.dir / m.name, m.mode, fs::perm_options::replace);
    const auto result = Fly({std::string("--screenshot=") + m.name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(fs::status(scratch_.dir / m.name).permissions(), m.mode) << m.name;
    EXPECT_EQ(Slurp(scratch_.dir / m.name).rfind(kPngSignature, 0), 0u) << m.name;
  }

  fs::create_directories(scratch_.dir / "sub");
  std::ofstream(scratch_.dir / "sub" / "target.png") << "old";
  fs::create_symlink("sub/target.png", scratch_.dir / "link.png");
  fs::create_symlink("sub/absent.gif", scratch_.dir / "dangling.gif");
  fs::create_symlink("link.png", scratch_.dir / "chain.png");
  const struct {
    std::string option, link, target;
  } links[] = {
      {"--screenshot=link.png", "link.png", "sub/target.png"},
      {"--record=dangling.gif", "dangling.gif", "sub/absent.gif"},
      {"--screenshot=chain.png", "chain.png", "sub/target.png"},
  };
  for (const auto& l : links) {
    SCOPED_TRACE(l.option);
    const auto result = Fly({l.option});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(scratch_.dir / l.link)) << "the link was replaced";
    const std::string written = Slurp(scratch_.dir / l.target);
    EXPECT_TRUE(written.rfind(kPngSignature, 0) == 0 || written.rfind("GIF89a", 0) == 0);
  }

  if (geteuid() == 0) {  // the administrator writing over a user's file leaves it theirs
    std::ofstream(scratch_.dir / "users.png") << "old";
    ASSERT_EQ(chown((scratch_.dir / "users.png").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Fly({"--screenshot=users.png"}).exitCode, 0);
    struct stat st {};
    ASSERT_EQ(stat((scratch_.dir / "users.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
}

}  // namespace
