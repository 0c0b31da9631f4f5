#pragma once
// The underglow workshop: a coloured light under the car, shown while the
// workshop is open and tinted from the picker every frame.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "workshops/WorkshopFlow.h"

class Text;
class Varn_PlayerSelection;

class LEDWork : public Component {
public:
    Varn_PlayerSelection* playerSelection = nullptr;
    GameObject* Cameraa = nullptr;
    GameObject* cameraPos = nullptr;
    GameObject* InitCameraPos = nullptr;
    GameObject* ColorPicker = nullptr;
    GameObject* ColorPickerPos = nullptr;
    Color StartClr{0.2f, 0.6f, 1, 1};
    bool LED = false;
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    GameObject* CostBtn = nullptr;
    GameObject* ApplyBtn = nullptr;
    int32_t LEDPrice = 0;
    GameObject* LEDScreen = nullptr;
    GameObject* customizeScreen = nullptr;

    void LEDBtn();
    void Install();
    void Yes();
    void No();
    void BackBtn();
    void ReadData(int index);
    void WriteData(int index);
    Sequence Active();

protected:
    void Update() override;

private:
    GameObject* Light() const;  // the car's underglow object
    WorkshopFlow::Purchase m_purchase;
};
