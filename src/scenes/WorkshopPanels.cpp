#include "scenes/WorkshopPanels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "garage/Turntable.h"
#include "garage/Varn_PlayerSelection.h"
#include "garage/VinylWork.h"
#include "garage/WheelsWork.h"
#include "platform/ColorPicker.h"
#include "scenes/ShellUI.h"
#include "workshops/LEDWork.h"
#include "workshops/MetalWork.h"
#include "workshops/PaintWork.h"
#include "workshops/TuningWork.h"
#include "workshops/VinylScreenWork.h"
#include "workshops/WheelChanges.h"
#include "workshops/WindowTint.h"

using namespace ShellUI;

namespace {

constexpr Color kDialog{0.1f, 0.11f, 0.14f, 0.96f};
constexpr Color kWarn{0.62f, 0.12f, 0.1f, 0.97f};
constexpr Color kThumbBack{0.2f, 0.22f, 0.27f, 1};
constexpr float kStep = WorkshopFlow::kListStep;

// Shows the thumbnails of a strip near its frame only, fading the next ones
// out, so a strip of eight reads as a carousel in a small window.
class StripWindow : public Component {
public:
    GameObject* strip = nullptr;
    float fadeFrom = 0.4f * kStep, fadeTo = 0.95f * kStep;  // the arrows sit over the neighbours

protected:
    void LateUpdate() override {
        if (!strip) return;
        const float base = strip->transform().localPosition().y;
        for (GameObject* thumb : strip->children()) {
            auto* rt = thumb->GetComponent<RectTransform>();
            if (!rt) continue;
            const float d = std::abs(base + rt->anchoredPosition.y);
            const float a = std::clamp(1 - (d - fadeFrom) / (fadeTo - fadeFrom), 0.0f, 1.0f);
            for (Image* img : thumb->GetComponentsInChildren<Image>(true)) img->color.a = a;
            for (Text* t : thumb->GetComponentsInChildren<Text>(true)) t->color.a = a;
        }
    }
};

GameObject* Rect(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    return MakeRect(s, name, parent, pos, size);
}

Button* Btn(Scene& s, const std::string& name, GameObject* parent, Vector2 pos, const std::string& label,
            std::function<void()> fn, Color c = kQuiet, Vector2 size = {220, 62}, int fontSize = 28) {
    Button* b = MakeButton(s, name, parent, pos, size, label, c, std::move(fn));
    b->gameObject()->GetChild(0)->GetComponent<Text>()->fontSize = fontSize;
    b->GetComponent<Image>()->sprite = "Rounded";
    b->GetComponent<Image>()->type = Image::Type::Sliced;
    return b;
}

GameObject* Marker(Scene& s, GameObject* parent, const std::string& name, Vector2 pos) {
    GameObject* m = s.CreateObject(name, parent);
    m->transform().SetLocalPosition({pos.x, pos.y, 0});
    return m;
}

struct Dialogs {
    GameObject* confirmation = nullptr;
    Text* price = nullptr;
    Text* bank = nullptr;
    GameObject* notEnough = nullptr;
};

// The confirmation with the price and the balance, and the not-enough notice.
Dialogs MakeDialogs(Scene& s, GameObject* panel, std::function<void()> yes, std::function<void()> no) {
    Dialogs d;
    // The question dims and shuts off everything behind it, the colour
    // picker and the sliders too: only Yes and No answer it.
    d.confirmation = MakePanel(s, "ConfirmationScreen", panel, {0, 0}, {3840, 2160}, Color(0, 0, 0, 0.35f));
    GameObject* box = MakePanel(s, "Box", d.confirmation, {0, 20}, {600, 330}, kDialog);
    box->GetComponent<Image>()->sprite = "Rounded";
    box->GetComponent<Image>()->type = Image::Type::Sliced;
    MakeLabel(s, "Title", d.confirmation, {0, 135}, {560, 60}, Strings::Get("workshop.buy_this"), 36, true);
    MakeLabel(s, "PriceLabel", d.confirmation, {-110, 65}, {260, 50}, Strings::Get("workshop.price"), 28)->alignment = Text::Anchor::MiddleLeft;
    d.price = MakeLabel(s, "PriceText", d.confirmation, {130, 65}, {220, 50}, "", 30, true);
    d.price->alignment = Text::Anchor::MiddleRight;
    MakeLabel(s, "BankLabel", d.confirmation, {-110, 10}, {260, 50}, Strings::Get("workshop.your_coins"), 28)->alignment = Text::Anchor::MiddleLeft;
    d.bank = MakeLabel(s, "BankTxt", d.confirmation, {130, 10}, {220, 50}, "", 30);
    d.bank->alignment = Text::Anchor::MiddleRight;
    Btn(s, "No", d.confirmation, {-140, -85}, Strings::Get("workshop.no"), std::move(no));
    Btn(s, "Yes", d.confirmation, {140, -85}, Strings::Get("workshop.yes"), std::move(yes), kAccent);
    d.confirmation->SetActive(false);
    d.notEnough = MakePanel(s, "NotEnough", panel, {0, 20}, {560, 170}, kWarn);
    d.notEnough->GetComponent<Image>()->sprite = "Rounded";
    d.notEnough->GetComponent<Image>()->type = Image::Type::Sliced;
    MakeLabel(s, "Message", d.notEnough, {0, 0}, {520, 120}, Strings::Get("workshop.not_enough_coins"), 36, true);
    d.notEnough->SetActive(false);
    return d;
}

template <class W>
void Wire(W* w, const Dialogs& d, Text* cost, std::vector<GameObject*> other) {
    w->NotEnough = d.notEnough;
    w->other = std::move(other);
    w->CostText = cost;
    w->ConfirmationScreen = d.confirmation;
    w->PriceText = d.price;
    w->BankTxt = d.bank;
}

// A price tag: the button-shaped label that holds CostText.
GameObject* CostTag(Scene& s, GameObject* parent, Vector2 pos, Text** costOut) {
    GameObject* tag = MakePanel(s, "CostBtn", parent, pos, {220, 56}, Color(0.18f, 0.16f, 0.1f, 0.95f));
    tag->GetComponent<Image>()->sprite = "Rounded";
    tag->GetComponent<Image>()->type = Image::Type::Sliced;
    // Prices are in coins: the garage's coin, not a dollar sign.
    auto* coin = Rect(s, "Coin", tag, {-78, 0}, {36, 36})->AddComponent<Image>();
    coin->sprite = "icon_coin";
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    *costOut = MakeLabel(s, "CostText", tag, {18, 0}, {160, 50}, "", 30, true);
    return tag;
}

// A strip of n thumbnails one step apart below the frame at `pos`; thumb(k)
// fills thumbnail k. The strip moves up by a step to bring the next one in.
GameObject* Strip(Scene& s, GameObject* parent, const std::string& name, Vector2 pos, int n, Vector2 size) {
    GameObject* frame = MakePanel(s, name + "Frame", parent, pos, size + Vector2(14, 14), kAccent);
    frame->GetComponent<Image>()->sprite = "Rounded";
    frame->GetComponent<Image>()->type = Image::Type::Sliced;
    GameObject* strip = Rect(s, name, parent, pos, {size.x, size.y});
    for (int k = 0; k < n; ++k) {
        GameObject* t = MakePanel(s, "Thumb" + std::to_string(k), strip, {0, -kStep * k}, size, kThumbBack);
        GameObject* pic = Rect(s, "Picture", t, {0, 0}, size - Vector2(8, 8));
        pic->AddComponent<Image>()->raycastTarget = false;
    }
    parent->AddComponent<StripWindow>()->strip = strip;
    return strip;
}

void SetThumb(GameObject* strip, int k, Texture* tex, Color tint = Color::White()) {
    if (!strip) return;
    GameObject* t = strip->GetChild(k);
    if (auto* img = t ? t->Find("Picture")->GetComponent<Image>() : nullptr) {
        img->texture = tex;
        img->color = Color(tint.r, tint.g, tint.b, img->color.a);
    }
}

GameObject* Screen(Scene& s, GameObject* parent, const std::string& name) {
    GameObject* o = Rect(s, name, parent, {0, 0}, {1280, 720});
    o->SetActive(false);
    return o;
}

GameObject* CameraMarker(Scene& s, GameObject* camera, const std::string& name, Vector3 origin, const WorkshopView& v) {
    GameObject* m = s.CreateObject(name, camera->parent());
    const Vector3 pos = origin + v.position;
    m->transform().SetPosition(pos);
    m->transform().SetRotation(Mathf::LookRotation(origin + v.lookAt - pos));
    // Views are laid out around the car as the turntable stands now.
    if (v.still) {
        auto* table = s.FindObjectOfType<Turntable>();
        m->AddComponent<CloseUp>()->tableAngle = table ? table->angle : 0.0f;
    }
    return m;
}

}  // namespace

void BuildWorkshopPanels(Scene& s, const WorkshopSceneRefs& refs, const WorkshopDefs& defs) {
    Varn_PlayerSelection* sel = refs.selection;
    if (!sel || !refs.canvas || !refs.customizeScreen || !refs.customizePanel) {
        Log::Error("BuildWorkshopPanels: the garage controller, its canvas or the customise menu is missing");
        return;
    }
    GameObject* host = sel->gameObject();
    GameObject* root = refs.canvas;
    GameObject* camera = refs.camera;

    // Where the camera flies: close-ups around the turntable, and home.
    Vector3 origin(0);
    if (!sel->Players.empty() && sel->Players[0].PlayerObject) origin = sel->Players[0].PlayerObject->transform().position();
    GameObject* home = nullptr;
    std::vector<GameObject*> paintViews;
    GameObject *glassView = nullptr, *vinylView = nullptr, *ledView = nullptr;
    if (camera) {
        home = s.CreateObject("CameraInitPos", camera->parent());
        home->transform().SetLocalPosition(camera->transform().localPosition());
        home->transform().SetLocalRotation(camera->transform().localRotation());
        const char* names[5] = {"CameraBody", "CameraHood", "CameraRoof", "CameraRim", "CameraCaliper"};
        for (int i = 0; i < 5; ++i)
            paintViews.push_back(CameraMarker(s, camera, names[i], origin, defs.paintViews[static_cast<size_t>(i)]));
        glassView = CameraMarker(s, camera, "CameraGlass", origin, defs.glassView);
        vinylView = CameraMarker(s, camera, "CameraVinyl", origin, defs.vinylView);
        ledView = CameraMarker(s, camera, "CameraUnderglow", origin, defs.underglowView);
    }

    // The workshops sit with the garage controller.
    auto* paint = host->AddComponent<PaintWork>();
    auto* metal = host->AddComponent<MetalWork>();
    auto* vinyl = host->AddComponent<VinylScreenWork>();
    auto* led = host->AddComponent<LEDWork>();
    auto* tint = host->AddComponent<WindowTint>();
    auto* wheels = host->AddComponent<WheelChanges>();
    auto* tuning = host->AddComponent<TuningWork>();
    // One metallic tint in the garage: the shop's previews wear what the
    // garage's appearance rule puts on.
    metal->startClr = sel->MetallicBase;

    GameObject* menu = refs.customizeScreen;
    GameObject* row = refs.customizePanel;
    // The seven buttons side by side in the menu's row, in this order.
    auto rowPos = [](int i) { return Vector2(-462.0f + 154.0f * i, 0); };
    const Vector2 rowSize{146, 70};
    auto opener = [&](GameObject* screen, std::function<void()> open) {
        return [menu, screen, open] {
            menu->SetActive(false);
            screen->SetActive(true);
            if (open) open();
        };
    };
    auto leave = [menu](GameObject* screen) {
        return [menu, screen] {
            screen->SetActive(false);
            menu->SetActive(true);
        };
    };

    GameObject* markers = s.CreateObject("Markers", root);
    GameObject* pickerRight = Marker(s, markers, "ColorPickerRight", {430, 40});
    GameObject* pickerLeft = Marker(s, markers, "ColorPickerLeft", {-430, 40});

    // One colour picker for the shops that use one, drawn before their
    // panels so that a shop's confirmation covers it.
    GameObject* pickerObj = Rect(s, "ColorPicker", root, {0, 0}, {340, 300});
    pickerObj->AddComponent<ColorPicker>();
    pickerObj->SetActive(false);

    // ---- Paint: body, hood, roof, rims, calipers ----
    GameObject* paintScreen = Screen(s, root, "Paint");
    {
        GameObject* list = Rect(s, "Menu", paintScreen, {0, 0}, {1280, 720});
        GameObject* part = Rect(s, "Part", paintScreen, {0, 0}, {1280, 720});
        part->SetActive(false);
        Dialogs d = MakeDialogs(s, paintScreen, [paint] { paint->Yes(); }, [paint] { paint->No(); });
        MakeLabel(s, "Title", list, {-500, 280}, {300, 60}, Strings::Get("workshop.paint"), 40, true);
        Button* back = Btn(s, "BackBtn", list, {-500, -250}, Strings::Get("workshop.back"), leave(paintScreen));
        const std::string labels[5] = {Strings::Get("workshop.body"), Strings::Get("workshop.hood"), Strings::Get("workshop.roof"), Strings::Get("workshop.rims"), Strings::Get("workshop.calipers")};
        void (PaintWork::*ops[5])() = {&PaintWork::FullBodyPaint, &PaintWork::HoodPaint, &PaintWork::RoofPaint,
                                      &PaintWork::RimPaint, &PaintWork::CalliperPaint};
        const char* names[5] = {"FullBodyPaint", "HoodPaint", "RoofPaint", "RimPaint", "CalliperPaint"};
        GameObject* backObj = back->gameObject();
        for (int i = 0; i < 5; ++i) {
            auto op = ops[i];
            Btn(s, names[i], list, {-500, 180 - 76.0f * i}, labels[i], [paint, op, backObj] {
                backObj->SetActive(false);
                (paint->*op)();
            });
        }
        Text* cost = nullptr;
        CostTag(s, part, {0, -220}, &cost);
        Btn(s, "InstallPaint", part, {130, -295}, Strings::Get("workshop.apply"), [paint] { paint->InstallPaint(0); }, kAccent);
        Btn(s, "Back", part, {-130, -295}, Strings::Get("workshop.back"), [paint, backObj] {
            paint->Back();
            backObj->SetActive(true);
        });
        Wire(paint, d, cost, {d.confirmation, part});
        paint->playerSelection = sel;
        paint->Camera = camera;
        paint->CameraAngles = paintViews;
        paint->CameraInitPos = home;
        paint->Paint = paintScreen;
        paint->BgPos = Marker(s, markers, "PaintBgPos", {-420, 0});
        paint->BgBackPos = Marker(s, markers, "PaintBgBackPos", {0, 0});
        paint->ColorPickerAngles.assign(5, pickerRight);
        paint->PriceFullBody = defs.paint.body;
        paint->PriceHood = defs.paint.hood;
        paint->PriceRoof = defs.paint.roof;
        paint->PriceRim = defs.paint.rim;
        paint->PriceCaliper = defs.paint.caliper;
        paint->BackBtn = backObj;
    }

    // ---- Metallic finish: body, hood, roof ----
    GameObject* metalScreen = Screen(s, root, "MetalPlatnig");
    {
        GameObject* list = Rect(s, "Menu", metalScreen, {0, 0}, {1280, 720});
        GameObject* part = Rect(s, "Part", metalScreen, {0, 0}, {1280, 720});
        part->SetActive(false);
        Dialogs d = MakeDialogs(s, metalScreen, [metal] { metal->Yes(); }, [metal] { metal->No(); });
        MakeLabel(s, "Title", list, {-500, 280}, {300, 60}, Strings::Get("workshop.metallic"), 40, true);
        GameObject* backObj = Btn(s, "BackBtnObj", list, {-500, -250}, Strings::Get("workshop.back"), leave(metalScreen))->gameObject();
        GameObject* strip = Strip(s, part, "LayOut", {480, 90}, 8, {120, 84});
        // Thumbnails of the shown car's finishes, refreshed on every opening.
        auto thumbs = [sel, strip, metal] {
            GameObject* model = WorkshopFlow::ShownModel(sel, "MetalPlatnig");
            auto* w = model ? model->GetComponentInChildren<WheelsWork>(true) : nullptr;
            for (int k = 0; k < 8; ++k)
                SetThumb(strip, k, w && k < static_cast<int>(w->MetalTextures.size()) ? w->MetalTextures[static_cast<size_t>(k)].get() : nullptr,
                         metal->startClr);
        };
        const std::string labels[3] = {Strings::Get("workshop.body"), Strings::Get("workshop.hood"), Strings::Get("workshop.roof")};
        void (MetalWork::*ops[3])() = {&MetalWork::FullBodyMetal, &MetalWork::HoodMetal, &MetalWork::RoofMetal};
        const char* names[3] = {"FullBodyMetal", "HoodMetal", "RoofMetal"};
        for (int i = 0; i < 3; ++i) {
            auto op = ops[i];
            Btn(s, names[i], list, {-500, 180 - 76.0f * i}, labels[i], [metal, op, backObj, thumbs] {
                backObj->SetActive(false);
                thumbs();
                (metal->*op)();
            });
        }
        Btn(s, "ArrowDown", part, {480, 190}, Strings::Get("workshop.previous"), [metal] { metal->ArrowDown(); }, kQuiet, {200, 54});
        Btn(s, "ArrowUp", part, {480, -10}, Strings::Get("workshop.next"), [metal] { metal->ArrowUp(); }, kQuiet, {200, 54});
        Text* cost = nullptr;
        GameObject* tag = CostTag(s, part, {0, -220}, &cost);
        GameObject* apply = Btn(s, "Install", part, {130, -295}, Strings::Get("workshop.apply"), [metal] { metal->Install(); }, kAccent)->gameObject();
        Btn(s, "BackBtn", part, {-130, -295}, Strings::Get("workshop.back"), [metal, backObj] {
            metal->BackBtn();
            backObj->SetActive(true);
        });
        Wire(metal, d, cost, {d.confirmation, part});
        metal->playerSelection = sel;
        metal->LayOut = strip;
        metal->MetalPlatnig = metalScreen;
        metal->BgPos = Marker(s, markers, "MetalBgPos", {-420, 0});
        metal->BgBackPos = Marker(s, markers, "MetalBgBackPos", {0, 0});
        metal->CostBtn = tag;
        metal->ApplyBtn = apply;
        metal->MetalFullBodyPrice = defs.metal.body;
        metal->MetalHoodPrice = defs.metal.hood;
        metal->MetalRoofPrice = defs.metal.roof;
        metal->BackBtnObj = backObj;
    }

    // ---- Vinyl: plain, colourful, camouflage ----
    GameObject* vinylScreen = Screen(s, root, "VinylScreen");
    {
        GameObject* list = Rect(s, "Menu", vinylScreen, {0, 0}, {1280, 720});
        MakeLabel(s, "Title", vinylScreen, {0, 300}, {400, 60}, Strings::Get("workshop.vinyl"), 40, true);
        GameObject* part = Rect(s, "Part", vinylScreen, {0, 0}, {1280, 720});
        part->SetActive(false);
        Dialogs d = MakeDialogs(s, vinylScreen, [vinyl] { vinyl->Yes(); }, [vinyl] { vinyl->No(); });
        MakeLabel(s, "Heading", list, {-500, 280}, {300, 60}, Strings::Get("workshop.decals"), 40, true);
        GameObject* backObj = Btn(s, "BackBtnObj", list, {-500, -250}, Strings::Get("workshop.back"), leave(vinylScreen))->gameObject();
        GameObject* strip = Strip(s, part, "SimpleLayout", {480, 90}, 8, {160, 84});
        auto thumbs = [sel, strip](int category) {
            GameObject* model = WorkshopFlow::ShownModel(sel, "VinylScreen");
            auto* v = model ? model->GetComponentInChildren<VinylWork>(true) : nullptr;
            const std::vector<std::shared_ptr<Texture>>* lists[3] = {nullptr, nullptr, nullptr};
            if (v) lists[0] = &v->CarVinyls.Simple, lists[1] = &v->CarVinyls.Colorful, lists[2] = &v->CarVinyls.Camaflog;
            const auto* l = lists[category];
            for (int k = 0; k < 8; ++k)
                SetThumb(strip, k, l && k < static_cast<int>(l->size()) ? (*l)[static_cast<size_t>(k)].get() : nullptr);
        };
        const std::string labels[3] = {Strings::Get("workshop.plain"), Strings::Get("workshop.colourful"), Strings::Get("workshop.camouflage")};
        void (VinylScreenWork::*ops[3])() = {&VinylScreenWork::PlainVinyl, &VinylScreenWork::ClrfulVinyl,
                                            &VinylScreenWork::Camaflog};
        const char* names[3] = {"PlainVinyl", "ClrfulVinyl", "Camaflog"};
        for (int i = 0; i < 3; ++i) {
            auto op = ops[i];
            Btn(s, names[i], list, {-500, 180 - 76.0f * i}, labels[i], [vinyl, op, backObj, part, thumbs, i] {
                backObj->SetActive(false);
                part->SetActive(true);
                thumbs(i);
                (vinyl->*op)();
            });
        }
        GameObject* down = Btn(s, "ArrowDown", part, {480, 190}, Strings::Get("workshop.previous"), [vinyl] { vinyl->ArrowDown(); }, kQuiet, {200, 54})->gameObject();
        GameObject* up = Btn(s, "ArrowUp", part, {480, -10}, Strings::Get("workshop.next"), [vinyl] { vinyl->ArrowUp(); }, kQuiet, {200, 54})->gameObject();
        Text* cost = nullptr;
        GameObject* tag = CostTag(s, part, {0, -220}, &cost);
        GameObject* apply = Btn(s, "Install", part, {130, -295}, Strings::Get("workshop.apply"), [vinyl] { vinyl->Install(); }, kAccent)->gameObject();
        Btn(s, "BackBtn", part, {-130, -295}, Strings::Get("workshop.back"), [vinyl, backObj, part] {
            vinyl->BackBtn();
            part->SetActive(false);
            backObj->SetActive(true);
        });
        Wire(vinyl, d, cost, {d.confirmation, part});
        vinyl->VinylScreen = vinylScreen;
        vinyl->Cameraa = camera;
        vinyl->cameraPos = vinylView;
        vinyl->InitCameraPos = home;
        vinyl->playerSelection = sel;
        vinyl->BgTo = Marker(s, markers, "VinylBgTo", {-420, 0});
        vinyl->BgFrom = Marker(s, markers, "VinylBgFrom", {0, 0});
        vinyl->ArrowUpp = up;
        vinyl->ArrowDownn = down;
        vinyl->SimpleLayout = strip;
        vinyl->ColorPickerPos = pickerLeft;
        vinyl->StartClr = defs.vinylStart;
        vinyl->CostBtn = tag;
        vinyl->ApplyBtn = apply;
        vinyl->VinylSimplePrice = defs.vinyl.plain;
        vinyl->VinylClrPrice = defs.vinyl.colorful;
        vinyl->CamaflogPrice = defs.vinyl.camouflage;
        vinyl->BackBtnObj = backObj;
    }

    // ---- Underglow ----
    GameObject* ledScreen = Screen(s, root, "LEDScreen");
    {
        MakeLabel(s, "Title", ledScreen, {-500, 280}, {300, 60}, Strings::Get("workshop.underglow"), 40, true);
        Text* cost = nullptr;
        GameObject* tag = CostTag(s, ledScreen, {0, -220}, &cost);
        GameObject* apply = Btn(s, "Install", ledScreen, {130, -295}, Strings::Get("workshop.apply"), [led] { led->Install(); }, kAccent)->gameObject();
        auto back = leave(ledScreen);
        Btn(s, "BackBtn", ledScreen, {-130, -295}, Strings::Get("workshop.back"), [led, back] {
            led->BackBtn();
            back();
        });
        // Made last: drawn over the shop's own controls.
        Dialogs d = MakeDialogs(s, ledScreen, [led] { led->Yes(); }, [led] { led->No(); });
        Wire(led, d, cost, {d.confirmation, tag, apply});
        led->playerSelection = sel;
        led->Cameraa = camera;
        led->cameraPos = ledView;
        led->InitCameraPos = home;
        led->ColorPickerPos = pickerRight;
        led->StartClr = defs.underglowStart;
        led->CostBtn = tag;
        led->ApplyBtn = apply;
        led->LEDPrice = defs.underglow;
        led->LEDScreen = ledScreen;
        led->customizeScreen = menu;
    }

    // ---- Window tint ----
    GameObject* tintScreen = Screen(s, root, "windowTintScreen");
    {
        MakeLabel(s, "Title", tintScreen, {-500, 280}, {300, 60}, Strings::Get("workshop.window_tint"), 40, true);
        MakeLabel(s, "StrengthLabel", tintScreen, {430, -150}, {340, 40}, Strings::Get("workshop.tint_strength"), 26);
        GameObject* sliderObj = Rect(s, "slide", tintScreen, {430, -190}, {340, 40});
        auto* slider = sliderObj->AddComponent<Slider>();
        slider->minValue = 0.05f;
        slider->maxValue = 1.0f;
        slider->onValueChanged.AddListener([tint](float) { tint->SliderVal(); });
        Text* cost = nullptr;
        GameObject* tag = CostTag(s, tintScreen, {0, -220}, &cost);
        Btn(s, "Install", tintScreen, {130, -295}, Strings::Get("workshop.apply"), [tint] { tint->Install(0); }, kAccent);
        auto back = leave(tintScreen);
        Btn(s, "Back", tintScreen, {-130, -295}, Strings::Get("workshop.back"), [tint, back] {
            tint->Back();
            back();
        });
        Dialogs d = MakeDialogs(s, tintScreen, [tint] { tint->Yes(); }, [tint] { tint->No(); });
        Wire(tint, d, cost, {d.confirmation, tag});
        tint->PlayerSelection = sel;
        tint->Camera = camera;
        tint->CameraAngle = glassView;
        tint->CameraInitPos = home;
        tint->ColorPickerAngle = pickerRight;
        tint->slide = slider;
        tint->WindowTintPrice = defs.tint;
        tint->windowTintScreen = tintScreen;
        tint->customizeScreen = menu;
    }

    // ---- Wheels: four models in four sizes ----
    GameObject* wheelScreen = Screen(s, root, "WheelScreen");
    {
        MakeLabel(s, "Title", wheelScreen, {-500, 280}, {300, 60}, Strings::Get("workshop.wheels"), 40, true);
        MakeLabel(s, "ModelLabel", wheelScreen, {300, 250}, {200, 40}, Strings::Get("workshop.rim"), 28, true);
        MakeLabel(s, "SizeLabel", wheelScreen, {520, 250}, {200, 40}, Strings::Get("workshop.size"), 28, true);
        GameObject* models = Strip(s, wheelScreen, "SimpleLayoutWheelModel", {300, 90}, 4, {110, 84});
        GameObject* sizes = Strip(s, wheelScreen, "SimpleLayoutWheelSize", {520, 90}, 4, {110, 84});
        const char* sizeNames[4] = {"17\"", "18\"", "19\"", "20\""};
        for (int k = 0; k < 4; ++k) {
            // No picture behind a size: its number, white, on the thumbnail's own colour.
            if (auto* pic = sizes->GetChild(k)->Find("Picture")->GetComponent<Image>()) pic->color = kThumbBack;
            Text* t = MakeLabel(s, "Size", sizes->GetChild(k), {0, 0}, {100, 60}, sizeNames[k], 30, true);
            t->raycastTarget = false;
        }
        auto thumbs = [sel, models] {
            GameObject* model = WorkshopFlow::ShownModel(sel, "WheelScreen");
            auto* w = model ? model->GetComponentInChildren<WheelsWork>(true) : nullptr;
            for (int k = 0; k < 4; ++k) {
                Texture* tex = nullptr;
                if (w && !w->wheels.empty() && k < static_cast<int>(w->wheels[0].Wheelvariations.size()))
                    tex = w->wheels[0].Wheelvariations[static_cast<size_t>(k)].wheelTex.get();
                SetThumb(models, k, tex);
            }
        };
        GameObject* modelDown = Btn(s, "DownModel", wheelScreen, {300, 190}, Strings::Get("workshop.previous"), [wheels] { wheels->DownModel(); }, kQuiet, {190, 54})->gameObject();
        GameObject* modelUp = Btn(s, "UpModel", wheelScreen, {300, -10}, Strings::Get("workshop.next"), [wheels] { wheels->UpModel(); }, kQuiet, {190, 54})->gameObject();
        GameObject* sizeDown = Btn(s, "DownSize", wheelScreen, {520, 190}, Strings::Get("workshop.smaller"), [wheels] { wheels->DownSize(); }, kQuiet, {190, 54})->gameObject();
        GameObject* sizeUp = Btn(s, "UpSize", wheelScreen, {520, -10}, Strings::Get("workshop.larger"), [wheels] { wheels->UpSize(); }, kQuiet, {190, 54})->gameObject();
        Text* cost = nullptr;
        GameObject* tag = CostTag(s, wheelScreen, {0, -220}, &cost);
        Btn(s, "Install", wheelScreen, {130, -295}, Strings::Get("workshop.apply"), [wheels] { wheels->Install(); }, kAccent);
        auto back = leave(wheelScreen);
        Btn(s, "BackBtn", wheelScreen, {-130, -295}, Strings::Get("workshop.back"), [wheels, back] {
            wheels->BackBtn();
            back();
        });
        Dialogs d = MakeDialogs(s, wheelScreen, [wheels] { wheels->Yes(); }, [wheels] { wheels->No(); });
        Wire(wheels, d, cost, {d.confirmation, tag});
        wheels->playerSelection = sel;
        wheels->SimpleLayoutWheelModel = models;
        wheels->SimpleLayoutWheelSize = sizes;
        wheels->ModelUp = modelUp;
        wheels->ModelDown = modelDown;
        wheels->SizeUp = sizeUp;
        wheels->SizeDown = sizeDown;
        wheels->WheelPrice = defs.wheels;
        wheels->WheelScreen = wheelScreen;
        wheels->customizeScreen = menu;
        // The strips start at the counters' first values.
        models->transform().SetLocalPosition({0, kStep * wheels->CountWheelModel, 0});
        sizes->transform().SetLocalPosition({0, kStep * wheels->CountWheelSize, 0});
        if (wheels->CountWheelModel == 0) modelDown->SetActive(false);
        Btn(s, "RimSet", row, rowPos(5), Strings::Get("workshop.wheels"), opener(wheelScreen, [wheels, thumbs] {
            thumbs();
            wheels->RimSet();
        }), kQuiet, rowSize, 24);
    }

    // ---- Stance: camber and suspension ----
    GameObject* tuningScreen = Screen(s, root, "TuningScreen");
    {
        MakeLabel(s, "Title", tuningScreen, {-500, 280}, {300, 60}, Strings::Get("workshop.stance"), 40, true);
        auto slider = [&](const char* name, const std::string& label, float y, float lo, float hi) {
            MakeLabel(s, std::string(name) + "Label", tuningScreen, {430, y + 40}, {340, 40}, label, 26);
            auto* sl = Rect(s, name, tuningScreen, {430, y}, {340, 40})->AddComponent<Slider>();
            sl->minValue = lo;
            sl->maxValue = hi;
            return sl;
        };
        Slider* camber = slider("chamber", Strings::Get("workshop.camber"), 120, defs.camberMin, defs.camberMax);
        Slider* travel = slider("suspension", Strings::Get("workshop.ride_height"), 0, defs.suspensionMin, defs.suspensionMax);
        camber->onValueChanged.AddListener([tuning](float) { tuning->ChamberValChange(); });
        travel->onValueChanged.AddListener([tuning](float) { tuning->SuspensionValChange(); });
        Text* cost = nullptr;
        GameObject* tag = CostTag(s, tuningScreen, {0, -220}, &cost);
        GameObject* apply = Btn(s, "Install", tuningScreen, {130, -295}, Strings::Get("workshop.apply"), [tuning] { tuning->Install(); }, kAccent)->gameObject();
        auto back = leave(tuningScreen);
        Btn(s, "BackBtn", tuningScreen, {-130, -295}, Strings::Get("workshop.back"), [tuning, back] {
            tuning->BackBtn();
            back();
        });
        Dialogs d = MakeDialogs(s, tuningScreen, [tuning] { tuning->Yes(); }, [tuning] { tuning->No(); });
        Wire(tuning, d, cost, {d.confirmation, tag, apply});
        tuning->chamber = camber;
        tuning->suspension = travel;
        tuning->playerSelection = sel;
        tuning->TuningPrice = defs.stance;
        tuning->TuningScreen = tuningScreen;
        tuning->customizeScreen = menu;
        tuning->CostBtn = tag;
        tuning->ApplyBtn = apply;
    }

    // The menu's row of workshops (wheels joined it above, in its place).
    Btn(s, "PaintBtn", row, rowPos(0), Strings::Get("workshop.paint"), opener(paintScreen, nullptr), kQuiet, rowSize, 24);
    Btn(s, "MetalBtn", row, rowPos(1), Strings::Get("workshop.metallic"), opener(metalScreen, nullptr), kQuiet, rowSize, 24);
    Btn(s, "VinylBtn", row, rowPos(2), Strings::Get("workshop.vinyl"), opener(vinylScreen, nullptr), kQuiet, rowSize, 24);
    Btn(s, "LEDBtn", row, rowPos(3), Strings::Get("workshop.underglow"), opener(ledScreen, [led] { led->LEDBtn(); }), kQuiet, rowSize, 24);
    Btn(s, "Window", row, rowPos(4), Strings::Get("workshop.tint"), opener(tintScreen, [tint] { tint->Window(); }), kQuiet, rowSize, 24);
    Btn(s, "TuningStance", row, rowPos(6), Strings::Get("workshop.stance"), opener(tuningScreen, [tuning] { tuning->TuningStance(); }),
        kQuiet, rowSize, 24);

    for (auto* w : {paint}) w->ColorPicker = pickerObj;
    vinyl->ColorPicker = pickerObj;
    led->ColorPicker = pickerObj;
    tint->ColorPicker = pickerObj;
}
