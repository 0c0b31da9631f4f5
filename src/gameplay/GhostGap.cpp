/*
 * Polls GhostRace each frame and turns its latest gate gap into coloured text, blanked once
 * ShowSeconds have passed or no ghost runs.
 */
#include "gameplay/GhostGap.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "gameplay/GhostRace.h"

void GhostGap::Update() {
    if (!text) return;
    const GhostRace* g = GhostRace::Instance;
    const bool show = g && g->active() && g->gapGate() > 0 && Time::time - g->gapTime() < ShowSeconds;
    if (!show) {
        text->text.clear();
        m_shownFor = -1;
        return;
    }
    // The gap's time identifies it, so each gap is formatted once, not every frame.
    if (g->gapTime() == m_shownFor) return;
    m_shownFor = g->gapTime();
    text->text = GhostRace::GapText(g->gap());
    // Coloured as written: a gap that rounds to 0.0 is even.
    const long long tenths = std::llround(static_cast<double>(g->gap()) * 10.0);
    text->color = tenths < 0 ? Ahead : tenths > 0 ? Behind : Even;
}
