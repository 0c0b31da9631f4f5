#pragma once
// The gameplay scene's interface: the HUD (timer, instruction, checkpoint
// counter, drift meter, speedometer, pop-ups, cop bars, the side buttons and
// the touch controls), the intro banners, the level start screen, the
// outcome, pause, exit, help, loading and speed-trap dialogs and the screen
// fader, wired into refs.controller and refs.work. Texts come from the level
// definitions.
class Scene;
struct GamePlaySceneRefs;
struct LevelDefs;

void BuildGamePlayHud(Scene& s, GamePlaySceneRefs& refs, const LevelDefs& levels);
