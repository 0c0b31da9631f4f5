/*
 * Holds the links to the scene and the state of a preview that lives in the glass materials until
 * a purchase copies it into the car's record. Window() must run first, since it turns on the
 * per-frame painting.
 */
#pragma once
// The window tint workshop: the picker sets the glass colour, the slider
// its strength (the colour's alpha), both previewed on the car's glass.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "workshops/WorkshopFlow.h"

class Slider;
class Text;
class Varn_PlayerSelection;

class WindowTint : public Component {
public:
    Varn_PlayerSelection* PlayerSelection = nullptr;
    // True from Window() until Back() or a paid Yes(); No() leaves it set, so the preview goes on
    // after the dialog closes.
    bool WindowTinting = false;
    GameObject* Camera = nullptr;
    GameObject* CameraAngle = nullptr;
    GameObject* CameraInitPos = nullptr;
    GameObject* ColorPicker = nullptr;
    GameObject* ColorPickerAngle = nullptr;
    Slider* slide = nullptr;
    Color temp;
    // Last colour painted by Update(), alpha included, and the value WriteData() saves.
    Color temp2;
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    int32_t WindowTintPrice = 0;
    GameObject* windowTintScreen = nullptr;
    GameObject* customizeScreen = nullptr;

    void Window();
    void SliderVal();
    // Price is ignored: the amount shown and charged is WindowTintPrice.
    void Install(int Price);
    void Yes();
    void No();
    void Back();
    void ReadData(int index);
    void WriteData(int index);
    Sequence Active();

protected:
    void Update() override;

private:
    WorkshopFlow::Purchase m_purchase;
};
