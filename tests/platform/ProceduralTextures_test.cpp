// The pictures made in code: enough of each kind, each distinct, shared,
// and tolerant of indices from outside the lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "platform/ProceduralTextures.h"

namespace PT = ProceduralTextures;

namespace {
// Examines generated textures through their raw bytes, four to a pixel with alpha last, and a
// single pixel with alpha under 128 makes a texture count as transparent. Whole pixel buffers go
// into a set as strings, so two identical pictures would shrink it below the list's size. Sharing
// is checked by comparing the returned pointers, and bad input by the warning it logs together
// with a result that is still usable.
bool HasTransparency(const Texture& t) {
    for (size_t i = 3; i < t.pixels.size(); i += 4)
        if (t.pixels[i] < 128) return true;
    return false;
}
}  // namespace

TEST(ProceduralTextures, ThreeDecalStylesOfAtLeastEightDistinctPictures) {
    struct Case {
        PT::DecalStyle style;
        bool transparent;  // plain and colourful decals leave paint showing; camouflage covers
    };
    for (Case c : {Case{PT::DecalStyle::Plain, true}, Case{PT::DecalStyle::Colorful, true},
                   Case{PT::DecalStyle::Camouflage, false}}) {
        auto list = PT::Decals(c.style);
        ASSERT_GE(list.size(), 8u);
        std::set<std::string> distinct;
        int transparent = 0;
        for (auto& t : list) {
            ASSERT_EQ(t->pixels.size(), static_cast<size_t>(t->width) * t->height * 4);
            distinct.insert(std::string(t->pixels.begin(), t->pixels.end()));
            transparent += HasTransparency(*t);
        }
        EXPECT_EQ(distinct.size(), list.size());
        // Seven, not eight, so one picture of a style may be fully opaque; camouflage may not have
        // a single see-through one.
        if (c.transparent) EXPECT_GE(transparent, 7);
        else EXPECT_EQ(transparent, 0);
    }
    // Plain decals are white so the vinyl colour tints them.
    const auto& plain = *PT::Decal(PT::DecalStyle::Plain, 0);
    for (size_t i = 0; i < plain.pixels.size(); i += 4) ASSERT_EQ(plain.pixels[i], 255);
}

TEST(ProceduralTextures, MetallicSetAndNormalMaps) {
    auto metals = PT::MetallicSet();
    ASSERT_GE(metals.size(), 8u);
    std::set<std::string> distinct;
    for (auto& t : metals) distinct.insert(std::string(t->pixels.begin(), t->pixels.end()));
    EXPECT_EQ(distinct.size(), metals.size());
    EXPECT_EQ(PT::Metallic(3), metals[3]) << "made once, shared";

    // A flat height field is the flat normal; a slope tilts it against the rise.
    std::vector<float> flat(16, 0.5f);
    // With no slope, x and y sit at the middle of the byte range, 128, and z is full at 255.
    auto n = PT::NormalMapFromHeight(flat, 4, 4, 2, "flat");
    EXPECT_TRUE(n->normalMap);
    EXPECT_EQ(n->pixels[0], 128);
    EXPECT_EQ(n->pixels[1], 128);
    EXPECT_EQ(n->pixels[2], 255);
    std::vector<float> ramp(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ramp[y * 8 + x] = x / 8.0f;
    auto r = PT::NormalMapFromHeight(ramp, 8, 8, 2, "ramp");
    // Red byte of pixel (3, 3), away from the borders so that edge handling has no part in it.
    EXPECT_LT(r->pixels[(3 * 8 + 3) * 4], 128) << "rising to the right: normal leans left";
    for (int i = 0; i < PT::kRimCount; ++i) {
        EXPECT_TRUE(PT::RimNormalMap(i)->normalMap);
        EXPECT_EQ(PT::Rim(i)->width, PT::RimNormalMap(i)->width);
    }
    LogCapture log;
    // One height for 16 pixels: it warns, yet still returns a full 4 x 4 texture of 64 bytes.
    auto tiny = PT::NormalMapFromHeight({0.5f}, 4, 4, 1, "short");
    EXPECT_TRUE(log.Contains("height field of short is smaller", LogLevel::Warning));
    EXPECT_EQ(tiny->pixels.size(), 64u);
}

TEST(ProceduralTextures, IndicesOutsideTheListsWrapWithAWarning) {
    LogCapture log;
    EXPECT_EQ(PT::Decal(PT::DecalStyle::Colorful, PT::kDecalsPerStyle + 2), PT::Decal(PT::DecalStyle::Colorful, 2));
    // A negative index must wrap to the end of the list; a plain C++ remainder would leave it at
    // -1.
    EXPECT_EQ(PT::Metallic(-1), PT::Metallic(PT::kMetallicCount - 1));
    // One warning for each of the two outside indices, and none for the calls within range.
    EXPECT_EQ(log.Count("is outside", LogLevel::Warning), 2);
}
