// The renderer's cost, one thing changed at a time, beside the floor: the
// least an OpenGL 3.3 program pays for the same draw calls and triangles
// into the same target (RenderFloor.h). The open map in traffic mode at
// 1280x720, one frame held still and drawn again and again; rows are taken
// in turns so a busy machine weighs on all of them alike. One command:
//   LP_NUM_THREADS=4 taskset -c 0-4 ./build/release/bench_render_floor [frames] [rounds] [rows]
// rows: only the rows whose name holds this text, or "=NAME" for one row
// (with their floor).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "RenderFloor.h"
#include "engine/core/Application.h"
#include "engine/ui/UI.h"

namespace {

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Row {
    std::string name;
    int quality;
    std::function<void(GLRenderer&)> change;  // after the quality is applied
    bool floor = false;                        // the floor at that quality's target
    std::function<void(Scene&, bool)> scene = {};  // the scene changed for the row (true) and back (false)
    std::vector<double> ms, cpu;
    GLRenderer::Stats stats;
    bench::RenderFloor::Stats floorStats;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bench::TempDataDir data("floor");
    if (!data.ok()) return 1;
    Engine engine;
    GLRendererOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto owned = GLRenderer::Create(o, &error);
    if (!owned) {
        std::fprintf(stderr, "bench_render_floor: no OpenGL context: %s\n", error.c_str());
        return 1;
    }
    GLRenderer& gl = *owned;
    engine.SetRenderer(std::move(owned));
    bench::RenderFloor floor;
    if (!floor.Init()) {
        std::fprintf(stderr, "bench_render_floor: the floor's programs do not build\n");
        return 1;
    }
    bench::LoadTrafficGamePlay(0);
    engine.StepFrames(120, 1.0f / 60);  // traffic out, uploads done
    Scene& scene = *SceneManager::GetActiveScene();

    auto none = [](GLRenderer&) {};
    std::vector<Row> rows = {
        {"Low", DisplaySettings::kLow, none},
        {"Medium", DisplaySettings::kMedium, none},
        {"High", DisplaySettings::kHigh, none},
        {"High, shadows off", DisplaySettings::kHigh, [](GLRenderer& g) { g.shadows = false; }},
        {"High, no multisampling", DisplaySettings::kHigh, [](GLRenderer& g) { g.SetSamples(1); }},
        {"High, lit per vertex", DisplaySettings::kHigh, [](GLRenderer& g) { g.simpleShading = true; }},
        // What the shading's parts cost: everything shaded as close up (soft
        // shadows and highlights however far), no sky, no interface.
        {"High, all shaded close up", DisplaySettings::kHigh, [](GLRenderer& g) { g.detailDistance = 1e9f; }},
        {"High, no sky", DisplaySettings::kHigh, none, false,
         [skies = std::vector<Camera*>()](Scene& s, bool on) mutable {
             if (on)
                 for (Camera* c : s.FindObjectsOfType<Camera>())
                     if (c->sky) skies.push_back(c);
             for (Camera* c : skies) c->sky = !on;
             if (!on) skies.clear();
         }},
        {"High, no interface", DisplaySettings::kHigh, none, false,
         [canvases = std::vector<Canvas*>()](Scene& s, bool on) mutable {
             if (on) canvases = s.FindObjectsOfType<Canvas>();
             for (Canvas* c : canvases) c->SetEnabled(!on);
         }},
        {"floor at Low", DisplaySettings::kLow, none, true},
        {"floor at Medium", DisplaySettings::kMedium, none, true},
        {"floor at High", DisplaySettings::kHigh, none, true},
    };
    if (argc > 3) {
        // "=High": that row alone (with its floor).
        const std::string only = argv[3][0] == '=' ? argv[3] + 1 : argv[3];
        const bool exact = argv[3][0] == '=';
        auto picked = [&](const Row& r) { return exact ? r.name == only : r.name.find(only) != std::string::npos; };
        std::vector<int> keep;
        for (const Row& r : rows)
            if (!r.floor && picked(r)) keep.push_back(r.quality);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const Row& r) {
                                      if (r.floor) return std::find(keep.begin(), keep.end(), r.quality) == keep.end();
                                      return !picked(r);
                                  }),
                   rows.end());
    }
    auto targetOf = [&](const GLRenderer& g) {
        bench::RenderFloor::Target t;
        t.width = g.width();
        t.height = g.height();
        t.samples = g.samples();
        t.scale = g.renderScale;
        t.shadows = g.shadows && !g.simpleShading;
        t.perVertex = g.simpleShading;
        t.shadowDistance = g.shadowDistance;
        t.drawDistance = g.drawDistance;
        t.simpleMeshes = g.simpleShading;
        return t;
    };
    for (int round = 0; round < rounds; ++round)
        for (Row& row : rows) {
            gl.ApplyQuality(row.quality);
            gl.detailDistance = GLRenderer::kDetailDistance;
            row.change(gl);
            if (row.scene) row.scene(scene, true);
            gl.Render(scene);  // targets made, programs warm
            const bench::RenderFloor::Target target = targetOf(gl);
            if (row.floor) floor.Draw(scene, target);
            gl.Finish();
            for (int i = 0; i < frames; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                const double c0 = CpuMs();
                if (row.floor)
                    row.floorStats = floor.Draw(scene, target);
                else
                    gl.Render(scene);
                gl.Finish();
                row.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                row.cpu.push_back(CpuMs() - c0);
            }
            if (!row.floor) row.stats = gl.lastStats();
            if (row.scene) row.scene(scene, false);
        }

    std::printf("%s, %dx%d, LP_NUM_THREADS=%s, %d rounds of %d frames a row\n", gl.description().c_str(), gl.width(),
                gl.height(), std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(all)", rounds, frames);
    std::printf("%-26s %9s %10s %8s %7s %8s %9s\n", "", "frame ms", "cpu ms", "x floor", "draws", "shadow", "triangles");
    auto floorOf = [&](int quality) {
        for (const Row& r : rows)
            if (r.floor && r.quality == quality) return Median(r.ms);
        return 0.0;
    };
    for (const Row& r : rows) {
        const double ms = Median(r.ms), base = floorOf(r.quality);
        const int draws = r.floor ? r.floorStats.drawCalls : r.stats.drawCalls;
        const int shadow = r.floor ? r.floorStats.shadowDrawCalls : r.stats.shadowDrawCalls;
        const int tris = r.floor ? r.floorStats.triangles : r.stats.triangles;
        std::printf("%-26s %9.2f %10.2f %8.2f %7d %8d %9d\n", r.name.c_str(), ms, Median(r.cpu), base > 0 ? ms / base : 0.0,
                    draws, shadow, tris);
    }
    bench::UnloadGamePlay();
    return 0;
}
