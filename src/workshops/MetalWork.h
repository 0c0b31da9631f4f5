#pragma once
// The metallic workshop: a finish from the car's metallic textures on the
// whole body, the hood or the roof, stepped with two arrows and previewed
// at once. Its startClr is the tint every metallic part wears in the garage.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "workshops/WorkshopFlow.h"

class Text;
class Varn_PlayerSelection;

class MetalWork : public Component {
public:
    Varn_PlayerSelection* playerSelection = nullptr;
    GameObject* LayOut = nullptr;  // the scrolling list of finishes
    int32_t Count = 0;
    Color startClr{0.78f, 0.8f, 0.84f, 1};
    GameObject* MetalPlatnig = nullptr;  // child 0 slides, child 1 shows while a part is open
    GameObject* BgPos = nullptr;
    GameObject* BgBackPos = nullptr;
    bool FullBody = false, Hood = false, Roof = false;
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    GameObject* CostBtn = nullptr;
    GameObject* ApplyBtn = nullptr;
    int32_t MetalFullBodyPrice = 0, MetalHoodPrice = 0, MetalRoofPrice = 0;
    GameObject* BackBtnObj = nullptr;

    static constexpr int32_t kLastTexture = 7;

    void FullBodyMetal() { Open(0); }
    void HoodMetal() { Open(1); }
    void RoofMetal() { Open(2); }
    void ArrowUp() { Step(+1); }
    void ArrowDown() { Step(-1); }
    void Install();
    void Yes();
    void No();
    void BackBtn();
    void ReadData(int index);
    void WriteData(int index);
    Sequence Active();

    int SelectedPart() const;  // 0 body, 1 hood, 2 roof, -1 none

private:
    void Open(int part);
    void Step(int by);
    bool& Flag(int part);
    int32_t Price(int part) const;
    WorkshopFlow::Purchase m_purchase;
};
