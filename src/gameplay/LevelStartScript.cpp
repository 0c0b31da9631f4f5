/*
 * Only an object tagged "Player" drives this zone; anything else that touches the trigger is
 * ignored. Entering fills the start screen, then copies this zone's settings into the shared
 * GameManager; leaving starts the delayed BoolFalse sequence. m_clearPending says whether m_clear
 * is still waiting, so Entered and Left stop a sequence only while there is one to stop.
 */
#include "gameplay/LevelStartScript.h"

#include "engine/physics/Collider.h"
#include "engine/ui/UI.h"
#include "content/Strings.h"
#include "progress/GameManager.h"
#include "progress/Records.h"

LevelStartScript* LevelStartScript::Instance = nullptr;

namespace {
void SetSprite(GameObject* o, const std::string& sprite) {
    if (auto* img = o ? o->GetComponent<Image>() : nullptr) img->sprite = sprite;
}
}  // namespace

void LevelStartScript::Awake() {
    if (!Instance) Instance = this;
}

void LevelStartScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelStartScript::OnTriggerEnter(Collider& other) { Entered(other.taggedObject()); }
void LevelStartScript::OnTriggerExit(Collider& other) { Left(other.taggedObject()); }

void LevelStartScript::Entered(GameObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (GameObject* screen = LevelStartScreen) {
        GameObject* title = screen->GetChild(0);
        SetSprite(title ? title->GetChild(0) : nullptr, header);
        SetSprite(screen->GetChild(1), reward);
        SetSprite(screen->GetChild(3), description);
        ShowRecord();
        screen->SetActive(true);
    }
    // Coming back within the 5 s must cancel the waiting clear. CurrentLevel would equal Level
    // again, so the check in BoolFalse would let it wipe the flags set below.
    if (m_clearPending) StopSequence(m_clear);
    m_clearPending = false;
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = Level;
    gm.LevelReward = Reward;
    gm.LevelDrift = LevelDrift;
    gm.DriftLevel = DriftLevel;
    gm.StuntLevel = Stuntlevel;
    gm.TimeTrial = TimeTrial;
}

void LevelStartScript::ShowRecord() {
    if (!RecordText) return;
    Records::Instance().Load();
    std::string line;
    if (GoldTime > 0) line = Strings::Format("records.gold_time", {{"time", Records::Clock(GoldTime, false)}});
    if (const LevelRecord* r = Records::Instance().Find(Level); r && r->bestTime > 0)
        line += (line.empty() ? "" : "    ") + Strings::Format("records.best_time", {{"time", Records::Clock(r->bestTime, true)}});
    // Assigned even when both parts are missing, so that an earlier line does not stay on the
    // screen.
    RecordText->text = line;
}

void LevelStartScript::Left(GameObject* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (LevelStartScreen) LevelStartScreen->SetActive(false);
    if (m_clearPending) StopSequence(m_clear);
    m_clearPending = true;
    m_clear = StartSequence(BoolFalse());
}

Sequence LevelStartScript::BoolFalse() {
    co_await Wait(5.0);
    m_clearPending = false;
    GameManager& gm = GameManager::Instance();
    if (gm.CurrentLevel != Level) co_return;  // another zone's flags now
    // CurrentLevel, LevelReward and LevelDrift keep this zone's values; only the three flags are
    // dropped.
    gm.DriftLevel = false;
    gm.StuntLevel = false;
    gm.TimeTrial = false;
}
