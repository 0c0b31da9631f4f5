/*
 * Ties an on-screen control's registration with InputDevices to its enabled state.
 */
#include "engine/input/OnScreenControl.h"

#include "engine/input/InputDevices.h"

void OnScreenControl::OnEnable() { InputDevices::Register(this); }
void OnScreenControl::OnDisable() { InputDevices::Unregister(this); }
