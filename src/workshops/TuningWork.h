#pragma once
// The stance workshop: camber and suspension distance with two sliders,
// previewed on the drivable car in the garage; both axles alike.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "workshops/WorkshopFlow.h"

class Slider;
class Text;
class Varn_PlayerSelection;

class TuningWork : public Component {
public:
    Slider* chamber = nullptr;
    Slider* suspension = nullptr;
    Varn_PlayerSelection* playerSelection = nullptr;
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    int32_t TuningPrice = 0;
    GameObject* TuningScreen = nullptr;
    GameObject* customizeScreen = nullptr;
    GameObject* CostBtn = nullptr;
    GameObject* ApplyBtn = nullptr;

    void TuningStance();
    void ChamberValChange();
    void SuspensionValChange();
    void Install();
    void Yes();
    void No();
    void BackBtn();
    Sequence Active();

private:
    GameObject* Car() const;  // looked up afresh: the first child of the shown model
    void ApplySaved();
    WorkshopFlow::Purchase m_purchase;
};
