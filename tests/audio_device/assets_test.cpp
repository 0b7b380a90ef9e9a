// The game's own audio files: each playlist has at least two loops of 30 to 60 s, and the
// effects and jingles are short; every file reads as OGG Vorbis.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/clip_length.h"
#include "support/case_name.h"

namespace {

// The path is relative to the audio folder and has no extension, since the test adds both. The two
// bounds are in seconds, and a length equal to either one passes.
struct AssetCase {
  const char* path;
  double minSeconds, maxSeconds;
};

class GameAudioAssets : public testing::TestWithParam<AssetCase> {};

TEST_P(GameAudioAssets, ReadsWithALengthInRange) {
  const AssetCase& c = GetParam();
  std::string error;
  const auto length =
      engine::ReadClipLength(std::string(GAME_TEST_ASSET_DIR) + "/audio/" + c.path + ".ogg", error);
  // This is an ASSERT so that the test ends here when no length was read; the comparisons below
  // dereference it.
  ASSERT_TRUE(length) << c.path << ": " << error;
  EXPECT_GE(*length, c.minSeconds) << c.path;
  EXPECT_LE(*length, c.maxSeconds) << c.path;
}

// The rows are written by hand, so a new audio file is checked only once it has a row here. A loop
// of 29.9 s fails its row and one of exactly 30 s passes. Test names are built from the paths.
INSTANTIATE_TEST_SUITE_P(
    Files, GameAudioAssets,
    testing::Values(AssetCase{"music/menu_1", 30, 60}, AssetCase{"music/menu_2", 30, 60},
                    AssetCase{"music/gameplay_1", 30, 60}, AssetCase{"music/gameplay_2", 30, 60},
                    AssetCase{"music/levels_1", 30, 60}, AssetCase{"music/levels_2", 30, 60},
                    AssetCase{"jingle/dialog_win_1", 1.5, 3.5},
                    AssetCase{"jingle/dialog_win_2", 1.5, 3.5},
                    AssetCase{"win/level_win_1", 0.5, 2}, AssetCase{"win/level_win_2", 0.5, 2},
                    AssetCase{"win/level_win_3", 0.5, 2}, AssetCase{"sfx/button", 0.05, 0.5},
                    AssetCase{"sfx/play", 0.1, 1.2}, AssetCase{"sfx/hint", 0.1, 1.5},
                    AssetCase{"sfx/page_turn", 0.1, 0.8}, AssetCase{"sfx/draw", 0.1, 0.5},
                    AssetCase{"sfx/success", 0.2, 1.5}, AssetCase{"sfx/miss", 0.1, 0.8}),
    [](const auto& info) { return test::CaseName(info.param.path); });

}  // namespace
