#pragma once
// The vinyl shop: a decal from one of the car's three lists (plain,
// colourful, camouflage), stepped with two arrows and tinted with the
// picker. A car wears one vinyl: buying a category clears the other two.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "progress/CarsData.h"
#include "workshops/WorkshopFlow.h"

class Text;
class Varn_PlayerSelection;

class VinylScreenWork : public Component {
public:
    GameObject* VinylScreen = nullptr;  // child 0 slides; child 2 hides after a purchase
    GameObject* Cameraa = nullptr;
    GameObject* cameraPos = nullptr;
    GameObject* InitCameraPos = nullptr;
    Varn_PlayerSelection* playerSelection = nullptr;
    GameObject* BgTo = nullptr;
    GameObject* BgFrom = nullptr;
    bool SimpleVinyl = false, ColorfulVinyl = false, CamaflogVinyl = false;
    GameObject* ArrowUpp = nullptr;
    GameObject* ArrowDownn = nullptr;
    GameObject* SimpleLayout = nullptr;
    int32_t count = 0;
    Color tempClr;
    Color tempClr2;
    GameObject* ColorPicker = nullptr;
    GameObject* ColorPickerPos = nullptr;
    Color StartClr{1, 1, 1, 1};
    GameObject* NotEnough = nullptr;
    std::vector<GameObject*> other;
    Text* CostText = nullptr;
    GameObject* ConfirmationScreen = nullptr;
    Text* PriceText = nullptr;
    Text* BankTxt = nullptr;
    GameObject* CostBtn = nullptr;
    GameObject* ApplyBtn = nullptr;
    int32_t VinylSimplePrice = 0, VinylClrPrice = 0, CamaflogPrice = 0;
    GameObject* BackBtnObj = nullptr;

    static constexpr int32_t kLastDecal = 7;
    // What a shown decal's alpha is set to, and saved as: the files hold it
    // so; the renderer clamps it to 1.
    static constexpr float kShownAlpha = CarsData::kDecalShownAlpha;

    void PlainVinyl() { Open(0); }
    void ClrfulVinyl() { Open(1); }
    void Camaflog() { Open(2); }
    void ArrowUp() { Step(+1); }
    void ArrowDown() { Step(-1); }
    void Install();
    void Yes();
    void No();
    void BackBtn();
    void ReadData(int index);
    void WriteData(int index);
    Sequence Active();

    int SelectedCategory() const;  // 0 plain, 1 colourful, 2 camouflage, -1 none

protected:
    void Update() override;

private:
    void Open(int category);
    void Step(int by);
    void PutOn(int category, int index);
    bool& Flag(int category);
    int32_t Price(int category) const;
    float ListHome();
    std::optional<float> m_listHome;  // SimpleLayout's first position
    WorkshopFlow::Purchase m_purchase;
};
