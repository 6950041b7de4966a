// Typed input from a terminal, as the explorer reads it, on a pseudo-terminal
// of its own: the bytes a terminal sends for keys arrive as keys with their
// characters, names and modifiers; a new size as a resize; the scene is
// drawn in half blocks with its status as text, or as one sixel or kitty
// picture with its text laid over it; and the terminal is given back as it
// was found after q, Ctrl+C and SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "draw/display_picture.h"
#include "tests/scratch.h"
#include "tests/terminal_pictures.h"
#include "tests/terminal_pty.h"
#include "tests/typed_input_scene.h"

namespace terminal_test {
namespace {

class TypedInputTerminal : public testing_support::ScratchTest {
 protected:
  std::string EventsPath() const { return Path("events.txt"); }

  // The driver on a terminal of `columns` × `rows` cells, 10 × 20 pixels each.
  std::unique_ptr<PtyRun> Start(const std::vector<std::string>& extra, int columns = 80,
                                int rows = 24) {
    std::filesystem::remove(EventsPath());  // a run before this one's
    std::vector<std::string> args{"--display=terminal", "--events=" + EventsPath()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto run = std::make_unique<PtyRun>(TYPED_INPUT_DRIVER, args, scratch_.dir.string(), columns, rows,
                                        TerminalEnvironment({"COLORTERM=truecolor"}), columns * 10,
                                        rows * 20);
    EXPECT_TRUE(WaitForEvents(1)) << "the driver never showed its scene";
    return run;
  }

  std::vector<std::string> Events() const {
    std::ifstream in(EventsPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool WaitForEvents(size_t count) const {
    for (int i = 0; i < 500; ++i) {
      if (Events().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(TypedInputTerminal, KeysFromTheTerminalsBytes) {
  const struct Key {
    const char* typed;
    const char* event;
  } keys[] = {
      {"a", "key U+0061"},          {"A", "key U+0041"},          {"{", "key U+007B"},
      {"?", "key U+003F"},          {" ", "key U+0020"},          {"\xC3\xA9", "key U+00E9"},
      {"\xE2\x82\xAC", "key U+20AC"}, {"\x7f", "key Backspace"},  {"\x08", "key Backspace"},
      {"\r", "key Enter"},          {"\t", "key Tab"},            {"\x1b[A", "key Up"},
      {"\x1b[B", "key Down"},       {"\x1bOC", "key Right"},      {"\x1b[D", "key Left"},
      {"\x1b[1;2D", "key Left shift"}, {"\x1b[1;5C", "key Right ctrl"}, {"\x1b[H", "key Home"},
      {"\x1b[4~", "key End"},       {"\x1b[5~", "key PageUp"},    {"\x1b[6~", "key PageDown"},
      {"\x1bOP", "key F1"},         {"\x1b[11~", "key F1"},       {"\x1b[24~", "key F12"},
      {"\x1b[Z", "key Tab shift"},  {"\x1bx", "key U+0078 alt"},  {"\x06", "key U+0066 ctrl"},
      {"\x1b[200~", nullptr},  // a sequence no key sends: nothing
  };
  auto run = Start({});
  std::vector<std::string> want{"ready"};
  for (const Key& k : keys) {
    run->Type(k.typed);
    if (k.event) want.push_back(k.event);
    // One key at a time, as a person types: each arrives by itself.
    if (k.event) {
      ASSERT_TRUE(WaitForEvents(want.size())) << k.event;
    }
  }
  run->Type("\x1b");  // Escape alone: once nothing follows, the key that quits
  want.push_back("key Escape");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
  EXPECT_EQ(Events(), want);
}

// Keys typed together (a paste, a fast typist) arrive in order, an Escape
// before another key being Alt with it.
TEST_F(TypedInputTerminal, KeysTypedTogetherArriveInOrder) {
  auto run = Start({});
  run->Type("x\x1b[Ay\x1bz\xC3\xA9q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"ready", "key U+0078", "key Up", "key U+0079",
                                                "key U+007A alt", "key U+00E9", "key U+0071"}));
}

TEST_F(TypedInputTerminal, GivenBackOnEveryWayOut) {
  struct End {
    const char* what;
    std::function<void(PtyRun&)> send;
    ProgramState::Kind kind;
    int value;
    const char* lastEvent;
  };
  const End ends[] = {
      {"q", [](PtyRun& run) { run.Type("q"); }, ProgramState::Exited, 0, "key U+0071"},
      {"Ctrl+C", [](PtyRun& run) { run.Type("\x03"); }, ProgramState::Exited, 255, "break"},
      {"SIGTERM", [](PtyRun& run) { run.Signal(SIGTERM); }, ProgramState::Signalled, SIGTERM, "ready"},
  };
  for (const End& end : ends) {
    for (const char* graphics : {"blocks", "sixel", "kitty"}) {
      SCOPED_TRACE(std::string(end.what) + ", " + graphics);
      auto run = Start({std::string("--terminal-graphics=") + graphics});
      end.send(*run);
      ExpectGivenBack(*run, end.kind, end.value);
      EXPECT_EQ(Events().back(), end.lastEvent);
    }
  }
}

// Ctrl+Z gives the terminal back; once continued the scene is drawn again
// and keys are read as before.
TEST_F(TypedInputTerminal, SuspendedAndContinued) {
  auto run = Start({});
  run->Type("\x1a");
  const ProgramState stopped = run->WaitForChange();
  ASSERT_EQ(stopped.kind, ProgramState::Stopped);
  EXPECT_TRUE(SameModes(run->Modes(), run->InitialModes())) << "modes not given back on a stop";
  const size_t before = run->Output().size();
  run->Continue();
  EXPECT_TRUE(run->WaitForOutput("\x1b[24;1H\x1b[0mready\x1b[K", before)) << "not drawn again";
  run->Type("a");
  ASSERT_TRUE(WaitForEvents(2));
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"ready", "key U+0061", "key U+0071"}));
}

// A new size is an event with the terminal's columns and rows, and the scene
// is drawn again at it.
TEST_F(TypedInputTerminal, ResizeIsAnEventAndTheSceneIsDrawnAgain) {
  auto run = Start({});
  run->Resize(120, 40);
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(Events()[1], "resize 120 40");
  // The status, below the picture, moves to the new bottom rows.
  EXPECT_TRUE(run->WaitForOutput("\x1b[39;1H\x1b[0mevents 1\x1b[K\x1b[40;1H\x1b[0mresize 120 40"));
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
}

// Each new size ends the wait it comes in, whenever in the wait it comes: a
// signal just before the wait sleeps must not be left until the next key.
TEST_F(TypedInputTerminal, EveryResizeEndsTheWait) {
  auto run = Start({});
  for (int i = 1; i <= 200; ++i) {
    const int columns = i % 2 ? 120 : 100;
    run->Resize(columns, 40);
    ASSERT_TRUE(WaitForEvents(i + 1)) << "resize " << i << " was not seen";
    ASSERT_EQ(Events()[i], "resize " + std::to_string(columns) + " 40");
  }
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
}

// Half blocks: the status lines are the terminal's own text on the bottom
// rows, and the help a box of text over the picture.
TEST_F(TypedInputTerminal, BlocksWriteTheTextAsText) {
  auto run = Start({"--terminal-graphics=blocks"});
  EXPECT_TRUE(run->WaitForOutput("\x1b[23;1H\x1b[0mevents 0\x1b[K\x1b[24;1H\x1b[0mready\x1b[K"));
  const size_t before = run->Output().size();
  run->Type("?");
  EXPECT_TRUE(run->WaitForOutput("  ?  this help", before));
  EXPECT_TRUE(run->WaitForOutput("\x1b[24;1H\x1b[0mkey U+003F\x1b[K", before));
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
}

// Sixel and kitty: the picture the terminal decodes is the scene composed at
// the terminal's pixels, text and all (sixel's colours to the 6-bit levels
// its registers hold).
TEST_F(TypedInputTerminal, PicturesCarryTheComposedScene) {
  for (const char* graphics : {"sixel", "kitty"}) {
    SCOPED_TRACE(graphics);
    const bool sixel = std::string(graphics) == "sixel";
    // The picture after '?'.
    const platform::Scene scene = typed_input::KnownScene(640, 200, 1, "key U+003F", true, true);
    const draw::Rect placed = draw::FitPicture(640, 200, 800, sixel ? 460 : 480);
    Picture want{placed.width, placed.height, {}};
    std::vector<uint8_t> rgb(size_t(placed.width) * placed.height * 3);
    draw::ComposeDisplay(scene.rgb.data(), 640, 200, scene.status, scene.help,
                         draw::RgbView(rgb.data(), placed.width, placed.height));
    for (size_t i = 0; i < rgb.size(); i += 3) {
      want.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    }
    std::string keys;
    const auto lastPicture = [&](const std::string& out) {
      return sixel ? LastSixelImage(out) : LastKittyImage(out, &keys);
    };
    auto run = Start({std::string("--terminal-graphics=") + graphics, "--bands", "--size=640x200"});
    run->Type("?");
    ASSERT_TRUE(WaitForEvents(2));
    // A scene waits for the terminal to take the picture before it, so the
    // one after '?' may come later than the event: read until it is the last
    // picture drawn (each piece of a picture ends with ST).
    const auto shown = [&] {
      const std::optional<Picture> got = lastPicture(run->Output());
      return got && got->width == want.width && got->height == want.height &&
             Agreement(*got, want, sixel ? 4 : 0) == 1.0;
    };
    for (size_t from = run->Output().size(); !shown() && run->WaitForOutput("\x1b\\", from);) {
      from = run->Output().size();
    }
    run->Type("q");
    ExpectGivenBack(*run, ProgramState::Exited, 0);
    // Nothing is drawn after it.
    const std::optional<Picture> got = lastPicture(run->Output());
    ASSERT_TRUE(got);
    ASSERT_EQ(got->width, want.width);
    ASSERT_EQ(got->height, want.height);
    EXPECT_EQ(Agreement(*got, want, sixel ? 4 : 0), 1.0);
  }
}

}  // namespace
}  // namespace terminal_test
