#pragma once
// The garage's workshops on screen: the customisation menu of seven
// workshops and each workshop's panel, wired to the workshop components on
// the garage controller's object. The garage builder calls this once with
// the objects the workshops work on.
#include "content/WorkshopDefs.h"

class GameObject;
class Scene;
class Varn_PlayerSelection;

struct WorkshopSceneRefs {
    Varn_PlayerSelection* selection = nullptr;  // the workshops join its object
    GameObject* camera = nullptr;               // the garage camera with the orbit control
    GameObject* canvas = nullptr;               // the workshop panels go in here
    GameObject* customizeScreen = nullptr;      // the customisation menu a purchase returns to
    GameObject* customizePanel = nullptr;       // the menu's row for the seven workshop buttons
};

void BuildWorkshopPanels(Scene& s, const WorkshopSceneRefs& refs,
                                        const WorkshopDefs& defs = WorkshopDefs::Instance());
