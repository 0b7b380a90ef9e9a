// The component lifecycle, destruction and scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {
// Where the probes write. It is null outside a LifecycleTest, so callbacks that come while the
// world is torn down after TearDown are dropped.
std::vector<std::string>* gCalls = nullptr;
void Record(std::string call) {
  if (gCalls) gCalls->push_back(std::move(call));
}

// Records each lifecycle callback as "name.Callback", so a test can compare one flat list and see
// the order across several objects.
class Probe : public Component {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  int updates = 0;

 protected:
  void Awake() override { Record(name + ".Awake"); }
  void OnEnable() override { Record(name + ".OnEnable"); }
  void Start() override { Record(name + ".Start"); }
  void Update() override {
    ++updates;
    Record(name + ".Update");
  }
  void OnDisable() override { Record(name + ".OnDisable"); }
  void OnDestroy() override { Record(name + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> calls;
  World world;
};

// Awake and OnEnable come as a pair for each component. Every Start comes before the first Update,
// so an Update can rely on the Start of its neighbours.
TEST_F(LifecycleTest, EveryCreationThenEveryStartThenUpdates) {
  world.CreateObject("a")->AddComponent<Probe>("a");
  world.CreateObject("b")->AddComponent<Probe>("b");
  world.Frame(1 / 60.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                             "a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectIsNotCreatedUntilActivated) {
  // An inactive parent holds back even Awake in its child, although the child's own flag stays
  // true. Activating the parent then brings the whole sequence, once.
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = world.CreateObject("child", &parent->transform());
  auto* p = child->AddComponent<Probe>("c");
  world.Frame(1 / 60.f);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  world.Frame(1 / 60.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
  parent->SetActive(false);
  world.Frame(1 / 60.f);
  // Still the one update from before: the frame after deactivation added none.
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(calls.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  // Adds its probe in the first Update only; the null check keeps later frames from adding more.
  struct Spawner : Component {
    void Update() override {
      if (!spawned) spawned = gameObject().AddComponent<Probe>("late");
    }
    Probe* spawned = nullptr;
  };
  auto* s = world.CreateObject("s")->AddComponent<Spawner>();
  world.Frame(1 / 60.f);
  EXPECT_EQ(s->spawned->updates, 0);
  world.Frame(1 / 60.f);
  EXPECT_EQ(s->spawned->updates, 1);
}

TEST_F(LifecycleTest, DestroyWaitsForEndOfFrameDestroyImmediateDoesNot) {
  GameObject* a = world.CreateObject("a");
  a->AddComponent<Probe>("a");
  GameObject* child = world.CreateObject("child", &a->transform());
  // A Ref turns false once its object is gone, which a raw pointer could not show.
  Ref<GameObject> childRef(child);
  world.Frame(1 / 60.f);
  calls.clear();
  // This only marks the object. It and its child stay in memory until the end of the frame, so
  // reading through the raw pointer is still valid below.
  world.Destroy(a);
  EXPECT_TRUE(childRef);
  EXPECT_TRUE(a->isDestroyed());
  // Update and EndFrame are called separately here, in place of Frame, to look at the state
  // between them.
  world.Update(1 / 60.f);
  EXPECT_TRUE(calls.empty());  // a destroyed object is not updated any more
  world.EndFrame();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));

  GameObject* b = world.CreateObject("b");
  Ref<GameObject> bRef(b);
  world.DestroyImmediate(b);
  EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, SceneChangeKeepsMarkedRoots) {
  GameObject* kept = world.CreateObject("kept");
  world.KeepAcrossScenes(kept);
  Ref<GameObject> gone(world.CreateObject("gone"));
  world.LoadScene([](World& w) { w.CreateObject("fresh"); });
  EXPECT_FALSE(gone);
  // The same pointer, so the marked root was carried over and not created again.
  EXPECT_EQ(world.Find("kept"), kept);
  EXPECT_NE(world.Find("fresh"), nullptr);
}

TEST_F(LifecycleTest, FindsComponentsByType) {
  GameObject* root = world.CreateObject("root");
  GameObject* hidden = world.CreateObject("hidden", &root->transform());
  hidden->SetActive(false);
  auto* p = hidden->AddComponent<Probe>("p");
  // Searches skip inactive objects unless the flag is passed. The search towards the parents
  // starts at the object itself and finds its own component without the flag.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
  EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Probe>(true), p);
  EXPECT_EQ(hidden->GetComponentInParent<Probe>(), p);
}

TEST_F(LifecycleTest, LayersAreNamed) {
  EXPECT_EQ(world.LayerIndex("Default"), 0);
  int dontDraw = world.LayerIndex("DontDraw");
  EXPECT_GT(dontDraw, 0);
  // The index of a name stays the same, so it can be stored in an object's layer.
  EXPECT_EQ(world.LayerIndex("DontDraw"), dontDraw);
  EXPECT_EQ(world.LayerName(dontDraw), "DontDraw");
}

}  // namespace
