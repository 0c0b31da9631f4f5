#pragma once
// A gem pickup on the map: driving into it gives one gem, saved at once, and
// shows the gem notice for a second. It is gone until the scene loads again.
#include "engine/core/Component.h"

class GemScript : public Component {
public:
    GameObject* GemScreen = nullptr;

    void PickUp();
    bool taken() const { return m_taken; }

protected:
    void OnTriggerEnter(Collider& other) override;

private:
    Sequence GemEnd();
    bool m_taken = false;
};
