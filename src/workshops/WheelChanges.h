#pragma once
// The wheel workshop: four wheel models in four sizes, stepped with arrows
// and shown on the garage car at once; one price for any combination.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "workshops/WorkshopFlow.h"

class Text;
class Varn_PlayerSelection;

class WheelChanges : public Component {
public:
    Varn_PlayerSelection* playerSelection = nullptr;
    int32_t CountWheelModel = 0;
    int32_t CountWheelSize = 2;
    GameObject* SimpleLayoutWheelModel = nullptr;
    GameObject* SimpleLayoutWheelSize = nullptr;
    GameObject* ModelUp = nullptr;
    GameObject* ModelDown = nullptr;
    GameObject* SizeUp = nullptr;
    GameObject* SizeDown = nullptr;
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    int32_t WheelPrice = 0;
    GameObject* WheelScreen = nullptr;
    GameObject* customizeScreen = nullptr;

    static constexpr int32_t kLast = 3;
    // A car without bought wheels wears model 0 in this size.
    static constexpr int32_t kStockModel = 0, kStockSize = 2;

    void RimSet();
    void UpModel();
    void DownModel();
    void UpSize();
    void DownSize();
    void Install();
    void Yes();
    void No();
    void BackBtn();
    void ReadData(int index);
    void WriteData(int index);
    Sequence Active();

private:
    void SetWheels(int model, int size);
    void SetRimLook(int model);
    WorkshopFlow::Purchase m_purchase;
};
