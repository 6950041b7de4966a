// Scratch folders: a fresh, empty folder for one test, removed with what it
// holds afterwards, and a fixture whose tests each run in one.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "tests/process.h"

namespace testing_support {

// A fresh, empty folder for the running test, removed with its contents at
// the end of the scope. Its name (the test's, then a random number) is
// unique to this run, so the same test running in another build at the same
// time cannot share it.
class Scratch {
 public:
  Scratch() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
    }
    std::random_device entropy;
    do {
      dir = std::filesystem::path(testing::TempDir()) /
            ("tunnel-" + name + "-" + std::to_string(entropy()));
    } while (!std::filesystem::create_directory(dir));
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::filesystem::path dir;
};

// Where a death test's child writes what the test then reads, in the
// temporary folder. The name is the same for the child, which on Windows
// runs the test again from its start, and unique to the folder the tests
// run in, so that another build's tests running at the same time cannot
// share it.
inline std::filesystem::path DeathTestFile(const std::string& name) {
  const size_t place = std::hash<std::string>{}(std::filesystem::current_path().string());
  return std::filesystem::path(testing::TempDir()) / ("tunnel-" + std::to_string(place) + "-" + name);
}

// A fixture whose tests each have a scratch folder of their own.
class ScratchTest : public testing::Test {
 protected:
  // `name` in the test's folder.
  std::string Path(const std::string& name) const { return (scratch_.dir / name).string(); }
  // Options that run a program in the test's folder.
  ProcessOptions InDir() const;
  // Puts the programs' own texture (assets/texmap.pcx) in the folder, where
  // a program run there finds it first.
  void CopyTexture() const;

  Scratch scratch_;
};

}  // namespace testing_support
