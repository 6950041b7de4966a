// The choice of a named texture and its load, without starting a program: a
// named PCX file is held open from the check to the load, so it cannot go
// missing between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/texture_choice.h"
#include "pcx/pcx.h"
#include "pcx_test_support.h"

namespace {

using pcx_test::Bytes;

class TextureChoiceTest : public pcx_test::ScratchDir {};

TEST_F(TextureChoiceTest, ANamedPcxRemovedAfterTheCheckIsStillLoaded) {
  const Bytes pixels = pcx_test::RandomBytes(kSegBytes, 29);
  pcx_test::WriteFile(dir_ / "stones.pcx", pcx_test::PcxFile(pcx_test::Encode(pixels)));
  pcx_test::Destination expected, loaded;
  ASSERT_EQ(pcx::LoadPcx(Path("stones.pcx"), expected.seg()), std::nullopt);
  const PaletteTable palette = pcx::Palette;
  pcx::Palette = {};

  demo::TextureChoice choice;
  std::string message;
  ASSERT_TRUE(demo::ChooseTexture(Path("stones.pcx"), &choice, &message)) << message;
  std::filesystem::remove(dir_ / "stones.pcx");
  ASSERT_EQ(demo::LoadTexture(choice, loaded.seg()), std::nullopt);
  EXPECT_TRUE(loaded.bytes == expected.bytes);
  EXPECT_TRUE(pcx::Palette == palette);
}

}  // namespace
