// Reading the terminal's answers out of its input: what each answer says,
// and that every byte that is no answer stays a key.
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/terminal/probe.h"

namespace platform {
namespace {

// Each case is one burst of input with the flags, sizes and keys it must yield; a fresh
// TerminalAnswers per case keeps one reply from leaking into the next.
TEST(TerminalProbe, AnswersAreReadAndKeysKept) {
  struct Case {
    const char* name;
    std::string input;
    bool complete, kitty, sixel, direct;
    int width, height;
    std::string keys;
    size_t left;  // bytes not taken: the start of what may still become an answer
  } cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP1$r48:2:1:2:3m\x1b\\\x1b[?62;c", true, true, false, true,
       0, 0, "", 0},
      {"xterm -ti vt340", "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", true,
       false, true, true, 0, 0, "", 0},
      {"256 colours, window size", "\x1bP1$r0;48;5;16m\x1b\\\x1b[4;396;639t\x1b[?64;22c", true,
       false, false, false, 639, 396, "", 0},
      {"a refused query", "\x1b_Gi=31;ENOENT:no\x1b\\\x1b[?62;4c", true, false, true, false, 0,
       0, "", 0},
      {"attribute 14 is not 4", "\x1b[?62;14;44c", true, false, false, false, 0, 0, "", 0},
      {"keys around the answers", "a\x1b[Bb\x1b_Gi=31;OK\x1b\\\x1bx\x1b[?62;cz", true, true, false,
       false, 0, 0, "a\x1b[Bb\x1bxz", 0},
      {"an answer still coming", "k\x1b_Gi=31;O", false, false, false, false, 0, 0, "k", 9},
      {"a lone escape", "\x1b", false, false, false, false, 0, 0, "", 1},
      {"a window size beyond any screen", "\x1b[4;900000000;70000t\x1b[4;99999999999;9t", false, false, false,
       false, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalAnswers answers;
    std::string keys;
    // TakeAnswers returns the bytes it consumed. In "an answer still coming" it takes only the k
    // of 10 bytes, so 9 are left for a later call.
    EXPECT_EQ(c.input.size() - TakeAnswers(c.input, &answers, &keys), c.left);
    // Only the device attributes reply (CSI ? ... c) completes the answers; inputs without it stay
    // incomplete.
    EXPECT_EQ(answers.complete, c.complete);
    EXPECT_EQ(answers.kittyGraphics, c.kitty);
    // Attributes must be compared as whole numbers: 62;4 means sixel, 62;14;44 does not.
    EXPECT_EQ(answers.sixel, c.sixel);
    EXPECT_EQ(answers.directColour, c.direct);
    // The reply gives height first, so 4;396;639 is 639 wide and 396 high. Out-of-range sizes
    // leave 0, yet their bytes are consumed and never become keys.
    EXPECT_EQ(answers.windowWidth, c.width);
    EXPECT_EQ(answers.windowHeight, c.height);
    EXPECT_EQ(keys, c.keys);
  }
  // A cell's size (CSI 16 t): height, then width.
  TerminalAnswers answers;
  std::string keys;
  const std::string cell = "\x1b[6;13;6t\x1b[4;312;480t\x1b[?62;c";
  EXPECT_EQ(TakeAnswers(cell, &answers, &keys), cell.size());
  EXPECT_EQ(answers.cellWidth, 6);
  EXPECT_EQ(answers.cellHeight, 13);
  EXPECT_EQ(answers.windowWidth, 480);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(MayBecomeAnswer("\x1b[6;13"));
}

// When the wait is over, a cut answer is dropped and a key's start kept.
TEST(TerminalProbe, UnfinishedBytesAtTheEnd) {
  struct Case {
    std::string rest, keys;
  } cases[] = {{"\x1b_Gi=31;O", ""}, {"\x1bP1$r0;4", ""}, {"\x1b", "\x1b"}, {"\x1b[1;5", "\x1b[1;5"}};
  for (const Case& c : cases) {
    std::string keys;
    // ESC alone may be the Escape key and ESC [1;5 the start of a Ctrl+arrow, so dropping either
    // would lose typing.
    TakeUnfinished(c.rest, &keys);
    EXPECT_EQ(keys, c.keys);
  }
}

// What TakeAnswers left unfinished: the beginning of an answer asked for,
// or a key's.
TEST(TerminalProbe, WhatMayStillBecomeAnAnswer) {
  struct Case {
    std::string rest;
    bool may;
  } cases[] = {
      {"\x1b", true},          {"\x1b_", true},           {"\x1b_Gi=31;O", true},   {"\x1b_Gi=31;OK\x1b", true},
      {"\x1b_x", false},       {"\x1b_Gi\x1bx", false},   {"\x1bP", true},          {"\x1bP1$", true},
      {"\x1bP1$r0;48:2", true}, {"\x1bP0$r\x1b", true},    {"\x1bPq", false},        {"\x1b[", true},
      {"\x1b[?62;4", true},    {"\x1b[4", true},          {"\x1b[4;396;6", true},   {"\x1b[1;5", false},
      {"\x1b[?6x", false},     {"\x1b[45", false},        {"x", false},             {"", false},
      {"\x1b_G" + std::string(300, 'a'), false},
  };
  // The match is strict: ESC [4 may go on to a size report but ESC [45 may not, and a 303-byte
  // graphics reply is too long to keep waiting for.
  for (const Case& c : cases) EXPECT_EQ(MayBecomeAnswer(c.rest), c.may) << testing::PrintToString(c.rest);
}

// Terminals reply in order and nearly all of them answer CSI c, so asking it last makes its reply
// mark the end, even when earlier questions were ignored.
TEST(TerminalProbe, TheQuestionsEndWithTheDeviceAttributes) {
  const std::string all = TerminalQuestions(true, true);
  EXPECT_EQ(all.rfind("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", 0), 0u);
  EXPECT_NE(all.find("\x1bP$qm\x1b\\"), std::string::npos);
  EXPECT_NE(all.find("\x1b[14t"), std::string::npos);
  EXPECT_TRUE(all.ends_with("\x1b[c"));
  // With both flags off, only the graphics query and the closing device attributes question
  // remain.
  const std::string least = TerminalQuestions(false, false);
  EXPECT_EQ(least, "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c");
}

}  // namespace
}  // namespace platform
