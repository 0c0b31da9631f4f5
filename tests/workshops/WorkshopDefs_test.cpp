// The workshops' configuration: the shipped file reads cleanly, and a bad
// value is named and keeps the planned default.
#include <gtest/gtest.h>

#include "content/WorkshopDefs.h"

TEST(WorkshopDefs, TheShippedFileReadsCleanlyWithThePlannedPrices) {
    WorkshopDefs d = WorkshopDefs::Load(TARMAC_ASSET_DIR "/workshops.json");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(d.errors.empty()) << d.errors.front();
    EXPECT_EQ(d.paint.body, 2000);
    EXPECT_EQ(d.vinyl.colorful, 2500);
    EXPECT_EQ(d.underglow, 3500);
    EXPECT_EQ(d.stance, 1000);
    // Lettering (the plain race number) is the one picture not mirrored on the left door.
    for (int style = 0; style < 3; ++style)
        for (int i = 0; i < WorkshopDefs::kDecalPictures; ++i)
            EXPECT_EQ(d.MirroredOnLeft(style, i), !(style == 0 && i == 4)) << "style " << style << " picture " << i;
}

// Every price is given and only two things are wrong, a negative body price and a camber range
// turned around (4 to -4), so the error count can be exact.
TEST(WorkshopDefs, ABadValueIsNamedAndKeepsItsDefault) {
    WorkshopDefs d = WorkshopDefs::Parse(R"({"prices": {"paint": {"body": -5, "hood": 900, "roof": 800, "rim": 600,
        "caliper": 400}, "metallic": {"body": 3000, "hood": 1200, "roof": 1200}, "vinyl": {"plain": 1500,
        "colorful": 2500, "camouflage": 2000}, "underglow": 3500, "tint": 1200, "wheels": 2500, "stance": 1000},
        "stance": {"camberMin": 4, "camberMax": -4}})",
                                         "workshops.json");
    // Stops the test here on a wrong count, as the lines below index both errors. They are
    // expected in the order prices, then stance.
    ASSERT_EQ(d.errors.size(), 2u);
    EXPECT_NE(d.errors[0].find("workshops.json: prices.paint.body"), std::string::npos) << d.errors[0];
    EXPECT_NE(d.errors[1].find("stance.camberMin"), std::string::npos) << d.errors[1];
    EXPECT_EQ(d.paint.body, 2000) << "a negative price would pay the player";
    // One bad price does not discard its neighbours in the same group.
    EXPECT_EQ(d.paint.hood, 900);
    EXPECT_LT(d.camberMin, d.camberMax) << "the planned range back";
}

// Has one list that is too short, one of the right length with a number among its booleans, and
// one good list. The good one shows that a bad list does not spoil the others.
TEST(WorkshopDefs, BadDecalSideFlagsAreNamedAndKeepTheirDefaults) {
    WorkshopDefs d = WorkshopDefs::Parse(R"({"prices": {"paint": {"body": 2000, "hood": 800, "roof": 800, "rim": 600,
        "caliper": 400}, "metallic": {"body": 3000, "hood": 1200, "roof": 1200}, "vinyl": {"plain": 1500,
        "colorful": 2500, "camouflage": 2000}, "underglow": 3500, "tint": 1200, "wheels": 2500, "stance": 1000},
        "decals": {"mirroredOnLeft": {"plain": [true, false],
                                      "colorful": [true, true, true, 1, true, true, true, true, true, true],
                                      "camouflage": [false, true, true, true, true, true, true, true, true, true]}}})",
                                         "workshops.json");
    ASSERT_EQ(d.errors.size(), 2u);
    EXPECT_NE(d.errors[0].find("decals.mirroredOnLeft.plain: needs 10"), std::string::npos) << d.errors[0];
    EXPECT_NE(d.errors[1].find("decals.mirroredOnLeft.colorful"), std::string::npos) << d.errors[1];
    // The short list says false for picture 1, so true here means the whole list was dropped and
    // not read as far as it went.
    EXPECT_TRUE(d.MirroredOnLeft(0, 1)) << "a bad list keeps the default";
    // Picture 3 is the entry that holds the number 1.
    EXPECT_TRUE(d.MirroredOnLeft(1, 3));
    // False at 0 and true at 1 match the list given, so it was read in order.
    EXPECT_FALSE(d.MirroredOnLeft(2, 0)) << "a good list is read";
    EXPECT_TRUE(d.MirroredOnLeft(2, 1));
    // Lists have 10 entries; a number past them gets an answer instead of reading outside the
    // list.
    EXPECT_TRUE(d.MirroredOnLeft(0, 99)) << "a number beyond the pictures";
}
