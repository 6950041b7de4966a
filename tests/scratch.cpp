/*
 * Runs a test's programs inside its scratch folder and supplies the texture there; copying again
 * overwrites the earlier copy instead of failing.
 */
#include "tests/scratch.h"

namespace testing_support {

namespace fs = std::filesystem;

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
