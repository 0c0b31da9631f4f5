#pragma once
// A small scene that exercises the engine: a button that counts, a bar that
// fills over time, a sequence that spins a cube. The tour starts here.
void RegisterEngineDemoScene();
