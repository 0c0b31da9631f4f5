/*
 * Turns the buttons under LevelsPanel into a level menu and loads the gameplay scene for the one
 * pressed. Start sees that the progress is loaded, then CacheButtons sorts and wires the buttons
 * and LevelsInit decides which can be pressed; the order matters, because the unlocking uses both
 * the saved level and a button's place in the sorted list. PlayLevel leaves the choice in
 * GameManager and starts LevelStart, whose load Update draws into FillBar.
 */
#include "shell/Varn_LevelSelection.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "progress/GameManager.h"
#include "progress/SaveData.h"
#include "progress/Varn_SaveLoad.h"

namespace {
// The whole number a level button is named with; buttons with another name
// go last, in the order found, and are named in the log.
long long NameNumber(const GameObject* o) {
    long long v = 0;
    const std::string& n = o->name;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
    // The whole name must be the number: "12" gives 12, while "12b" and "Level 3" give the
    // maximum, which sorts behind the rest.
    if (ec != std::errc() || end != n.data() + n.size()) return std::numeric_limits<long long>::max();
    return v;
}
}  // namespace

void Varn_LevelSelection::Start() {
    if (FillBar) FillBar->SetFillAmount(0);
    Time::timeScale = 1;
    AudioListener::pause = false;
    if (LoadingScreen) LoadingScreen->SetActive(false);
    // Progress is read once per run, by whichever screen comes first; a second load here would
    // replace the record in use.
    if (!GameManager::Instance().Initialized) {
        SaveData::Instance = std::make_unique<SaveData>();
        Varn_SaveLoad::LoadProgress();
        GameManager::Instance().Initialized = true;
    }
    CacheButtons();
    LevelsInit();
}

void Varn_LevelSelection::CacheButtons() {
    LevelButtons.clear();
    if (!LevelsPanel) return;
    for (Button* b : LevelsPanel->GetComponentsInChildren<Button>(false)) {
        if (NameNumber(b->gameObject()) == std::numeric_limits<long long>::max())
            Log::Error("Varn_LevelSelection: level button \"" + b->gameObject()->name +
                       "\" is not named with its number; it goes last");
        LevelButtons.push_back(b);
    }
    std::stable_sort(LevelButtons.begin(), LevelButtons.end(),
                     [](Button* a, Button* b) { return NameNumber(a->gameObject()) < NameNumber(b->gameObject()); });
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        // The level comes from the position, not from the name: buttons named 1, 2 and 5 play
        // levels 1, 2 and 3.
        const int level = static_cast<int>(i) + 1;
        LevelButtons[i]->onClick.AddListener([this, level] {
            PlayLevel(level);
            if (ButtonClick) ButtonClick->Play();
        });
    }
}

void Varn_LevelSelection::LevelsInit() {
    const int reached = SaveData::Instance ? SaveData::Instance->Level : 1;
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        const int n = static_cast<int>(i);
        // With level 3 reached and 6 playable, indexes 0 to 2 are open, which are levels 1 to 3.
        // With Locked off the first six are open whatever the progress.
        LevelButtons[i]->interactable = Locked ? n < reached && n < PlayableLevels : n < PlayableLevels;
    }
}

void Varn_LevelSelection::Update() {
    if (Application::platform() == RuntimePlatform::Android && Input::GetKey(KeyCode::Escape))
        SceneManager::LoadScene(SceneName(PreviousScene));
    if (async && FillBar) FillBar->SetFillAmount(async->progress() >= 0.9f ? 1.0f : async->progress());
}

void Varn_LevelSelection::PlayLevel(int level) {
    // The loading screen test covers the optional wait in LevelStart, during which async is still
    // null.
    if (async || (LoadingScreen && LoadingScreen->activeSelf())) return;  // already on its way
    GameManager::Instance().CurrentLevel = level;
    GameManager::Instance().ArriveAtLevelStart = true;
    if (LoadingScreen) LoadingScreen->SetActive(true);
    StartSequence(LevelStart());
}

Sequence Varn_LevelSelection::LevelStart() {
    if (LoadingSequence) co_await Wait(3.0);
    async = SceneManager::LoadSceneAsync(SceneName(NextScene));
    // A named awaiter: GCC 12 can destroy a temporary in a co_await twice.
    WaitUntil loaded([this] { return async && async->isDone(); });
    co_await loaded;
}

void Varn_LevelSelection::BackBtn() { SceneManager::LoadScene(SceneName(PreviousScene)); }
