// Canvas, text, numbers, random sequence, lines, boxes, circles, fills and planar images.
#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/random.h"

namespace vgasprite {
namespace {

TEST(Font, GlyphAMatchesTheVgaFont) {
  const std::array<unsigned char, 16> expected = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                                  0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(kVgaFont['A'], expected);
}

TEST(Cp437, UmlautIsCode132) {
  EXPECT_EQ(cp437FromUtf8("läuft"), std::string("l\x84uft"));
}

TEST(Random, FirstThreeValues) {
  RandomSource r;
  EXPECT_FLOAT_EQ(r.nextRandom(), 0.7055475f);
  EXPECT_FLOAT_EQ(r.nextRandom(), 0.5334240f);
  EXPECT_FLOAT_EQ(r.nextRandom(), 0.5795186f);
}

}  // namespace
}  // namespace vgasprite
