#include "tests/scratch.h"

#include <cctype>
#include <random>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

Scratch::Scratch() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
  }
  std::random_device entropy;
  do {
    dir = fs::path(testing::TempDir()) / ("tunnel-" + name + "-" + std::to_string(entropy()));
  } while (!fs::create_directory(dir));
}

Scratch::~Scratch() {
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

ProcessOptions ScratchTest::InDir() const {
  ProcessOptions options;
  options.workingDirectory = scratch_.dir.string();
  return options;
}

void ScratchTest::CopyTexture() const {
  fs::copy_file(fs::path(TUNNEL_SOURCE_DIR) / "assets" / "texmap.pcx", scratch_.dir / "texmap.pcx",
                fs::copy_options::overwrite_existing);
}

}  // namespace testing_support
