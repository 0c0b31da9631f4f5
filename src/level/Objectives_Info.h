#pragma once
// One objective of a level: where it is completed (if by a place) and what
// the instruction label says while it is the current one.
#include <string>

class GameObject;

class Objectives_Info {
public:
    GameObject* FinishPoint = nullptr;  // none when a route, bar or finish line completes it
    std::string Instruction;
};
