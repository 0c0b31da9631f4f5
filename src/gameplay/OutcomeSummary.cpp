/*
 * Enabling the dialog takes a snapshot: earned coins, time, bests, record line and balances are
 * read once from the level flow, the car script and the save. After that only the earned figure
 * changes, as Update counts it up to m_target through ShowEarned. Missing sources or text fields
 * are skipped or shown as 0.
 */
#include "gameplay/OutcomeSummary.h"

#include <algorithm>
#include <cmath>

#include "content/Strings.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIKit.h"
#include "gameplay/CarScript.h"
#include "gameplay/GamePlayWork.h"
#include "gameplay/GhostRace.h"
#include "gameplay/ILevelFlow.h"
#include "progress/SaveData.h"

namespace {
// In the default rounding mode halves go to the even number, so 12.5 gives 12.
std::string Metres(float m) {
    return Strings::Format("hud.metres", {{"metres", std::to_string(static_cast<long long>(std::nearbyint(m)))}});
}
}  // namespace

void OutcomeSummary::OnEnable() {
    ILevelFlow* gc = GP ? GP->Controller() : nullptr;
    const SaveData* save = SaveData::Instance.get();
    // Starting with 500 coins and holding 750 now gives 250. A balance below the starting one
    // shows 0, not a loss.
    m_target = gc && save ? std::max(0, save->Coins - gc->coinsAtStart()) : 0;
    m_clock = 0;
    // No amount equals -1, so the ShowEarned(0) below writes its text even when the dialog opens
    // again.
    m_shown = -1;
    ShowEarned(0);
    if (TimeText && gc) {
        if (gc->timerEnabled())
            TimeText->text = TimeLeftLabel + " " + ILevelFlow::FormatTime(static_cast<int>(gc->levelTime()));
        else
            TimeText->text = TimeTakenLabel + " " + ILevelFlow::FormatTime(static_cast<int>(gc->RunSeconds()));
    }
    if (Bests) {
        const CarScript* cs = GP ? GP->PlayerScript() : nullptr;
        Bests->text = BestDriftLabel + " " + Metres(cs ? cs->RunBestDrift : 0) + "    " + BestJumpLabel + " " +
                      Metres(cs ? cs->RunBestJump : 0);
    }
    if (Record && gc) {
        std::string line;
        if (gc->runSetRecord()) line = Strings::Get("records.new_record");
        if (int medal = gc->runMedal(); medal > 0)
            line += (line.empty() ? "" : "  ") + Strings::Get("records.medal." + std::to_string(medal));
        if (int gems = gc->runGoldGems(); gems > 0)
            line += (line.empty() ? "" : "  ") + Strings::Format("records.gold_gems", {{"gems", std::to_string(gems)}});
        Record->text = line;
    }
    if (RaceGhost) {
        RaceGhost->SetActive(GhostRace::Instance && GhostRace::Instance->keptNewGhost() && GhostRace::Enabled());
        ui::LayOut(gameObject());  // placed before the keys' focus picks a button
    }
    if (Balances && save)
        Balances->text = CoinsLabel + " " + std::to_string(save->Coins) + "    " + GemsLabel + " " + std::to_string(save->Gems);
}

void OutcomeSummary::ShowEarned(int amount) {
    if (amount == m_shown) return;
    m_shown = amount;
    if (Earned) Earned->text = EarnedLabel + " " + std::to_string(amount);
}

void OutcomeSummary::Update() {
    if (m_shown >= m_target) return;
    m_clock += Time::unscaledDeltaTime;
    // After 0.5 s of a 1 s count, a target of 250 shows 125. A CountUpSeconds of 0 jumps straight
    // to the total.
    const float t = CountUpSeconds > 0 ? std::min(1.0f, m_clock / CountUpSeconds) : 1.0f;
    ShowEarned(static_cast<int>(std::lround(static_cast<float>(m_target) * t)));
}
