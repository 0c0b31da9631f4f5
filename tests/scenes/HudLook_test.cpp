// The HUD and the menus' dialogs as drawn by the built game at 1280x720,
// played from a script: a modal dialog shades the menu behind it, the
// minimap is opaque whatever lies behind it, and the count-down's digit is
// big and in the middle.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace hudlook {
std::string Out(const std::string& name) {
    std::string dir = std::filesystem::path(TARMAC_BINARY).parent_path().string() + "/render-output";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    const unsigned char* At(int x, int y) const { return px.get() + (static_cast<size_t>(y) * w + x) * 3; }
    float Brightness(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2, ++n) sum += At(x, y)[0] + At(x, y)[1] + At(x, y)[2];
        return n ? static_cast<float>(sum / n) : 0.0f;
    }
};

Picture Load(const std::string& png) {
    Picture p;
    int n = 0;
    p.px.reset(stbi_load(png.c_str(), &p.w, &p.h, &n, 3));
    return p;
}

// Plays the script once; the pictures it leaves are checked below.
bool RunScript() {
    const std::string script = Out("hud-look.tarmac");
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fprintf(f,
             "scene MainMenu\nwait 0.5\nscreenshot %s\npress **/OfferWallBtn\nwait 0.3\nscreenshot %s\n"
             "set GameManager.CurrentPlayer 0\nscene GamePlay\nset SaveData.Level 11\n"
             "teleport **/LevelStart_6\nwait-until active **/LevelStartScreen within 4\n"
             "press **/LevelStartScreen/StartBtn\nwait-until active **/CountDown within 6\nwait 1\n"
             "screenshot %s\n",
             Out("hud-menu.png").c_str(), Out("hud-dialog.png").c_str(), Out("hud-countdown.png").c_str());
        std::fclose(f);
    }
    const std::string log = Out("hud-look.log");
    const std::string cmd = "env -u DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 TARMAC_DATA_DIR=" +
                Out("hud-data") + " " + std::string(TARMAC_BINARY) +
                " --width 1280 --height 720 --script " + script + " > " + log + " 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

void DialogShadesTheMenuBehindIt() {
    const Picture menu = Load(Out("hud-menu.png")), dialog = Load(Out("hud-dialog.png"));
    ASSERT_TRUE(menu.px && dialog.px);
    // The Settings button below the dialog and the title above it: still
    // there, at well under two thirds of their brightness.
    const int w = menu.w, h = menu.h;
    for (auto [x0, y0, x1, y1] : {std::array{w * 39 / 100, h * 76 / 100, w * 61 / 100, h * 83 / 100},
                                  std::array{w * 37 / 100, h * 1 / 10, w * 63 / 100, h * 19 / 100}}) {
        const float before = menu.Brightness(x0, y0, x1, y1), after = dialog.Brightness(x0, y0, x1, y1);
        EXPECT_GT(before, 60.0f) << "nothing to shade at " << x0 << "," << y0;
        EXPECT_LT(after, before * 0.6f) << "at " << x0 << "," << y0;
        EXPECT_GT(after, 0.0f);
    }
}

void MinimapShowsItsOwnGroundNotTheWorldBehind() {
    const Picture p = Load(Out("hud-countdown.png"));
    ASSERT_TRUE(p.px);
    // The island's green, exactly as painted: blended with the scene it would drift.
    int green = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w / 2; ++x) {
            const unsigned char* c = p.At(x, y);
            green += std::abs(c[0] - 40) <= 3 && std::abs(c[1] - 80) <= 3 && std::abs(c[2] - 45) <= 3;
        }
    EXPECT_GT(green, 12000) << Out("hud-countdown.png");
}

void CountDownDigitIsLargeAndInTheMiddle() {
    const Picture p = Load(Out("hud-countdown.png"));
    ASSERT_TRUE(p.px);
    // The digit's gold ink, and its box; looked for between the minimap on
    // the left (its checkpoint dot is gold too) and the same width on the right.
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = p.w * 31 / 100; x < p.w * 69 / 100; ++x) {
            const unsigned char* c = p.At(x, y);
            if (c[0] > 225 && c[1] > 165 && c[1] < 215 && c[2] < 90) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    ASSERT_GE(x1, 0) << "no digit in " << Out("hud-countdown.png");
    EXPECT_NEAR((x0 + x1) / 2.0, p.w / 2.0, p.w * 0.03);
    EXPECT_NEAR((y0 + y1) / 2.0, p.h / 2.0, p.h * 0.15);
    EXPECT_GT(y1 - y0, p.h * 0.12);
}
// One run for the three, so the suite's parallel tests share no files.
TEST(HudLook, DialogShadeOpaqueMinimapAndBigCentredCountDown) {
    ASSERT_TRUE(RunScript()) << "see " << Out("hud-look.log");
    {
        SCOPED_TRACE("a modal dialog shades the menu behind it");
        DialogShadesTheMenuBehindIt();
    }
    {
        SCOPED_TRACE("the minimap shows its own ground, not the world behind");
        MinimapShowsItsOwnGroundNotTheWorldBehind();
    }
    {
        SCOPED_TRACE("the count-down digit is large and in the middle");
        CountDownDigitIsLargeAndInTheMiddle();
    }
}

}  // namespace hudlook
