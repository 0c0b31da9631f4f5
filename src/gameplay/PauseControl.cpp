/*
 * Turns the back key and a lost focus into presses of the two menu buttons, so pausing and
 * resuming go through the same path as a click.
 */
#include "gameplay/PauseControl.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

bool PauseControl::CanPause() { return Time::timeScale > 0; }

void PauseControl::Update() {
    if (pauseButton) pauseButton->interactable = CanPause();
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    if (resumeButton && resumeButton->IsInteractable()) {
        resumeButton->Press();
        return;
    }
    if (pauseButton) pauseButton->Press();
}

void PauseControl::OnEnable() {
    m_lifecycle = Application::AddLifecycleHandler([this](LifecycleEvent e) {
        // The CanPause test keeps a focus loss from pressing pause again while the game already
        // stands still.
        if (e != LifecycleEvent::FocusLost || !pauseButton || !CanPause()) return;
        pauseButton->Press();
    });
}

void PauseControl::OnDisable() {
    if (m_lifecycle) Application::RemoveLifecycleHandler(m_lifecycle);
    // Zero marks that no handler is held.
    m_lifecycle = 0;
}
