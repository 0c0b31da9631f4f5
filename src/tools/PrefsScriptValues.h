#pragma once
// The scenario-script values `Prefs.KEY`: an integer preference as stored
// (0 when absent), read in conditions and written by `set` (saved at once,
// as a settings screen would); and `pref KEY VALUE` puts the stored choices
// in force at once.
void RegisterPrefsScriptValues();
// `Settings.NAME`: the settings in force (not what is stored): Fullscreen,
// Width, Height, VSync, Quality, MusicVolume and EffectsVolume (0..100),
// SpeedUnits (0 km, 1 miles), SteeringMode (0 buttons, 1 tilt, 2 wheel),
// Key.ACTION and Pad.ACTION (the bound control's name, "W", "Right trigger"),
// Focus (the name of the widget the keyboard and pad focus is drawn on).
void RegisterSettingsScriptValues();
