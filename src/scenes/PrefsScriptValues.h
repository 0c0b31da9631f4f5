#pragma once
// The scenario-script values `Prefs.KEY`: an integer preference as stored
// (0 when absent), read in conditions and written by `set` (saved at once,
// as a settings screen would).
void RegisterPrefsScriptValues();
