/*
 * Steps scene objects through whole frames and compares the hook calls their components receive
 * with expected lists. Recorder components append to the shared `calls` vector, the fixture
 * empties it before each test, and the fixture's driver moves time on by one frame per Step.
 * Comparing whole lists checks order and absence as well as presence, so several tests clear the
 * list once their setup frames are over. Other tests look at the object tree itself: lookup,
 * counting, reparenting and weak handles. The last one ends a child process while an object is
 * still alive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/core/Event.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/testing/Driver.h"

namespace {

using Kit::SceneObject;

// Shared by all recorders and by the Listener further down, so one list shows the order of calls
// across components.
std::vector<std::string> calls;

// Writes every hook it receives as "name:Hook".
class Recorder : public Kit::Component {
public:
    // With `updates` false the per-frame hooks stay silent, so a test can step frames and still
    // compare a short list. Start is recorded either way.
    explicit Recorder(std::string name, bool updates = true) : name_(std::move(name)), updates_(updates) {}
    const std::string& Label() const { return name_; }

protected:
    void OnCreate() override { calls.push_back(name_ + ":Create"); }
    void OnEnable() override { calls.push_back(name_ + ":Enable"); }
    void OnStart() override { calls.push_back(name_ + ":Start"); }
    void Update() override {
        if (updates_) calls.push_back(name_ + ":Update");
    }
    void LateUpdate() override {
        if (updates_) calls.push_back(name_ + ":Late");
    }
    void OnDisable() override { calls.push_back(name_ + ":Disable"); }
    void OnDestroy() override { calls.push_back(name_ + ":Destroy"); }

private:
    std::string name_;
    bool updates_;
};

// Has no hooks, for lookup tests where only the identity of the component matters.
class Plain : public Kit::Component {};

class SceneObjectTest : public testing::Test {
protected:
    // The driver member is constructed before SetUp runs, so anything recorded up to that point is
    // dropped too.
    void SetUp() override { calls.clear(); }
    Kit::Testing::Driver driver;
};

TEST_F(SceneObjectTest, HooksRunInLifecycleOrder) {
    SceneObject& object = SceneObject::Create("a");
    object.AddComponent<Recorder>("r");
    // Create and Enable have run by the time AddComponent returns. Start has not, because it waits
    // for the object's first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Create", "r:Enable"}));
    driver.Step();
    driver.Step();
    // Frame one adds Start, Update, Late and frame two adds Update, Late: Start runs once, ahead
    // of the first Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Create", "r:Enable", "r:Start", "r:Update", "r:Late",
                                               "r:Update", "r:Late"}));
    calls.clear();
    object.Destroy();
    driver.Step();
    // Destroy only marks the object. The frame that follows still updates it, and the disable and
    // destroy hooks come after that update.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Update", "r:Late", "r:Disable", "r:Destroy"}));
}

TEST_F(SceneObjectTest, ComponentOnInactiveObjectIsCreatedOnlyWhenActivated) {
    SceneObject& parent = SceneObject::Create("parent");
    // Switched off before the child exists, so the child is never active in the hierarchy although
    // its own flag stays true.
    parent.SetActive(false);
    SceneObject& child = SceneObject::Create("child", &parent);
    child.AddComponent<Recorder>("r", false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    driver.Step();
    EXPECT_TRUE(calls.empty());
    parent.SetActive(true);
    // No frame is stepped after SetActive, so the hooks must run inside that call.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Create", "r:Enable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    // Create happens once in a component's life, while Enable and Disable repeat. Start is missing
    // because no frame has run while the object was active.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Create", "r:Enable", "r:Disable", "r:Enable"}));
}

TEST_F(SceneObjectTest, DisabledComponentGetsNoUpdateButIsCreated) {
    SceneObject& object = SceneObject::Create("a");
    auto& recorder = object.AddComponent<Recorder>("r");
    // Disabled before its first frame, so Start is put off rather than lost.
    recorder.SetEnabled(false);
    driver.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Create", "r:Enable", "r:Disable"}));
    calls.clear();
    recorder.SetEnabled(true);
    driver.Step();
    // The delayed Start arrives in the first frame after enabling, between Enable and the first
    // Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Enable", "r:Start", "r:Update", "r:Late"}));
}

TEST_F(SceneObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& child = SceneObject::Create("child", &root);
    child.AddComponent<Recorder>("c", false);
    // Plain references would dangle once the objects are gone. A weak handle turns false instead,
    // which is what the test can ask about safely.
    Kit::Weak<SceneObject> weakRoot(&root), weakChild(&child);
    // Lets Create, Enable and Start happen now, so that clearing the list leaves only what
    // destruction adds.
    driver.Step();
    calls.clear();

    // Marked mid-frame: still there for the rest of the frame, gone after it.
    bool seenAfterMark = false;
    auto sub = Kit::FrameHooks::At(Kit::FrameStage::LateUpdate).Subscribe([&] {
        // The subscription is still in place after root has gone, so a further frame would
        // otherwise call through an empty handle.
        if (!weakRoot) return;
        weakRoot->Destroy();
        // Right after the mark both root and child still count, which makes 2.
        seenAfterMark = weakChild && SceneObject::Count() == 2;
    });
    driver.Step();
    EXPECT_TRUE(seenAfterMark);
    EXPECT_FALSE(weakRoot);
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(SceneObject::Count(), 0u);
    // Only root was marked, yet the child's component gets both hooks: destruction takes the whole
    // subtree.
    EXPECT_EQ(calls, (std::vector<std::string>{"c:Disable", "c:Destroy"}));
}

TEST_F(SceneObjectTest, DestroyedComponentLeavesItsObjectAtTheEndOfTheFrame) {
    SceneObject& object = SceneObject::Create("a");
    auto& first = object.AddComponent<Recorder>("first", false);
    object.AddComponent<Recorder>("second", false);
    driver.Step();
    calls.clear();
    Kit::Weak<Recorder> weak(&first);
    first.Destroy();
    EXPECT_TRUE(weak);
    // A marked component is skipped by lookup at once, even though the weak handle shows that it
    // lives until the end of the frame.
    EXPECT_EQ(object.GetComponent<Recorder>()->Label(), "second");
    driver.Step();
    EXPECT_FALSE(weak);
    EXPECT_EQ(object.ComponentCount(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:Disable", "first:Destroy"}));
}

TEST_F(SceneObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Kit::Component {
        void Update() override {
            // The flag limits this to one spawn. Without it each frame would add another recorder
            // and lengthen the list.
            if (!spawned) Owner().AddComponent<Recorder>("late");
            spawned = true;
        }
        bool spawned = false;
    };
    SceneObject& object = SceneObject::Create("a");
    object.AddComponent<Spawner>();
    driver.Step();
    // Create and Enable run inside AddComponent, but the new component does not join the frame in
    // progress: it gets no Start, Update or LateUpdate yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"late:Create", "late:Enable"}));
    driver.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"late:Create", "late:Enable", "late:Start", "late:Update",
                                               "late:Late"}));
}

TEST_F(SceneObjectTest, UpdateThatThrowsIsLoggedAndOthersStillRun) {
    struct Thrower : Kit::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Must exist before the step, since the error line is written while the frame runs.
    Kit::LogCapture log;
    SceneObject& object = SceneObject::Create("a");
    object.AddComponent<Thrower>();
    object.AddComponent<Recorder>("r");
    driver.Step();
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "boom"));
    // Looks for a single entry, because what matters is that r was updated, not which hooks
    // surround it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "r:Update"), calls.end());
}

TEST_F(SceneObjectTest, FindDescendantIncludesInactiveAndCountsWholeSubtree) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& a = SceneObject::Create("a", &root);
    SceneObject& b = SceneObject::Create("b", &a);
    SceneObject::Create("c", &b);
    SceneObject& twin = SceneObject::Create("b", &root);
    // Also makes b and c inactive in the hierarchy, though their own flags are untouched.
    a.SetActive(false);
    EXPECT_EQ(root.FindDescendant("b"), &b);  // depth first: under a, before the later sibling
    EXPECT_EQ(root.FindDescendant("c")->Parent(), &b);
    // The search starts below the object, so root does not find itself. The next check shows that
    // names are case-sensitive.
    EXPECT_EQ(root.FindDescendant("root"), nullptr);
    EXPECT_EQ(root.FindDescendant("B"), nullptr);
    // The four are a, b, c and the twin; root is not counted.
    EXPECT_EQ(root.DescendantCount(), 4u);
    EXPECT_EQ(SceneObject::Find("b"), &twin);  // Find skips inactive objects
}

TEST_F(SceneObjectTest, GetFindOrAddAndFindFirstComponent) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& hidden = SceneObject::Create("hidden", &root);
    hidden.SetActive(false);
    hidden.AddComponent<Plain>();
    EXPECT_EQ(root.GetComponent<Plain>(), nullptr);
    EXPECT_EQ(SceneObject::FindFirstComponent<Plain>(), nullptr);
    // Passing true includes inactive objects, and hidden holds the only Plain at this point.
    EXPECT_EQ(SceneObject::FindFirstComponent<Plain>(true), hidden.GetComponent<Plain>());
    Plain& added = root.FindOrAddComponent<Plain>();
    // The second call returns the component the first one added, so the count stays at 1.
    EXPECT_EQ(&root.FindOrAddComponent<Plain>(), &added);
    EXPECT_EQ(root.ComponentCount(), 1u);
    EXPECT_EQ(SceneObject::FindFirstComponent<Plain>(), &added);
    // Lookup through a component searches the object that owns it, so it can find itself.
    EXPECT_EQ(added.GetComponent<Plain>(), &added);
}

TEST_F(SceneObjectTest, ReparentingUnderItsOwnChildIsRefused) {
    SceneObject& root = SceneObject::Create("root");
    SceneObject& child = SceneObject::Create("child", &root);
    EXPECT_THROW(root.SetParent(&child), std::invalid_argument);
    EXPECT_THROW(root.SetParent(&root), std::invalid_argument);
    child.SetParent(nullptr);
    // Gives 2 only if no object from an earlier test is left in the world.
    EXPECT_EQ(SceneObject::Roots().size(), 2u);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(SceneObjectTest, ReparentingUnderInactiveParentDisablesComponents) {
    SceneObject& off = SceneObject::Create("off");
    off.SetActive(false);
    SceneObject& object = SceneObject::Create("object");
    object.AddComponent<Recorder>("r", false);
    object.SetParent(&off);
    // No frame is stepped, so Disable must run inside SetParent.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Create", "r:Enable", "r:Disable"}));
}

TEST_F(SceneObjectTest, SubscriptionHeldByComponentEndsWithIt) {
    // The listener keeps a reference to this event, so the object has to be gone before the test
    // returns. The Destroy and Step below ensure that.
    Kit::Event<int> event;
    struct Listener : Kit::Component {
        explicit Listener(Kit::Event<int>& e) : source(e) {}
        void OnEnable() override {
            sub = source.Subscribe([](int v) { calls.push_back("got" + std::to_string(v)); });
        }
        // Without the reset the subscription would outlive the disabled state, and the value 2
        // would be recorded.
        void OnDisable() override { sub.Reset(); }
        Kit::Event<int>& source;
        Kit::Subscription sub;
    };
    SceneObject& object = SceneObject::Create("a");
    object.AddComponent<Listener>(event);
    event.Raise(1);
    object.SetActive(false);
    event.Raise(2);
    object.SetActive(true);
    event.Raise(3);
    object.Destroy();
    driver.Step();
    event.Raise(4);
    // 2 is raised while the object is inactive and 4 after it is destroyed, so neither appears.
    EXPECT_EQ(calls, (std::vector<std::string>{"got1", "got3"}));
    EXPECT_FALSE(event.HasSubscribers());
}

// A registry first used after the world exists, so static destruction ends it before the world.
bool lateRegistryGone = false;
// The flag is a plain bool with static storage and no destructor, so it can still be read after
// the registry is gone.
struct LateRegistry {
    ~LateRegistry() { lateRegistryGone = true; }
};
// Built on the first call, so the first Unregisters decides its place in static destruction, which
// runs in reverse order of construction.
LateRegistry& TheLateRegistry() {
    static LateRegistry registry;
    return registry;
}

TEST(SceneObjectExitTest, AProgramMayExitWithObjectsAlive) {
    // The component unregisters from the late registry when it goes; at exit that must not be
    // after the registry is gone.
    struct Unregisters : Kit::Component {
        Unregisters() { TheLateRegistry(); }
        ~Unregisters() override {
            // Ends the process at once with a status of its own, so a wrong order fails the
            // exit-code check.
            if (lateRegistryGone) std::_Exit(3);
        }
    };
    // The statement runs in a child process, so exiting does not end the test run. std::exit is
    // needed because it runs static destructors. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            SceneObject::Create("alive at exit").AddComponent<Unregisters>();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
