#pragma once
// The paint shop: body, hood, roof, rims and calipers in a free colour from
// the picker, previewed on the garage car every frame while a part is open.
// Painting body, hood or roof takes that part's own metallic finish off.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "workshops/WorkshopFlow.h"

class Text;
class Varn_PlayerSelection;

class PaintWork : public Component {
public:
    std::vector<GameObject*> CameraAngles;  // per part: body, hood, roof, rim, caliper
    GameObject* Camera = nullptr;
    GameObject* ColorPicker = nullptr;
    bool ChangeClrFullBofy = false, ChangeClrHood = false, ChangeClrRoof = false, ChangeClrRim = false,
         ChangeClrCalliper = false;
    Varn_PlayerSelection* playerSelection = nullptr;
    GameObject* Paint = nullptr;  // child 0 slides, child 1 shows while a part is open
    GameObject* BgPos = nullptr;
    GameObject* BgBackPos = nullptr;
    std::vector<GameObject*> ColorPickerAngles;
    GameObject* CameraInitPos = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    int32_t PriceFullBody = 0, PriceHood = 0, PriceRoof = 0, PriceRim = 0, PriceCaliper = 0;
    GameObject* BackBtn = nullptr;

    void FullBodyPaint() { Open(0); }
    void HoodPaint() { Open(1); }
    void RoofPaint() { Open(2); }
    void RimPaint() { Open(3); }
    void CalliperPaint() { Open(4); }
    void InstallPaint(int Price);
    void Yes();
    void No();
    void Back();
    void ReadData(int index);
    void WriteData(int index);
    Sequence Active();

    // The part acted on: the first set flag in body, hood, roof, rim,
    // caliper order; -1 when none.
    int SelectedPart() const;

protected:
    void Update() override;

private:
    void Open(int part);
    bool& Flag(int part);
    int32_t Price(int part) const;
    void Close();
    Color MetalTint() const;
    WorkshopFlow::Purchase m_purchase;
};
