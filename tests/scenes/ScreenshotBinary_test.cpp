// End to end: the built `tarmac` opens its window on SDL's offscreen driver
// (EGL on Mesa, no X server), renders frames and writes the PNG.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {
// The suite runs once more on OpenGL ES beside the desktop run: each run
// keeps its own pictures and data folder, so the two never share files.
std::string Out(const std::string& name) {
    const char* gl = std::getenv("TARMAC_GL");
    std::string dir = std::filesystem::path(TARMAC_BINARY).parent_path().string() + "/render-output" +
                      (gl && *gl ? std::string("-") + gl : std::string());
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

int RunTarmac(const std::string& args, const std::string& log) {
    // Leaks are checked by the in-process tests; Mesa's own at exit are not ours.
    std::string cmd = "env -u DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 TARMAC_DATA_DIR=" +
                      Out("data") + " " + std::string(TARMAC_BINARY) + " " + args + " > " + log + " 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

TEST(ScreenshotBinary, FirstSceneRendersToAPng) {
    std::string png = Out("first-scene-binary.png"), log = Out("first-scene-binary.log");
    std::filesystem::remove(png);
    ASSERT_EQ(RunTarmac("--frames 3 --width 640 --height 360 --screenshot " + png, log), 0) << "see " << log;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << png;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    // A drawn screen, not an empty buffer: many distinct colours.
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 7) colours.insert(px[i * 3] << 16 | px[i * 3 + 1] << 8 | px[i * 3 + 2]);
    EXPECT_GT(colours.size(), 20u);
    stbi_image_free(px);
}

TEST(ScreenshotBinary, UnwritablePathFailsWithAMessage) {
    std::string log = Out("bad-path-binary.log");
    EXPECT_EQ(RunTarmac("--frames 1 --screenshot /nonexistent-dir/x.png", log), 1);
    std::string text;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
        char buf[4096];
        size_t got = std::fread(buf, 1, sizeof buf, f);
        text.assign(buf, got);
        std::fclose(f);
    }
    EXPECT_NE(text.find("could not write the screenshot /nonexistent-dir/x.png"), std::string::npos) << text;
}

TEST(ScreenshotBinary, AScriptPlaysInTheWindowAndItsScreenshotCommandWrites) {
    std::string png = Out("script-level-start.png"), log = Out("script-window.log");
    std::string script = Out("window-script.tarmac");
    std::filesystem::remove(png);
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fprintf(f,
                     "pref GraphicsQuality 0\nset GameManager.CurrentPlayer 0\nscene GamePlay\nteleport **/LevelStart_3\n"
                     "wait-until active **/LevelStartScreen within 2\nscreenshot %s\n",
                     png.c_str());
        std::fclose(f);
    }
    ASSERT_EQ(RunTarmac("--width 640 --height 360 --script " + script, log), 0) << "see " << log;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << png;
    // The start screen's green Start button sits below the middle.
    bool green = false;
    for (int y = h / 2; y < h && !green; ++y)
        for (int x = w / 3; x < 2 * w / 3 && !green; ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            green = p[1] > 150 && p[0] < 100 && p[2] < 120;
        }
    EXPECT_TRUE(green) << png;
    stbi_image_free(px);
}

// The hill road as a player sees it, 1280x720: the car on the road on the
// hillside, the asphalt under it (no ground showing through) and the sky
// above.
TEST(ScreenshotBinary, TheHillRoadShowsItsAsphaltUnderTheCarOnTheHillside) {
    std::string png = Out("hill-road.png"), log = Out("hill-road.log");
    std::string script = Out("hill-road.tarmac");
    std::filesystem::remove(png);
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fprintf(f,
                     "pref GraphicsQuality 0\nset GameManager.CurrentPlayer 0\nscene GamePlay\nteleport **/HillRoad/At_900\nwait 1\n"
                     "screenshot %s\n",
                     png.c_str());
        std::fclose(f);
    }
    ASSERT_EQ(RunTarmac("--width 1280 --height 720 --script " + script, log), 0) << "see " << log;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << png;
    ASSERT_EQ(w, 1280);
    // Beside the car, low in the picture: grey asphalt, not green grass.
    int asphalt = 0, grass = 0, samples = 0;
    for (int y = h * 3 / 4; y < h * 9 / 10; y += 4)
        for (int x : {w * 3 / 10, w * 7 / 10}) {
            const unsigned char* p = px + (y * w + x) * 3;
            const int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
            asphalt += mx - mn < 30 && mx < 150;
            grass += p[1] > p[0] + 30 && p[1] > p[2] + 30;
            ++samples;
        }
    EXPECT_GT(asphalt, samples * 3 / 4) << png;
    EXPECT_EQ(grass, 0) << png;
    // The sky at the top.
    const unsigned char* top = px + (10 * w + w / 2) * 3;
    EXPECT_GT(top[2], top[0]) << png;
    stbi_image_free(px);
}

// A window made bigger in the settings, at the quality that draws straight
// into the window: the screenshot is the whole new frame, the menu's backdrop up to its top row and its Play button
// in the column down the left, not the old frame's size with a black band.
TEST(ScreenshotBinary, AWindowResizedInTheSettingsShowsTheWholeFrame) {
    std::string png = Out("resized-menu.png"), log = Out("resized-menu.log");
    std::string script = Out("resized-menu.tarmac"), data = Out("resized-data");
    std::filesystem::remove(png);
    std::filesystem::remove_all(data);
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fprintf(f,
                     // From a High the player saved: the first press gives Low.
                     "pref GraphicsQuality 2\nscene MainMenu\npress Canvas/MainPanel/SettingsBtn\npress Canvas/Settings/Quality\n"
                     "expect text Canvas/Settings/Quality/Label == \"Low\"\npress Canvas/Settings/Resolution\n"
                     "expect Window.Width == 1366\npress Canvas/Settings/BackBtn\nframes 2\nscreenshot %s\n",
                     png.c_str());
        std::fclose(f);
    }
    ASSERT_EQ(RunTarmac("--width 1280 --height 720 --data-dir " + data + " --script " + script, log), 0)
        << "see " << log;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << png;
    ASSERT_EQ(w, 1366);
    ASSERT_EQ(h, 768);
    auto at = [&](int x, int y) { return px + (y * w + x) * 3; };
    for (int x : {10, w / 2, w - 10}) {
        const unsigned char* p = at(x, 5);
        EXPECT_GT(p[0] + p[1] + p[2], 20) << "top row at x " << x << " in " << png;
    }
    // The orange Play button half way down the menu's column.
    const unsigned char* play = at(w / 4, h / 2 - 10);
    EXPECT_GT(play[0], 200) << png;
    EXPECT_LT(play[2], 80) << png;
    stbi_image_free(px);
    std::filesystem::remove_all(data);
}

// The phone's OpenGL ES 3.0 draws the game as desktop OpenGL does: the
// driving screen with its start dialog, both ways, pixel by pixel.
TEST(ScreenshotBinary, OpenGLESDrawsTheFrameDesktopOpenGLDraws) {
    std::string script = Out("gl-agree.tarmac");
    std::string shots[2];
    const char* apis[2] = {"desktop", "es"};
    for (int i = 0; i < 2; ++i) {
        shots[i] = Out(std::string("gl-agree-") + apis[i] + ".png");
        std::filesystem::remove(shots[i]);
        if (FILE* f = std::fopen(script.c_str(), "w")) {
            std::fprintf(f,
                         "pref GraphicsQuality 0\nset GameManager.CurrentPlayer 0\nscene GamePlay\nteleport **/LevelStart_3\n"
                         "wait-until active **/LevelStartScreen within 2\nscreenshot %s\n",
                         shots[i].c_str());
            std::fclose(f);
        }
        const std::string log = Out(std::string("gl-agree-") + apis[i] + ".log");
        ASSERT_EQ(RunTarmac(std::string("--gl ") + apis[i] + " --width 640 --height 360 --script " + script, log), 0)
            << "see " << log;
        std::string text;
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            char buf[8192];
            text.assign(buf, std::fread(buf, 1, sizeof buf, f));
            std::fclose(f);
        }
        EXPECT_NE(text.find(i ? "Renderer: OpenGL ES 3.0" : "Renderer: OpenGL 3.3 core"), std::string::npos) << log;
    }
    int w[2], h[2], n;
    unsigned char* px[2];
    for (int i = 0; i < 2; ++i) {
        px[i] = stbi_load(shots[i].c_str(), &w[i], &h[i], &n, 3);
        ASSERT_NE(px[i], nullptr) << shots[i];
    }
    ASSERT_EQ(w[0], w[1]);
    ASSERT_EQ(h[0], h[1]);
    // The tolerance of the look tests (0.02 a channel) for nearly every
    // pixel; a few may differ where an edge's samples fall differently.
    long long within = 0, total = static_cast<long long>(w[0]) * h[0];
    int worst = 0;
    for (long long p = 0; p < total * 3; p += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(px[0][p + c] - px[1][p + c]));
        within += d <= 5;
        worst = std::max(worst, d);
    }
    const double share = static_cast<double>(within) / static_cast<double>(total);
    std::printf("desktop and ES agree within 0.02 on %.4f%% of the pixels; the largest difference is %d/255\n",
                100.0 * share, worst);
    EXPECT_GE(share, 0.995) << shots[0] << " vs " << shots[1];
    for (unsigned char* p : px) stbi_image_free(p);
}
