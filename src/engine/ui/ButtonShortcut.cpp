#include "engine/ui/ButtonShortcut.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"

void ButtonShortcut::Update() {
    if (action == DriveButton::Count || !Input::GetButtonDown(action)) return;
    // A paused game shows its menu over the driving screen: out of reach.
    if (Time::timeScale == 0) return;
    if (auto* button = gameObject()->GetComponent<Button>()) button->Press();
}
