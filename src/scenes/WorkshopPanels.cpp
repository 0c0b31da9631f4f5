/*
 * Builds the garage's seven workshop screens (paint, metallic, vinyl, underglow, tint, wheels and
 * stance) and the menu buttons that open them. BuildWorkshopPanels sets up the camera views, adds
 * the workshop components to the garage controller's object, then calls one builder per shop. A
 * builder lays out the widgets, points their callbacks at the workshop and stores the widgets in
 * the workshop's public fields, so clicks reach the workshop and it can reach its widgets. Opening
 * a shop hides the menu and shows its screen; leaving does the reverse. Creation order decides
 * what covers what: the shared colour picker comes before the screens, and a shop's dialogs come
 * after what they must cover.
 */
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
#include "engine/ui/UIKit.h"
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

using ShellUI::kAccent;
using ShellUI::kQuiet;

namespace {

constexpr Color kDialog{0.1f, 0.11f, 0.14f, 0.96f};
constexpr Color kWarn{0.62f, 0.12f, 0.1f, 0.97f};
constexpr Color kThumbBack{0.2f, 0.22f, 0.27f, 1};
constexpr float kStep = WorkshopFlow::kListStep;

// Shows the thumbnails of a strip near its frame only, fading the next ones
// out, so a strip of eight reads as a carousel in a small window.
class StripWindow : public Component {
public:
    // Set by MakeCarousel just after the component is added, hence the null check in LateUpdate.
    // One component watches one strip; the wheels screen carries two of them.
    GameObject* strip = nullptr;
    // Distances from the frame's middle: up to 0.4 of a step a thumbnail is opaque, from 0.95 it
    // is gone. Halfway between two thumbnails both are 0.5 of a step away and get 1 - 0.1 / 0.55,
    // about 0.82; a neighbour a whole step away is already at 0. fadeTo must stay above fadeFrom,
    // as their difference is the divisor.
    float fadeFrom = 0.4f * kStep, fadeTo = 0.95f * kStep;  // the arrows sit over the neighbours

protected:
    void LateUpdate() override {
        if (!strip) return;
        // Thumbnail k lies at -kStep * k within the strip, so adding the strip's own height gives
        // zero once the strip has risen k steps. Raised by two steps, thumbnail 2 is at distance 0
        // and thumbnails 1 and 3 at one step. The position is read afresh on each update, so the
        // fade follows a strip that is still sliding.
        const float base = strip->transform().localPosition().y;
        for (GameObject* thumb : strip->children()) {
            auto* rt = thumb->GetComponent<RectTransform>();
            if (!rt) continue;
            const float d = std::abs(base + rt->anchoredPosition.y);
            const float a = std::clamp(1 - (d - fadeFrom) / (fadeTo - fadeFrom), 0.0f, 1.0f);
            // Only the alpha is written, so tints set elsewhere survive. The other way round, an
            // alpha set elsewhere on a thumbnail's images or texts is overwritten at the next
            // update.
            for (Image* img : thumb->GetComponentsInChildren<Image>(true)) img->color.a = a;
            for (Text* t : thumb->GetComponentsInChildren<Text>(true)) t->color.a = a;
        }
    }
};

const ui::Theme& Look() { return ui::Theme::Get(); }

Button* Btn(ui::Into parent, const std::string& name, const std::string& label, std::function<void()> fn, Color c = kQuiet,
            Vector2 size = {220, 62}, int fontSize = 28) {
    return ui::Button(parent, name, label, Look().rounded.Face(c).Sized(size).Font(fontSize), std::move(fn));
}

// An empty object that serves as a position to move to. The position is local to the parent, so
// markers meant for the same movement need the same parent.
GameObject* Marker(Scene& s, GameObject* parent, const std::string& name, Vector2 pos) {
    GameObject* m = s.CreateObject(name, parent);
    m->transform().SetLocalPosition({pos.x, pos.y, 0});
    return m;
}

// The widgets of one shop's two dialogs. MakeDialogs fills this in and Wire passes the pointers on
// to the workshop; each shop has its own set.
struct Dialogs {
    GameObject* confirmation = nullptr;
    Text* price = nullptr;
    Text* bank = nullptr;
    GameObject* notEnough = nullptr;
};

// An invisible sheet over the whole screen: what is behind takes no click.
void Sheet(GameObject* o, Color c = Color(0, 0, 0, 0)) { ui::Panel(o, "Blocker", ui::PanelStyle{c, "", {10000, 10000}}); }

// The confirmation with the price and the balance, and the not-enough notice.
Dialogs MakeDialogs(GameObject* panel, std::function<void()> yes, std::function<void()> no) {
    // Both dialogs start hidden, and the price and balance texts start empty: they are only
    // handles here, for the workshop to fill. The notice is made after the question, so it would
    // be drawn over it if both were up. The two callbacks are moved into the buttons, so they
    // cannot be used again below.
    Dialogs d;
    // The question dims and shuts off everything behind it, the colour
    // picker and the sliders too: only Yes and No answer it.
    d.confirmation = ui::Panel(panel, "ConfirmationScreen", ui::PanelStyle{Color(0, 0, 0, 0.35f), "", {10000, 10000}});
    GameObject* box = ui::Panel(d.confirmation, "Box", Look().card.Tint(kDialog).Sized({600, 330}));
    ui::Place(box, ui::Pin::Center, {0, 20});
    // The words and buttons belong to the confirmation, laid out over its box.
    ui::Stack* column = ui::Column(d.confirmation, ui::StackStyle{}.Spaced(8));
    column->Place(ui::Pin::Center, {0, 20});
    ui::Label(column, "Title", Strings::Get("workshop.buy_this"), Look().title.Sized({560, 60}).Font(36, true));
    ui::Stack* priceRow = column->Row(ui::StackStyle{}.Spaced(20));
    ui::Stack* bankRow = column->Row(ui::StackStyle{}.Spaced(20));
    const ui::LabelStyle caption = Look().label.Sized({260, 50}).Font(28, false).Aligned(Text::Anchor::MiddleLeft);
    const ui::LabelStyle figure = Look().label.Sized({220, 50}).Font(30, true).Aligned(Text::Anchor::MiddleRight);
    ui::Label(priceRow, "PriceLabel", Strings::Get("workshop.price"), caption);
    d.price = ui::Label(priceRow, "PriceText", "", figure);
    ui::Label(bankRow, "BankLabel", Strings::Get("workshop.your_coins"), caption);
    d.bank = ui::Label(bankRow, "BankTxt", "", figure.Font(30, false));
    column->Gap(0);
    ui::Stack* answer = column->Row(ui::StackStyle{}.Spaced(60));
    Btn(answer, "No", Strings::Get("workshop.no"), std::move(no));
    Btn(answer, "Yes", Strings::Get("workshop.yes"), std::move(yes), kAccent);
    d.confirmation->SetActive(false);
    // The notice holds the shop still while it is up, as the question does.
    d.notEnough = ui::Place(ui::Panel(panel, "NotEnough", Look().card.Tint(kWarn).Sized({560, 170})), ui::Pin::Center, {0, 20});
    // Added before the message so that the message is drawn over it. As a child of the notice it
    // is shown and hidden along with it.
    Sheet(d.notEnough);
    ui::Fill(ui::Label(d.notEnough, "Message", Strings::Get("workshop.not_enough_coins"), Look().title.Font(36, true))->gameObject(),
             ui::Insets::Sides(20, 20));
    d.notEnough->SetActive(false);
    return d;
}

// A template because the workshops are separate types that merely use the same field names; a new
// workshop must offer these six members to be wired here. In the calls below `other` begins with
// the confirmation, and what follows differs by shop: the part layer, the price tag, or the tag
// and Apply. Check how the workshop reads the list before changing its order.
template <class W>
void Wire(W* w, const Dialogs& d, Text* cost, std::vector<GameObject*> other) {
    w->NotEnough = d.notEnough;
    w->other = std::move(other);
    w->CostText = cost;
    w->ConfirmationScreen = d.confirmation;
    w->PriceText = d.price;
    w->BankTxt = d.bank;
}

// A strip of n thumbnails one step apart below its frame; thumb(k) fills
// thumbnail k. The strip moves up by a step to bring the next one in. The
// frame, the strip and the arrows above and below it stand on one upright
// line `line` from the screen's right edge, the frame `up` above the middle.
struct Carousel {
    GameObject* strip;
    GameObject* down;
    GameObject* up;
};
Carousel MakeCarousel(GameObject* parent, const std::string& name, int n, Vector2 size, float line, float up,
                      std::pair<std::string, std::string> arrows, std::pair<std::string, std::string> labels,
                      std::function<void()> onDown, std::function<void()> onUp, Vector2 arrowSize) {
    // Turns a centre line into an inset from the right edge by taking off half the width, so that
    // pieces of different widths share one middle. With the line at 160, a frame 134 wide is inset
    // by 93, a strip 120 wide by 100 and an arrow 200 wide by 60; each is centred at 160.
    auto onLine = [&](GameObject* o, float width, float y) { return ui::Place(o, ui::Pin::Right, {line - width / 2, y}); };
    onLine(ui::Panel(parent, name + "Frame", Look().card.Tint(kAccent).Sized(size + Vector2(14, 14))), size.x + 14, up);
    // Made after the frame and before the arrows, so the thumbnails are drawn over the one and
    // under the others. The strip holds nothing but thumbnails, in order: SetThumb finds them by
    // child index and StripWindow fades its children.
    GameObject* strip = onLine(ui::Box(parent, name, size), size.x, up);
    for (int k = 0; k < n; ++k) {
        // One step down the strip each: the strip's scroll is in these steps.
        GameObject* t = ui::Place(ui::Panel(strip, "Thumb" + std::to_string(k), Look().panel.Tint(kThumbBack).Sized(size)),
                                  ui::Pin::Center, {0, -kStep * k});
        // The picture leaves a border of 4 in which the thumbnail's own colour shows. SetThumb
        // looks it up by the name "Picture", so the two names must agree.
        ui::Fill(ui::Box(t, "Picture"), ui::Insets::All(4))->AddComponent<Image>()->raycastTarget = false;
    }
    parent->AddComponent<StripWindow>()->strip = strip;
    // Half the frame, 16 of clear space, then half an arrow. For thumbnails 84 high and arrows 54
    // high that is 49 + 16 + 27 = 92, which puts the arrows at 182 and -2 when the frame is at 90.
    const float gap = (size.y + 14) / 2 + 16 + arrowSize.y / 2;
    Carousel c{strip, nullptr, nullptr};
    // The names follow the strip's movement and not the arrows' places: `down` lowers the strip to
    // the previous thumbnail and sits above the frame, `up` raises it to the next one and sits
    // below.
    c.down = onLine(Btn(parent, arrows.first, labels.first, std::move(onDown), kQuiet, arrowSize)->gameObject(), arrowSize.x, up + gap);
    c.up = onLine(Btn(parent, arrows.second, labels.second, std::move(onUp), kQuiet, arrowSize)->gameObject(), arrowSize.x, up - gap);
    return c;
}

// Puts a texture and a tint on thumbnail k of a strip made by MakeCarousel. A null texture is
// valid and clears the slot, which keeps a previous car's or category's picture from staying
// behind.
void SetThumb(GameObject* strip, int k, Texture* tex, Color tint = Color::White()) {
    if (!strip) return;
    GameObject* t = strip->GetChild(k);
    if (auto* img = t ? t->Find("Picture")->GetComponent<Image>() : nullptr) {
        img->texture = tex;
        // The alpha is kept because StripWindow owns it; taking the tint's alpha would make faded
        // neighbours flash up until the next update.
        img->color = Color(tint.r, tint.g, tint.b, img->color.a);
    }
}

// A shop's screen with its title in the top left corner.
GameObject* Screen(GameObject* parent, const std::string& name) {
    // Starts hidden; the menu's opener is what shows it.
    GameObject* o = ui::Layer(parent, name);
    o->SetActive(false);
    return o;
}
Text* Title(GameObject* parent, const std::string& name, const std::string& text) {
    Text* t = ui::Label(parent, name, text, Look().title.Sized({420, 60}).Aligned(Text::Anchor::MiddleLeft));
    ui::Place(t->gameObject(), ui::Pin::TopLeft, {30, 50});
    return t;
}

// A shop's list of parts down the left, and its back button below them.
struct PartList {
    GameObject* layer;
    ui::Stack* buttons;
};
// The column starts at 150 from the top, below the title at 50. Title and back button are added to
// the returned layer rather than to the screen, so they belong to the list and move with it.
PartList MakePartList(GameObject* screen, const std::string& name) {
    GameObject* layer = ui::Layer(screen, name);
    ui::Stack* column = ui::Column(layer, ui::StackStyle{}.Spaced(14).Aligned(ui::Align::Start, ui::Align::Start));
    column->Place(ui::Pin::TopLeft, {30, 150});
    return {layer, column};
}
GameObject* ListBack(GameObject* list, const std::string& name, std::function<void()> fn) {
    return ui::Place(Btn(list, name, Strings::Get("workshop.back"), std::move(fn))->gameObject(), ui::Pin::BottomLeft, {30, 48});
}

// What every shop ends with along the bottom: the price tag over Back and
// Apply.
struct Checkout {
    GameObject* tag;
    Text* cost;
    GameObject* apply;
    GameObject* back;
};
Checkout MakeCheckout(GameObject* parent, const std::string& applyName, std::function<void()> apply, const std::string& backName,
                      std::function<void()> back) {
    Checkout c{};
    // Prices are in coins: the garage's coin, not a dollar sign.
    c.tag = ui::Place(ui::Panel(parent, "CostBtn", Look().card.Tint(Color(0.18f, 0.16f, 0.1f, 0.95f)).Sized({220, 56})), ui::Pin::Bottom, {0, 112});
    ui::Place(ui::Icon(c.tag, "Coin", "icon_coin", 36)->gameObject(), ui::Pin::Left, {14, 0});
    c.cost = ui::Label(c.tag, "CostText", "", Look().label.Font(30, true));
    // The inset of 56 keeps the figure off the coin, which ends at 14 + 36 = 50.
    ui::Fill(c.cost->gameObject(), {56, 8, 4, 4});
    ui::Stack* row = ui::Row(parent, ui::StackStyle{}.Spaced(40).Aligned(ui::Align::Center, ui::Align::End));
    row->Place(ui::Pin::Bottom, {0, 34});
    c.apply = Btn(parent, applyName, Strings::Get("workshop.apply"), std::move(apply), kAccent)->gameObject();
    c.back = Btn(parent, backName, Strings::Get("workshop.back"), std::move(back))->gameObject();
    // The order of these two calls sets the order in the row, Back before Apply, whatever the
    // order the buttons were made in.
    row->Add(c.back);
    row->Add(c.apply);
    return c;
}

// A slider with its caption just above it, at the right of the screen.
Slider* CaptionedSlider(GameObject* parent, const std::string& name, const std::string& captionName, const std::string& caption,
                        float y, float lo, float hi) {
    // Caption and slider are both 40 high and their places are 40 apart, so they touch without
    // overlapping. Stacked sliders therefore need at least 80 between their `y` values.
    ui::Place(ui::Label(parent, captionName, caption, Look().label.Sized({340, 40}).Font(26, false))->gameObject(), ui::Pin::Right,
              {40, y + 40});
    Slider* sl = ui::Slider(parent, name, Look().slider.Sized({340, 40}), lo, hi);
    ui::Place(sl->gameObject(), ui::Pin::Right, {40, y});
    return sl;
}

// Makes one camera view as an object beside the camera, under the same parent. View positions and
// look-at points are offsets from the car's place `origin`, while the marker is set in world
// space. The camera must exist, which the caller checks.
GameObject* CameraMarker(Scene& s, GameObject* camera, const std::string& name, Vector3 origin, const WorkshopView& v) {
    GameObject* m = s.CreateObject(name, camera->parent());
    const Vector3 pos = origin + v.position;
    m->transform().SetPosition(pos);
    // The origin cancels out here, so the direction is simply lookAt minus position. The two must
    // differ, or there is no direction to look in.
    m->transform().SetRotation(Mathf::LookRotation(origin + v.lookAt - pos));
    // Views are laid out around the car as the turntable stands now.
    if (v.still) {
        auto* table = s.FindObjectOfType<Turntable>();
        // Stores the turntable's angle at building time, not at the time the view is used. Without
        // a turntable in the scene the angle is 0.
        m->AddComponent<CloseUp>()->tableAngle = table ? table->angle : 0.0f;
    }
    return m;
}

// What every shop is built with.
struct ShopKit {
    // The kit is a local of BuildWorkshopPanels and is gone when that returns, while the callbacks
    // live on with the buttons. Callbacks must therefore copy the pointers they need, as in `sel =
    // k.sel`, and must not capture the kit itself by reference.
    Scene& s;
    Varn_PlayerSelection* sel;
    GameObject* root;        // the canvas the shop screens go in
    GameObject* camera;
    GameObject* home;        // the camera's place in the garage
    GameObject* menu;        // the customisation menu a shop returns to
    GameObject* markers;     // where panels and the picker slide to
    GameObject* pickerRight;
    GameObject* pickerLeft;
    const WorkshopDefs& defs;
    // Closes a shop back into the customisation menu.
    std::function<void()> Leave(GameObject* screen) const {
        // The menu pointer is copied into the lambda for the same reason: capturing `this` would
        // leave it pointing at a kit that no longer exists.
        return [m = menu, screen] {
            screen->SetActive(false);
            m->SetActive(true);
        };
    }
};

void BuildPaint(const ShopKit& k, PaintWork* paint, GameObject* screen, const std::vector<GameObject*>& views) {
    PartList list = MakePartList(screen, "Menu");
    // Both layers exist before the dialogs are made. Controls added to them further down still
    // belong to layers that come earlier in the screen, so the dialogs cover them.
    GameObject* part = ui::Layer(screen, "Part");
    part->SetActive(false);
    Dialogs d = MakeDialogs(screen, [paint] { paint->Yes(); }, [paint] { paint->No(); });
    Title(list.layer, "Title", Strings::Get("workshop.paint"));
    GameObject* backObj = ListBack(list.layer, "BackBtn", k.Leave(screen));
    // The labels, methods and names are parallel arrays matched by index: body, hood, roof, rims,
    // calipers. The camera views passed in follow the same order, so a new part has to go into the
    // same place in all of them.
    const std::string labels[5] = {Strings::Get("workshop.body"), Strings::Get("workshop.hood"), Strings::Get("workshop.roof"),
                                   Strings::Get("workshop.rims"), Strings::Get("workshop.calipers")};
    void (PaintWork::*ops[5])() = {&PaintWork::FullBodyPaint, &PaintWork::HoodPaint, &PaintWork::RoofPaint, &PaintWork::RimPaint,
                                  &PaintWork::CalliperPaint};
    const char* names[5] = {"FullBodyPaint", "HoodPaint", "RoofPaint", "RimPaint", "CalliperPaint"};
    for (int i = 0; i < 5; ++i) {
        auto op = ops[i];
        Btn(list.buttons, names[i], labels[i], [paint, op, backObj] {
            // The way back to the menu is taken away while a part is being worked on, so the shop
            // is left through the part's own Back, which brings this button up again. The part
            // layer is not shown here; the workshop receives it through `other`.
            backObj->SetActive(false);
            (paint->*op)();
        });
    }
    Checkout c = MakeCheckout(part, "InstallPaint", [paint] { paint->InstallPaint(0); }, "Back", [paint, backObj] {
        paint->Back();
        backObj->SetActive(true);
    });
    Wire(paint, d, c.cost, {d.confirmation, part});
    paint->playerSelection = k.sel;
    paint->Camera = k.camera;
    paint->CameraAngles = views;
    paint->CameraInitPos = k.home;
    paint->Paint = screen;
    // The list slides off the left edge while a part is painted.
    paint->BgPos = Marker(k.s, k.markers, "PaintBgPos", {-420, 0});
    paint->BgBackPos = Marker(k.s, k.markers, "PaintBgBackPos", {0, 0});
    // One entry for each of the five parts, all the same marker, so the picker rests at the right
    // whichever part is painted.
    paint->ColorPickerAngles.assign(5, k.pickerRight);
    paint->PriceFullBody = k.defs.paint.body;
    paint->PriceHood = k.defs.paint.hood;
    paint->PriceRoof = k.defs.paint.roof;
    paint->PriceRim = k.defs.paint.rim;
    paint->PriceCaliper = k.defs.paint.caliper;
    paint->BackBtn = backObj;
}

void BuildMetal(const ShopKit& k, MetalWork* metal, GameObject* screen) {
    PartList list = MakePartList(screen, "Menu");
    GameObject* part = ui::Layer(screen, "Part");
    part->SetActive(false);
    Dialogs d = MakeDialogs(screen, [metal] { metal->Yes(); }, [metal] { metal->No(); });
    Title(list.layer, "Title", Strings::Get("workshop.metallic"));
    GameObject* backObj = ListBack(list.layer, "BackBtnObj", k.Leave(screen));
    Carousel strip = MakeCarousel(part, "LayOut", 8, {120, 84}, 160, 90, {"ArrowDown", "ArrowUp"},
                                  {Strings::Get("workshop.previous"), Strings::Get("workshop.next")}, [metal] { metal->ArrowDown(); },
                                  [metal] { metal->ArrowUp(); }, {200, 54});
    // Thumbnails of the shown car's finishes, refreshed on every opening.
    auto thumbs = [sel = k.sel, s = strip.strip, metal] {
        GameObject* model = WorkshopFlow::ShownModel(sel, "MetalPlatnig");
        auto* w = model ? model->GetComponentInChildren<WheelsWork>(true) : nullptr;
        for (int t = 0; t < 8; ++t)
            SetThumb(s, t, w && t < static_cast<int>(w->MetalTextures.size()) ? w->MetalTextures[static_cast<size_t>(t)].get() : nullptr,
                     metal->startClr);
    };
    const std::string labels[3] = {Strings::Get("workshop.body"), Strings::Get("workshop.hood"), Strings::Get("workshop.roof")};
    void (MetalWork::*ops[3])() = {&MetalWork::FullBodyMetal, &MetalWork::HoodMetal, &MetalWork::RoofMetal};
    const char* names[3] = {"FullBodyMetal", "HoodMetal", "RoofMetal"};
    for (int i = 0; i < 3; ++i) {
        auto op = ops[i];
        Btn(list.buttons, names[i], labels[i], [metal, op, backObj, thumbs] {
            backObj->SetActive(false);
            // The thumbnails are refreshed before the workshop's method runs, so the strip already
            // holds this car's finishes when the part opens.
            thumbs();
            (metal->*op)();
        });
    }
    Checkout c = MakeCheckout(part, "Install", [metal] { metal->Install(); }, "BackBtn", [metal, backObj] {
        metal->BackBtn();
        backObj->SetActive(true);
    });
    Wire(metal, d, c.cost, {d.confirmation, part});
    metal->playerSelection = k.sel;
    metal->LayOut = strip.strip;
    metal->MetalPlatnig = screen;
    metal->BgPos = Marker(k.s, k.markers, "MetalBgPos", {-420, 0});
    metal->BgBackPos = Marker(k.s, k.markers, "MetalBgBackPos", {0, 0});
    metal->CostBtn = c.tag;
    metal->ApplyBtn = c.apply;
    metal->MetalFullBodyPrice = k.defs.metal.body;
    metal->MetalHoodPrice = k.defs.metal.hood;
    metal->MetalRoofPrice = k.defs.metal.roof;
    metal->BackBtnObj = backObj;
}

void BuildVinyl(const ShopKit& k, VinylScreenWork* vinyl, GameObject* screen, GameObject* view) {
    PartList list = MakePartList(screen, "Menu");
    // This title belongs to the screen and stays put, while the heading made below belongs to the
    // list layer.
    ui::Place(ui::Label(screen, "Title", Strings::Get("workshop.vinyl"), Look().title.Sized({400, 60}))->gameObject(), ui::Pin::Top, {0, 30});
    GameObject* part = ui::Layer(screen, "Part");
    part->SetActive(false);
    Dialogs d = MakeDialogs(screen, [vinyl] { vinyl->Yes(); }, [vinyl] { vinyl->No(); });
    Title(list.layer, "Heading", Strings::Get("workshop.decals"));
    GameObject* backObj = ListBack(list.layer, "BackBtnObj", k.Leave(screen));
    Carousel strip = MakeCarousel(part, "SimpleLayout", 8, {160, 84}, 160, 90, {"ArrowDown", "ArrowUp"},
                                  {Strings::Get("workshop.previous"), Strings::Get("workshop.next")}, [vinyl] { vinyl->ArrowDown(); },
                                  [vinyl] { vinyl->ArrowUp(); }, {200, 54});
    // The category is the index of the button pressed, so the three lists must keep the order of
    // the buttons: plain, colourful, camouflage. The list pointers point into the model's
    // component and are used only within this call. If there is no component, the chosen list is
    // null and all eight slots are cleared.
    auto thumbs = [sel = k.sel, s = strip.strip](int category) {
        GameObject* model = WorkshopFlow::ShownModel(sel, "VinylScreen");
        auto* v = model ? model->GetComponentInChildren<VinylWork>(true) : nullptr;
        const std::vector<std::shared_ptr<Texture>>* lists[3] = {nullptr, nullptr, nullptr};
        if (v) lists[0] = &v->CarVinyls.Simple, lists[1] = &v->CarVinyls.Colorful, lists[2] = &v->CarVinyls.Camaflog;
        const auto* l = lists[category];
        for (int t = 0; t < 8; ++t) SetThumb(s, t, l && t < static_cast<int>(l->size()) ? (*l)[static_cast<size_t>(t)].get() : nullptr);
    };
    const std::string labels[3] = {Strings::Get("workshop.plain"), Strings::Get("workshop.colourful"), Strings::Get("workshop.camouflage")};
    void (VinylScreenWork::*ops[3])() = {&VinylScreenWork::PlainVinyl, &VinylScreenWork::ClrfulVinyl, &VinylScreenWork::Camaflog};
    const char* names[3] = {"PlainVinyl", "ClrfulVinyl", "Camaflog"};
    for (int i = 0; i < 3; ++i) {
        auto op = ops[i];
        Btn(list.buttons, names[i], labels[i], [vinyl, op, backObj, part, thumbs, i] {
            backObj->SetActive(false);
            // Here the builder shows the part layer itself, before the workshop's method runs, and
            // the part's Back hides it again after the workshop's own handler.
            part->SetActive(true);
            thumbs(i);
            (vinyl->*op)();
        });
    }
    Checkout c = MakeCheckout(part, "Install", [vinyl] { vinyl->Install(); }, "BackBtn", [vinyl, backObj, part] {
        vinyl->BackBtn();
        part->SetActive(false);
        backObj->SetActive(true);
    });
    Wire(vinyl, d, c.cost, {d.confirmation, part});
    vinyl->VinylScreen = screen;
    vinyl->Cameraa = k.camera;
    vinyl->cameraPos = view;
    vinyl->InitCameraPos = k.home;
    vinyl->playerSelection = k.sel;
    vinyl->BgTo = Marker(k.s, k.markers, "VinylBgTo", {-420, 0});
    vinyl->BgFrom = Marker(k.s, k.markers, "VinylBgFrom", {0, 0});
    vinyl->ArrowUpp = strip.up;
    vinyl->ArrowDownn = strip.down;
    vinyl->SimpleLayout = strip.strip;
    vinyl->ColorPickerPos = k.pickerLeft;
    vinyl->StartClr = k.defs.vinylStart;
    vinyl->CostBtn = c.tag;
    vinyl->ApplyBtn = c.apply;
    vinyl->VinylSimplePrice = k.defs.vinyl.plain;
    vinyl->VinylClrPrice = k.defs.vinyl.colorful;
    vinyl->CamaflogPrice = k.defs.vinyl.camouflage;
    vinyl->BackBtnObj = backObj;
}

void BuildUnderglow(const ShopKit& k, LEDWork* led, GameObject* screen, GameObject* view) {
    Title(screen, "Title", Strings::Get("workshop.underglow"));
    auto back = k.Leave(screen);
    // There is no list of parts in this shop, so the controls sit directly on the screen and Back
    // leaves the shop at once. The workshop's handler runs first, while the screen is still
    // showing, and only then does the menu return.
    Checkout c = MakeCheckout(screen, "Install", [led] { led->Install(); }, "BackBtn", [led, back] {
        led->BackBtn();
        back();
    });
    // Made last: drawn over the shop's own controls.
    Dialogs d = MakeDialogs(screen, [led] { led->Yes(); }, [led] { led->No(); });
    Wire(led, d, c.cost, {d.confirmation, c.tag, c.apply});
    led->playerSelection = k.sel;
    led->Cameraa = k.camera;
    led->cameraPos = view;
    led->InitCameraPos = k.home;
    led->ColorPickerPos = k.pickerRight;
    led->StartClr = k.defs.underglowStart;
    led->CostBtn = c.tag;
    led->ApplyBtn = c.apply;
    led->LEDPrice = k.defs.underglow;
    led->LEDScreen = screen;
    led->customizeScreen = k.menu;
}

void BuildTint(const ShopKit& k, WindowTint* tint, GameObject* screen, GameObject* view) {
    Title(screen, "Title", Strings::Get("workshop.window_tint"));
    // The range begins at 0.05, so the slider cannot be brought down to zero.
    Slider* slider = CaptionedSlider(screen, "slide", "StrengthLabel", Strings::Get("workshop.tint_strength"), -190, 0.05f, 1.0f);
    // The value passed in is dropped, because the workshop gets the slider itself as `slide`
    // below. That field has to be set before the slider can first move.
    slider->onValueChanged.AddListener([tint](float) { tint->SliderVal(); });
    auto back = k.Leave(screen);
    Checkout c = MakeCheckout(screen, "Install", [tint] { tint->Install(0); }, "Back", [tint, back] {
        tint->Back();
        back();
    });
    Dialogs d = MakeDialogs(screen, [tint] { tint->Yes(); }, [tint] { tint->No(); });
    Wire(tint, d, c.cost, {d.confirmation, c.tag});
    tint->PlayerSelection = k.sel;
    tint->Camera = k.camera;
    tint->CameraAngle = view;
    tint->CameraInitPos = k.home;
    tint->ColorPickerAngle = k.pickerRight;
    tint->slide = slider;
    tint->WindowTintPrice = k.defs.tint;
    tint->windowTintScreen = screen;
    tint->customizeScreen = k.menu;
}

// Returns what opens the shop: the thumbnails of the shown car's rims first.
std::function<void()> BuildWheels(const ShopKit& k, WheelChanges* wheels, GameObject* screen) {
    Title(screen, "Title", Strings::Get("workshop.wheels"));
    // Two carousels, the rims and the sizes, side by side at the right.
    constexpr float kSizes = 160, kRims = 380;
    const ui::LabelStyle heading = Look().label.Sized({200, 40}).Font(28, true);
    ui::Place(ui::Label(screen, "ModelLabel", Strings::Get("workshop.rim"), heading)->gameObject(), ui::Pin::Right, {kRims - 100, 250});
    ui::Place(ui::Label(screen, "SizeLabel", Strings::Get("workshop.size"), heading)->gameObject(), ui::Pin::Right, {kSizes - 100, 250});
    Carousel models = MakeCarousel(screen, "SimpleLayoutWheelModel", 4, {110, 84}, kRims, 90, {"DownModel", "UpModel"},
                                   {Strings::Get("workshop.previous"), Strings::Get("workshop.next")}, [wheels] { wheels->DownModel(); },
                                   [wheels] { wheels->UpModel(); }, {190, 54});
    Carousel sizes = MakeCarousel(screen, "SimpleLayoutWheelSize", 4, {110, 84}, kSizes, 90, {"DownSize", "UpSize"},
                                  {Strings::Get("workshop.smaller"), Strings::Get("workshop.larger")}, [wheels] { wheels->DownSize(); },
                                  [wheels] { wheels->UpSize(); }, {190, 54});
    const char* sizeNames[4] = {"17\"", "18\"", "19\"", "20\""};
    for (int t = 0; t < 4; ++t) {
        // No picture behind a size: its number, white, on the thumbnail's own colour.
        if (auto* pic = sizes.strip->GetChild(t)->Find("Picture")->GetComponent<Image>()) pic->color = kThumbBack;
        // Added after the picture, so the number is drawn over it. Being inside the thumbnail, it
        // is faded by StripWindow together with the images.
        ui::Label(sizes.strip->GetChild(t), "Size", sizeNames[t], Look().label.Sized({100, 60}).Font(30, true));
    }
    // The rim pictures come from the first entry of the car's wheels alone. Slots beyond its
    // variations, or all four when there is no model or no wheels, are cleared.
    auto thumbs = [sel = k.sel, m = models.strip] {
        GameObject* model = WorkshopFlow::ShownModel(sel, "WheelScreen");
        auto* w = model ? model->GetComponentInChildren<WheelsWork>(true) : nullptr;
        for (int t = 0; t < 4; ++t) {
            Texture* tex = nullptr;
            if (w && !w->wheels.empty() && t < static_cast<int>(w->wheels[0].Wheelvariations.size()))
                tex = w->wheels[0].Wheelvariations[static_cast<size_t>(t)].wheelTex.get();
            SetThumb(m, t, tex);
        }
    };
    auto back = k.Leave(screen);
    Checkout c = MakeCheckout(screen, "Install", [wheels] { wheels->Install(); }, "BackBtn", [wheels, back] {
        wheels->BackBtn();
        back();
    });
    Dialogs d = MakeDialogs(screen, [wheels] { wheels->Yes(); }, [wheels] { wheels->No(); });
    Wire(wheels, d, c.cost, {d.confirmation, c.tag});
    wheels->playerSelection = k.sel;
    wheels->SimpleLayoutWheelModel = models.strip;
    wheels->SimpleLayoutWheelSize = sizes.strip;
    wheels->ModelUp = models.up;
    wheels->ModelDown = models.down;
    wheels->SizeUp = sizes.up;
    wheels->SizeDown = sizes.down;
    wheels->WheelPrice = k.defs.wheels;
    wheels->WheelScreen = screen;
    wheels->customizeScreen = k.menu;
    // The strips start at the counters' first values.
    models.strip->transform().SetLocalPosition({0, kStep * wheels->CountWheelModel, 0});
    sizes.strip->transform().SetLocalPosition({0, kStep * wheels->CountWheelSize, 0});
    // At the first rim there is no previous one to go to.
    if (wheels->CountWheelModel == 0) models.down->SetActive(false);
    // Run by the menu button once the screen is showing: pictures first, then the workshop's own
    // opening step.
    return [wheels, thumbs] {
        thumbs();
        wheels->RimSet();
    };
}

void BuildStance(const ShopKit& k, TuningWork* tuning, GameObject* screen) {
    Title(screen, "Title", Strings::Get("workshop.stance"));
    // The limits of both sliders come from the definitions. The sliders stand at 120 and 0 and
    // their captions 40 higher, at 160 and 40, so the two pairs stay clear of each other.
    Slider* camber = CaptionedSlider(screen, "chamber", "chamberLabel", Strings::Get("workshop.camber"), 120, k.defs.camberMin, k.defs.camberMax);
    Slider* travel = CaptionedSlider(screen, "suspension", "suspensionLabel", Strings::Get("workshop.ride_height"), 0, k.defs.suspensionMin, k.defs.suspensionMax);
    camber->onValueChanged.AddListener([tuning](float) { tuning->ChamberValChange(); });
    travel->onValueChanged.AddListener([tuning](float) { tuning->SuspensionValChange(); });
    auto back = k.Leave(screen);
    Checkout c = MakeCheckout(screen, "Install", [tuning] { tuning->Install(); }, "BackBtn", [tuning, back] {
        tuning->BackBtn();
        back();
    });
    // Made after the sliders and the checkout, which sit directly on the screen, so that the
    // question covers them.
    Dialogs d = MakeDialogs(screen, [tuning] { tuning->Yes(); }, [tuning] { tuning->No(); });
    Wire(tuning, d, c.cost, {d.confirmation, c.tag, c.apply});
    tuning->chamber = camber;
    tuning->suspension = travel;
    tuning->playerSelection = k.sel;
    tuning->TuningPrice = k.defs.stance;
    tuning->TuningScreen = screen;
    tuning->customizeScreen = k.menu;
    tuning->CostBtn = c.tag;
    tuning->ApplyBtn = c.apply;
}

}  // namespace

void BuildWorkshopPanels(Scene& s, const WorkshopSceneRefs& refs, const WorkshopDefs& defs) {
    Varn_PlayerSelection* sel = refs.selection;
    // The camera is not among the requirements. Without one the shops are still built, but the
    // home marker and the single views stay null and the list of paint views stays empty.
    if (!sel || !refs.canvas || !refs.customizeScreen || !refs.customizePanel) {
        Log::Error("BuildWorkshopPanels: the garage controller, its canvas or the customise menu is missing");
        return;
    }
    GameObject* host = sel->gameObject();
    GameObject* root = refs.canvas;
    GameObject* camera = refs.camera;

    // Where the camera flies: close-ups around the turntable, and home.
    Vector3 origin(0);
    // Views are centred on where the first car stands, whichever car is on show later. Without a
    // first car they are laid out around the world's origin.
    if (!sel->Players.empty() && sel->Players[0].PlayerObject) origin = sel->Players[0].PlayerObject->transform().position();
    GameObject* home = nullptr;
    std::vector<GameObject*> paintViews;
    GameObject *glassView = nullptr, *vinylView = nullptr, *ledView = nullptr;
    if (camera) {
        // Copies the camera's local place under the same parent, so the same numbers mean the same
        // spot. It has to be taken now, before a shop moves the camera.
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

    // The colour picker rests beside the car at the right or the left,
    // clear of a 4:3 screen's edges.
    GameObject* markers = s.CreateObject("Markers", root);
    // Filled in by position, and several neighbouring fields are plain GameObject pointers:
    // swapping two of them, such as the right and left picker markers, would compile without
    // complaint. Keep this order in step with the struct.
    ShopKit kit{s, sel, root, camera, home, refs.customizeScreen, markers, Marker(s, markers, "ColorPickerRight", {360, 40}),
                Marker(s, markers, "ColorPickerLeft", {-360, 40}), defs};

    // One colour picker for the shops that use one, drawn before their
    // panels so that a shop's confirmation covers it.
    GameObject* pickerObj = ui::Box(root, "ColorPicker", {340, 300});
    pickerObj->AddComponent<ColorPicker>();
    pickerObj->SetActive(false);

    GameObject* paintScreen = Screen(root, "Paint");
    BuildPaint(kit, paint, paintScreen, paintViews);
    GameObject* metalScreen = Screen(root, "MetalPlatnig");
    BuildMetal(kit, metal, metalScreen);
    GameObject* vinylScreen = Screen(root, "VinylScreen");
    BuildVinyl(kit, vinyl, vinylScreen, vinylView);
    GameObject* ledScreen = Screen(root, "LEDScreen");
    BuildUnderglow(kit, led, ledScreen, ledView);
    GameObject* tintScreen = Screen(root, "windowTintScreen");
    BuildTint(kit, tint, tintScreen, glassView);
    GameObject* wheelScreen = Screen(root, "WheelScreen");
    std::function<void()> openWheels = BuildWheels(kit, wheels, wheelScreen);
    GameObject* tuningScreen = Screen(root, "TuningScreen");
    BuildStance(kit, tuning, tuningScreen);

    // The menu's row of workshops, in this order (wheels first made, as its
    // opener came with its shop).
    GameObject* menu = refs.customizeScreen;
    // Makes a menu button's action: menu off, screen on, then the shop's own opening step if it
    // has one. The step runs last so that it finds its screen active. Paint, metallic and vinyl
    // pass none, as their work begins when a part or category is picked from the list.
    auto opener = [menu](GameObject* screen, std::function<void()> open) {
        return [menu, screen, open] {
            menu->SetActive(false);
            screen->SetActive(true);
            if (open) open();
        };
    };
    GameObject* row = refs.customizePanel;
    ui::Stack* shops = ui::Row(row, ui::StackStyle{}.Spaced(8));
    const ui::ButtonStyle look = Look().rounded.Sized({146, 70}).Font(24);
    // Made on the panel itself and put into the row by the loop below, so making it first does not
    // decide its place.
    GameObject* rimSet = ui::Button(row, "RimSet", Strings::Get("workshop.wheels"), look, opener(wheelScreen, openWheels))->gameObject();
    struct Opener {
        const char* name;
        std::string label;
        GameObject* screen;
        std::function<void()> open;
    } openers[] = {
        {"PaintBtn", Strings::Get("workshop.paint"), paintScreen, nullptr},
        {"MetalBtn", Strings::Get("workshop.metallic"), metalScreen, nullptr},
        {"VinylBtn", Strings::Get("workshop.vinyl"), vinylScreen, nullptr},
        {"LEDBtn", Strings::Get("workshop.underglow"), ledScreen, [led] { led->LEDBtn(); }},
        {"Window", Strings::Get("workshop.tint"), tintScreen, [tint] { tint->Window(); }},
        {"TuningStance", Strings::Get("workshop.stance"), tuningScreen, [tuning] { tuning->TuningStance(); }},
    };
    for (size_t i = 0; i < std::size(openers); ++i) {
        // Index 5 is the stance entry, so wheels go in just before it. Inserting an opener ahead
        // of stance means raising this number, and with five openers or fewer the wheels button
        // would not be added to the row at all.
        if (i == 5) shops->Add(rimSet);  // wheels between tint and stance
        ui::Button(shops, openers[i].name, openers[i].label, look, opener(openers[i].screen, openers[i].open));
    }

    // Paint, vinyl, underglow and tint share the one picker object; metallic, wheels and stance
    // are given none. The field has the same name as the component type but holds the game object.
    for (auto* w : {paint}) w->ColorPicker = pickerObj;
    vinyl->ColorPicker = pickerObj;
    led->ColorPicker = pickerObj;
    tint->ColorPicker = pickerObj;
}
