/*
 * Renders scripted drawing at 160 x 120, screenshots the second frame and probes pixel colours to
 * check sprite placement, areas, colour modulation, layer order, clearing, texture lists and text.
 * Before each test the fixture writes two opaque TGA images: a 32 x 32 quadrant image and an 8 x 6
 * white one. Shoot runs the setup once and repeats the frame code in a suspend loop. It also
 * requires an empty log, so any script error or stray print fails the test. Colours are compared
 * as 0xRRGGBB.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/host/script_api/picture.h"

namespace brelt::test {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// 32 x 32: red, green / blue, white quadrants, opaque.
uint32_t Quadrants(int32_t x, int32_t y) {
    static constexpr uint32_t kColors[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
    // y / 16 picks the row and x / 16 the column; e.g. (20, 5) gives row 0, column 1, which is
    // green.
    return 0xFF000000u | kColors[y / 16][x / 16];
}

uint32_t OpaqueWhite(int32_t, int32_t) { return 0xFF000000u | kWhite; }

class DrawingPictures : public ::testing::Test {
protected:
    void SetUp() override {
        game_.Write("config.xml", "<c><screen><width>160</width><height>120</height></screen></c>");
        WriteImage(game_, "quad.tga", 32, 32, Quadrants);
        WriteImage(game_, "white.tga", 8, 6, OpaqueWhite);
    }

    // Runs `setup` once and `frame` every frame; the picture of the second frame.
    Picture Shoot(const std::u16string& setup, const std::u16string& frame) {
        game_.WriteScript("start.nut", setup + u"\nwhile (true) {\n" + frame + u"\nsuspend();\n}\n");
        // The screenshot is taken of the last of the two frames run.
        const RunResult run = game_.Run("--frames 2 --screenshot " + game_.Path("shot.png"));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(game_.Log(), "");
        return Picture(game_.Path("shot.png"));
    }

    GameDir game_;
};

struct Probe {
    int32_t x, y;
    uint32_t rgb;
};

void ExpectPixels(const Picture& picture, std::initializer_list<Probe> probes) {
    ASSERT_FALSE(picture.IsEmpty());
    for (const Probe& p : probes)
        EXPECT_EQ(picture.Rgb(p.x, p.y), p.rgb) << "at " << p.x << "," << p.y << std::hex << " got " << picture.Rgb(p.x, p.y);
}

TEST_F(DrawingPictures, LoadedSpriteKnowsItsImageSize) {
    game_.WriteScript("start.nut", u"local s = Sprite(\"quad.tga\"); local t = Sprite(\"white.tga\");\n"
                                   u"print(s.IsLoaded() + \" \" + s.GetWidth() + \"x\" + s.GetHeight() + \" \" + s.GetZ() + \" \" +\n"
                                   u"      t.GetWidth() + \"x\" + t.GetHeight() + \"\\n\");");
    EXPECT_EQ(game_.Run("--frames 1").status, 0);
    EXPECT_EQ(game_.Log(), "1 32x32 0 8x6\n");
}

TEST_F(DrawingPictures, DrawPutsTheBasePointAtThePositionAndStretchIgnoresTheBase) {
    const Picture picture = Shoot(u"local s = Sprite(\"quad.tga\"); s.SetBase(16, 16);",
                                  u"Screen.Clear(0, 0, 0); s.Draw(50, 50); s.DrawStretch(90, 10, 154, 42);\n"
                                  u"s.DrawRotate(50, 90, PI); s.DrawStretchRotate(90, 60, 154, 92, PI);");
    // Base (16, 16) puts that image point at (50, 50), so the image spans 34..65. The stretch
    // fills 90..153 by 10..41, twice as wide, ignoring the base, with the right and bottom edges
    // exclusive. A turn of PI swaps the quadrants diagonally, putting white at top left.
    ExpectPixels(picture, {
                              {34, 34, kRed}, {33, 34, kBlack}, {49, 49, kRed},    // image (0,0) at (34,34)
                              {50, 34, kGreen}, {34, 50, kBlue}, {50, 50, kWhite}, // image (16,16) at (50,50)
                              {65, 65, kWhite}, {66, 65, kBlack}, {65, 66, kBlack},
                              {90, 10, kRed}, {89, 10, kBlack}, {121, 25, kRed},  // stretched twice as wide
                              {122, 25, kGreen}, {153, 41, kWhite}, {154, 41, kBlack},
                              {36, 76, kWhite}, {64, 76, kBlue}, {36, 104, kGreen}, {64, 104, kRed},  // half turns
                              {92, 62, kWhite}, {152, 62, kBlue}, {92, 90, kGreen}, {152, 90, kRed},
                          });
}

TEST_F(DrawingPictures, AreaPicksThePartOfTheImageDrawn) {
    // The area (16, 0)-(32, 16) is the green quadrant. Draw shows it at its 16 x 16 size, 10..25,
    // and the stretch fills 60..91.
    const Picture picture = Shoot(u"local s = Sprite(\"quad.tga\"); s.SetArea(16, 0, 32, 16);",
                                  u"Screen.Clear(0, 0, 0); s.Draw(10, 10); s.DrawStretch(60, 10, 92, 42);");
    ExpectPixels(picture, {
                              {10, 10, kGreen}, {25, 25, kGreen}, {26, 10, kBlack}, {10, 26, kBlack},
                              {60, 10, kGreen}, {91, 41, kGreen}, {92, 41, kBlack}, {91, 42, kBlack},
                          });
}

TEST_F(DrawingPictures, ColorModulatesTheImageAndKeepsOnlyEightBitsPerChannel) {
    // Over blue: half-transparent red; then alpha 256 (0) and red 0x1FF (0xFF).
    const Picture picture = Shoot(u"local a = Sprite(\"white.tga\"); a.SetColor(128, 255, 0, 0);\n"
                                  u"local b = Sprite(\"white.tga\"); b.SetColor(256, 0, 0, 0);\n"
                                  u"local c = Sprite(\"white.tga\"); c.SetColor(255, 0x1FF, -256, 0);",
                                  u"Screen.Clear(0, 0, 255); a.Draw(10, 10); b.Draw(30, 10); c.Draw(50, 10);");
    // (20, 12) lies right of a's 8-pixel width, so it shows the clear colour.
    ExpectPixels(picture, {{12, 12, 0x80007F}, {32, 12, kBlue}, {52, 12, kRed}, {20, 12, kBlue}});
}

TEST_F(DrawingPictures, FrontLayerLiesAboveRearWhateverTheCallOrder) {
    // The front line must cover the rear sprite both when drawn before it and when drawn after it.
    const Picture picture = Shoot(u"local s = Sprite(\"white.tga\"); s.SetZ(SPRITE_Z_REAR);\n"
                                  u"local l = Line(); l.SetColor(255, 255, 0, 0); l.SetZ(LINE_Z_FRONT);",
                                  u"Screen.Clear(0, 0, 0);\n"
                                  u"l.DrawLine(0, 12, 40, 12); s.DrawStretch(0, 8, 16, 16);\n"
                                  u"s.DrawStretch(20, 8, 36, 16); l.DrawLine(0, 12, 40, 12);");
    ExpectPixels(picture, {{4, 12, kRed}, {4, 10, kWhite}, {24, 12, kRed}, {24, 10, kWhite}});
}

TEST_F(DrawingPictures, WithinALayerFillsLieAboveSpritesDrawnLater) {
    const Picture picture = Shoot(u"local s = Sprite(\"white.tga\"); s.SetZ(SPRITE_Z_CENTER);\n"
                                  u"local f = Shape(); f.SetColor(255, 0, 255, 0); f.SetZ(SHAPE_Z_CENTER);",
                                  u"Screen.Clear(0, 0, 0); f.DrawRect(10, 10, 20, 20); s.DrawStretch(0, 0, 40, 40);");
    // The fill drawn first still covers the later sprite within the shared centre layer; white
    // shows only outside the fill.
    ExpectPixels(picture, {{15, 15, kGreen}, {5, 5, kWhite}, {25, 25, kWhite}});
}

TEST_F(DrawingPictures, ClearKeepsTheLowEightBitsOfEachChannel) {
    struct Case {
        std::u16string call;
        uint32_t rgb;
    };
    // -1 keeps 0xFF and 0x180 keeps 0x80, so only each value's low byte reaches the colour.
    const Case cases[] = {
        {u"Screen.Clear(256, 0, 0);", kBlack},
        {u"Screen.Clear(-1, 0, 0);", kRed},
        {u"Screen.Clear(0, 0x180, 0x7F);", 0x00807F},
    };
    // The two opposite corners show the whole screen was cleared.
    for (const Case& c : cases) ExpectPixels(Shoot(u"", c.call), {{0, 0, c.rgb}, {159, 119, c.rgb}});
}

TEST_F(DrawingPictures, NothingIsDrawnWithoutATextureOrOutsideTheLayers) {
    // A missing texture draws nothing, and depths 5 and -1 fall outside the 0..4 layers, so every
    // probe below must stay the clear blue.
    const Picture picture = Shoot(u"local missing = Sprite(\"missing.tga\");\n"
                                  u"local s = Sprite(\"white.tga\"); s.SetZ(5);\n"
                                  u"local t = Sprite(\"white.tga\"); t.SetZ(-1);\n"
                                  u"local f = Shape(); f.SetZ(5);\n"
                                  u"local l = Line(); l.SetZ(-1);",
                                  u"Screen.Clear(0, 0, 255); missing.DrawStretch(0, 0, 160, 120);\n"
                                  u"s.DrawStretch(0, 0, 160, 120); t.DrawStretch(0, 0, 160, 120);\n"
                                  u"f.DrawRect(0, 0, 160, 120); l.DrawLine(0, 60, 160, 60);");
    EXPECT_EQ(picture.CountOtherThan(kBlue, {0, 0, 160, 120}), 0);
}

TEST_F(DrawingPictures, SpriteComesFromATextureListById) {
    // The two-argument Sprite reads the list file and takes the texture whose id matches. Id 8 has
    // no entry, so that sprite draws nothing.
    game_.Write("list.xml", "<list><textures><texture id=\"7\"><path>quad.tga</path></texture></textures></list>");
    const Picture picture = Shoot(u"local s = Sprite(\"list.xml\", 7); local absent = Sprite(\"list.xml\", 8);",
                                  u"Screen.Clear(0, 0, 0); s.Draw(0, 0); absent.DrawStretch(0, 40, 160, 120);");
    ExpectPixels(picture, {{0, 0, kRed}, {31, 31, kWhite}, {32, 0, kBlack}, {80, 80, kBlack}});
}

TEST_F(DrawingPictures, DrawStringBreaksLinesAndLeavesTheStoredTextAlone) {
    // 20-pixel cells: the given text is two squares one above the other, the
    // stored one two squares side by side.
    const Picture picture = Shoot(u"local f = Font(); f.SetSize(20); f.SetText(\"■\"); f.AppendText(\"■\");",
                                  u"Screen.Clear(0, 0, 0); f.DrawString(\"■\\n■\", 10, 10); f.Draw(80, 10);");
    ASSERT_FALSE(picture.IsEmpty());
    // Rectangles are {x0, y0, x1, y1}. More than 50 lit pixels per 20-pixel cell counts as a drawn
    // square, and the gaps between the cells must stay black.
    EXPECT_GT(picture.CountOtherThan(kBlack, {10, 10, 30, 30}), 50);
    EXPECT_GT(picture.CountOtherThan(kBlack, {10, 30, 30, 50}), 50);
    EXPECT_EQ(picture.CountOtherThan(kBlack, {30, 10, 80, 50}), 0);
    EXPECT_GT(picture.CountOtherThan(kBlack, {80, 10, 100, 30}), 50);
    EXPECT_GT(picture.CountOtherThan(kBlack, {100, 10, 120, 30}), 50);
    EXPECT_EQ(picture.CountOtherThan(kBlack, {80, 30, 160, 120}), 0);
}

TEST_F(DrawingPictures, BoldIsOnOnlyForAFlagOfOne) {
    // Counts lit pixels of the same text over the whole screen, so any change in stroke width
    // changes the count.
    auto litPixels = [this](const std::u16string& bold) {
        const Picture picture = Shoot(u"local f = Font();" + bold, u"Screen.Clear(0, 0, 0); f.DrawString(\"HIH\", 10, 10);");
        return picture.CountOtherThan(kBlack, {0, 0, 160, 120});
    };
    const int32_t plain = litPixels(u"");
    EXPECT_GT(plain, 0);
    // A flag of 2 gives exactly the plain count; only 1 thickens the strokes.
    EXPECT_EQ(litPixels(u"f.SetBold(2);"), plain);
    EXPECT_GT(litPixels(u"f.SetBold(1);"), plain);
}

}  // namespace
}  // namespace brelt::test
