#pragma once
// The scenario-script words the progress and the ad service make possible:
// the SaveData.* and GameManager.* values (read in conditions, written by
// `set`), `ad ready|unavailable|watch|close` (`ad watch` runs one frame so
// the notification has arrived when the next command runs), and
// `print-progress`, which prints the progress file as it is on disk.
void RegisterProgressScriptValues();
void RegisterAdScriptCommands();
// `colour PATH R G B`: sets the colour picker at PATH and raises its change
// event, as a drag on it would.
void RegisterColourScriptCommand();
