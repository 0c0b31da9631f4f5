/*
 * Drives objects and components through activation, reparenting and destruction, and checks the
 * exact order of their hooks. Recorder components append strings to the shared g_log; a test
 * builds a scene through Load, steps it with Frames and compares the whole log, which catches
 * extra or misordered hooks as well as absent ones. Awake and OnEnable are due by the time Load
 * returns, while Start and Update need a frame. Clearing g_log between phases limits the next
 * comparison to the hooks of the latest step. Other tests use the same setup for component
 * searches, path lookups and the state an OnEnable hook sees.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {
// One list for all recorders, so hooks of different objects appear in the order they ran.
std::vector<std::string> g_log;

// Records every hook as "name:Hook".
class Recorder : public Component {
public:
    std::string id;
    void Awake() override { g_log.push_back(id + ":Awake"); }
    void OnEnable() override { g_log.push_back(id + ":OnEnable"); }
    void Start() override { g_log.push_back(id + ":Start"); }
    void Update() override { g_log.push_back(id + ":Update"); }
    void OnDisable() override { g_log.push_back(id + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ":OnDestroy"); }
};

Recorder* Rec(GameObject* o, const std::string& id) {
    auto* r = o->AddComponent<Recorder>();
    // The id arrives after AddComponent has returned, so a hook run inside that call would log an
    // empty name. The expected "A:Awake" relies on Awake coming later than this line.
    r->id = id;
    return r;
}

class ActivationTest : public EngineTest {
protected:
    // g_log outlives a test, so entries of an earlier one must go before the next scene is built.
    void SetUp() override { g_log.clear(); }
};
}  // namespace

TEST_F(ActivationTest, AwakeOnceBeforeEnableStartOnceBeforeUpdate) {
    Recorder* r = nullptr;
    Load([&](Scene& s) { r = Rec(s.CreateObject("A"), "A"); });
    // No frame has run yet: loading alone gives Awake and OnEnable.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Awake", "A:OnEnable"}));
    Frames(2);
    // Start shares the first frame with the first Update and is not repeated in the second.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:Update"}));
    g_log.clear();
    r->gameObject()->SetActive(false);
    r->gameObject()->SetActive(true);
    // The toggle ran both hooks without a frame. Neither Awake nor Start comes again, so this
    // frame adds just one Update.
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:OnDisable", "A:OnEnable", "A:Update"}));
}

TEST_F(ActivationTest, ObjectsUnderInactiveParentWakeOnlyWhenTheParentShows) {
    GameObject *parent = nullptr, *child = nullptr;
    Load([&](Scene& s) {
        parent = s.CreateObject("P");
        child = s.CreateObject("C", parent);
        Rec(parent, "P");
        Rec(child, "C");
        // Hidden before the build function returns. The empty log below shows that hooks wait for
        // the end of the build and then skip inactive objects.
        parent->SetActive(false);
    });
    EXPECT_TRUE(g_log.empty());
    // activeSelf is the object's own flag and is untouched by the parent; activeInHierarchy also
    // depends on the ancestors.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    // A child's own flag changing under an inactive parent runs no hook.
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_TRUE(g_log.empty());

    parent->SetActive(true);  // parents before children
    // P gets both of its hooks before C gets its first, so a child's Awake can rely on its parent
    // being enabled.
    EXPECT_EQ(g_log, (std::vector<std::string>{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"P:OnDisable", "C:OnDisable"}));
}

TEST_F(ActivationTest, DisabledComponentAwakesButDoesNotEnable) {
    Recorder* r = nullptr;
    Load([&](Scene& s) {
        r = Rec(s.CreateObject("A"), "A");
        // The object stays active and only the component is off. Awake depends on the object
        // alone; OnEnable, Start and Update need the component on too.
        r->SetEnabled(false);
    });
    Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Awake"}));
    r->SetEnabled(true);
    Frames(1);
    // The log was not cleared, so the single Awake at its head shows that enabling late does not
    // wake the component again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Awake", "A:OnEnable", "A:Start", "A:Update"}));
}

TEST_F(ActivationTest, ReparentingUnderInactiveParentDisables) {
    GameObject *hidden = nullptr, *obj = nullptr;
    Load([&](Scene& s) {
        hidden = s.CreateObject("Hidden");
        hidden->SetActive(false);
        obj = s.CreateObject("Obj");
        Rec(obj, "O");
    });
    g_log.clear();
    // Obj's own flag does not change; moving under a hidden parent is enough. OnDisable runs
    // inside this call, as no frame is stepped afterwards.
    obj->SetParent(hidden);
    EXPECT_FALSE(obj->activeInHierarchy());
    EXPECT_EQ(g_log, (std::vector<std::string>{"O:OnDisable"}));
}

TEST_F(ActivationTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    GameObject *a = nullptr, *b = nullptr;
    Scene* scene = nullptr;
    Load([&](Scene& s) {
        scene = &s;
        a = s.CreateObject("A");
        b = s.CreateObject("B", a);
        Rec(a, "A");
        Rec(b, "B");
    });
    Frames(1);
    g_log.clear();
    GameObject::Destroy(a);
    EXPECT_NE(scene->FindPath("A/B"), nullptr);  // still there until the frame ends
    Frames(1);
    EXPECT_EQ(scene->FindPath("A"), nullptr);
    EXPECT_EQ(scene->objectCount(), 0);
    // Both objects still update in their last frame. Teardown then goes in two passes: the whole
    // subtree is disabled before the first OnDestroy runs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Update", "B:Update", "A:OnDisable", "B:OnDisable", "A:OnDestroy", "B:OnDestroy"}));
}

TEST_F(ActivationTest, ComponentsInChildrenInHierarchyOrder) {
    GameObject* root = nullptr;
    Load([&](Scene& s) {
        root = s.CreateObject("R");
        auto* a = s.CreateObject("A", root);
        auto* a1 = s.CreateObject("A1", a);
        auto* b = s.CreateObject("B", root);
        Rec(root, "R");
        Rec(a, "A");
        Rec(a1, "A1");
        Rec(b, "B");
        // Hides A1 as well, whose own flag stays true. The default search must leave out both, so
        // it has to judge by activeInHierarchy.
        a->SetActive(false);
    });
    auto ids = [](const std::vector<Recorder*>& v) {
        std::vector<std::string> out;
        for (auto* r : v) out.push_back(r->id);
        return out;
    };
    EXPECT_EQ(ids(root->GetComponentsInChildren<Recorder>()), (std::vector<std::string>{"R", "B"}));
    // Passing true includes inactive objects. The order is depth first: A1 follows its parent A
    // and comes before the sibling B.
    EXPECT_EQ(ids(root->GetComponentsInChildren<Recorder>(true)), (std::vector<std::string>{"R", "A", "A1", "B"}));
    EXPECT_EQ(root->GetComponentInChildren<Recorder>()->id, "R");
    // The upward search starts at the object itself, so A1 finds its own recorder rather than A's,
    // even while inactive.
    EXPECT_EQ(root->Find("A/A1")->GetComponentInParent<Recorder>()->id, "A1");
}

TEST_F(ActivationTest, SceneLookups) {
    Scene& s = Load([](Scene& sc) {
        auto* canvas = sc.CreateObject("Canvas");
        auto* panel = sc.CreateObject("MainPanel", canvas);
        sc.CreateObject("PlayBtn", panel)->tag = "UI";
        auto* other = sc.CreateObject("Other");
        sc.CreateObject("PlayBtn", other)->SetActive(false);
        // Two dialogs of one name: the hidden one first, the one that is up later.
        for (const char* holder : {"Shop", "Garage"}) {
            auto* dialog = sc.CreateObject("ConfirmationScreen", sc.CreateObject(holder));
            sc.CreateObject("Yes", dialog);
            // Leaves the first dialog hidden and the second shown, so that picking by creation
            // order and picking by activity give different answers.
            dialog->SetActive(std::string(holder) == "Garage");
        }
    });
    EXPECT_EQ(s.FindPath("Canvas/MainPanel/PlayBtn")->Path(), "Canvas/MainPanel/PlayBtn");
    EXPECT_EQ(s.FindPath("**/PlayBtn")->Path(), "Canvas/MainPanel/PlayBtn");
    EXPECT_EQ(s.FindPath("**/Other/PlayBtn")->Path(), "Other/PlayBtn");  // inactive, but paths see everything
    EXPECT_EQ(s.FindPath("**/ConfirmationScreen/Yes")->Path(), "Garage/ConfirmationScreen/Yes");  // the active one
    s.FindPath("Garage/ConfirmationScreen")->SetActive(false);
    EXPECT_EQ(s.FindPath("**/ConfirmationScreen/Yes")->Path(), "Shop/ConfirmationScreen/Yes");  // none is: the first
    EXPECT_EQ(s.FindPath("Canvas/Nope"), nullptr);
    EXPECT_EQ(s.FindWithTag("UI")->name, "PlayBtn");
    // Find takes a bare name and searches at any depth; the parent tells which of the two PlayBtn
    // objects was returned.
    EXPECT_EQ(s.Find("PlayBtn")->parent()->name, "MainPanel");
}

TEST_F(ActivationTest, DestroyingOneComponentLeavesTheObject) {
    Recorder* r = nullptr;
    GameObject* o = nullptr;
    Load([&](Scene& s) {
        o = s.CreateObject("A");
        r = Rec(o, "A");
        // A second recorder on the same object, to show that removing one component leaves its
        // neighbour running.
        Rec(o, "A2");
    });
    Frames(1);
    g_log.clear();
    Component::Destroy(r);
    Frames(1);
    // Still updates in the frame it was destroyed in, like a destroyed object.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Update", "A2:Update", "A:OnDisable", "A:OnDestroy"}));
    ASSERT_EQ(o->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(o->GetComponent<Recorder>()->id, "A2");
}

namespace {
// Counts its active children when enabled, as a route counting its markers does.
class ChildCounter : public Component {
public:
    // -1 means OnEnable has not run, which differs from a count of zero.
    int seen = -1;
    void OnEnable() override {
        seen = 0;
        for (auto* c : gameObject()->children()) seen += c->activeInHierarchy() ? 1 : 0;
    }
};
}  // namespace

TEST_F(ActivationTest, AnOnEnableSeesItsChildrenAlreadyActive) {
    GameObject* route = nullptr;
    ChildCounter* counter = nullptr;
    Load([&](Scene& s) {
        route = s.CreateObject("Route");
        counter = route->AddComponent<ChildCounter>();
        s.CreateObject("M1", route);
        s.CreateObject("M2", route)->SetActive(false);
        s.CreateObject("M3", route);
        // Holds back OnEnable during the load, so the counter first runs when the route is shown
        // below.
        route->SetActive(false);
    });
    route->SetActive(true);
    // M1 and M3 count and M2 is off by its own flag, giving 2. If the children became active only
    // after their parent's hook, the count would be 0.
    EXPECT_EQ(counter->seen, 2);
}
