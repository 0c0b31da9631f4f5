#pragma once
// The replay's screen: Back and the camera switch at the top, the timeline
// with the clock and the play controls along the bottom, over the view of
// the replayed car; and "Watch replay" for the outcome dialogs. Wires the
// scene's RunReplay, including how its car is built in the player's look.
class GameObject;
class RunReplay;
class Scene;
namespace ui {
class Stack;
}

void BuildReplayScreen(Scene& s, GameObject* canvas, GameObject* hud, RunReplay& replay);
// "Watch replay" in `row` of `dialog`: hides the dialog and plays the run;
// shown only while there is a run to watch.
void AddWatchReplay(ui::Stack* row, GameObject* dialog, RunReplay& replay);
