// Clip lengths read from file headers, as the silent device measures them.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/clip_length.h"
#include "support/case_name.h"

using engine::ReadClipLength;

namespace {

// The trailing slash lets a case's file name be appended directly.
const std::string kFixtures = std::string(GAME_TEST_FIXTURE_DIR) + "/audio/";

struct LengthCase {
  const char* file;
  double seconds;  // < 0: the file is refused
  // A part of the message expected from a refused file; rows with a length leave it empty, and it
  // is not read for them.
  const char* error;
};

class ClipLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(ClipLengthTest, ReadsOrRefuses) {
  const LengthCase& c = GetParam();
  std::string error;
  const auto length = ReadClipLength(kFixtures + c.file, error);
  if (c.seconds < 0) {
    EXPECT_FALSE(length) << c.file;
    // Each refused row looks for different words, so a file refused for another row's reason still
    // fails.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  } else {
    ASSERT_TRUE(length) << c.file << ": " << error;
    // The tolerance is one millisecond: for 0.5 s, lengths from 0.499 to 0.501 pass.
    EXPECT_NEAR(*length, c.seconds, 1e-3) << c.file;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ClipLengthTest,
                         testing::Values(LengthCase{"tone_300ms.ogg", 0.3, ""},
                                         LengthCase{"tone_500ms.wav", 0.5, ""},
                                         LengthCase{"not_audio.ogg", -1, "neither"},
                                         LengthCase{"truncated.ogg", -1, "Vorbis"},
                                         LengthCase{"missing.ogg", -1, "cannot open"}),
                         [](const auto& info) { return test::CaseName(info.param.file); });

}  // namespace
