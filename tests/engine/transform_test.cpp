// Transforms: world placement through a hierarchy, reparenting, sibling order, activity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

// Rotations go through sines and cosines in float, so placements are compared within this margin,
// in units and in degrees alike.
constexpr float kEps = 1e-4f;

// Copies the result first, so a call passed as actual runs once for both checks. Being a macro, it
// makes a failure point at the line of the test, and #actual adds the expression to the message.
#define EXPECT_VEC2_NEAR(actual, x_, y_)      \
  do {                                        \
    Vec2 v_ = (actual);                       \
    EXPECT_NEAR(v_.x, (x_), kEps) << #actual; \
    EXPECT_NEAR(v_.y, (y_), kEps) << #actual; \
  } while (0)

class TransformTest : public ::testing::Test {
 protected:
  // The object belongs to the world. The tests hold the returned reference across later Make and
  // SetParent calls, so a transform must keep its address when the hierarchy changes.
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return world.CreateObject(name, parent)->transform();
  }
  // Orders are compared as names rather than pointers, so a failed check prints something
  // readable.
  static std::vector<std::string> Names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (Transform* t : list) out.push_back(t->gameObject().name);
    return out;
  }
  std::vector<std::string> RootNames() const {
    std::vector<std::string> out;
    for (GameObject* o : world.roots()) out.push_back(o->name);
    return out;
  }

  // Each test gets a new fixture and so an empty world. The root order checks rely on that.
  World world;
};

TEST_F(TransformTest, ChildPlacementComposesItsParents) {
  Transform& parent = Make("parent");
  parent.SetLocalPosition({1, 2, 3});
  parent.SetLocalEulerAngles({0, 0, 90});
  parent.SetLocalScale({2, 3, 1});
  Transform& child = Make("child", &parent);
  child.SetLocalPosition({1, 1, 1});
  child.SetLocalEulerAngles({0, 0, 30});
  child.SetLocalScale({0.5f, 2, 1});

  // Scale, then rotate, then translate: (1, 1) -> (2, 3) -> (-3, 2) -> (-2, 4).
  Vec3 p = child.position();
  EXPECT_NEAR(p.x, -2, kEps);
  EXPECT_NEAR(p.y, 4, kEps);
  // The turn is about z, so z is just scaled and shifted: 1 * 1 + 3 = 4.
  EXPECT_NEAR(p.z, 4, kEps);
  EXPECT_NEAR(child.worldRotationZ(), 120, kEps);
  // The scales multiply per axis, 0.5 * 2 and 2 * 3, without regard to the 30 degree turn between
  // them. The true length of the child's x axis is about 1.146, as the next check shows, not 1.
  EXPECT_VEC2_NEAR(child.lossyScale(), 1, 6);
  // The child's x axis: scaled by 0.5, turned by 30 degrees, stretched by the parent's (2, 3),
  // turned by 90: (0.5, 0) -> (0.433, 0.25) -> (0.866, 0.75) -> (-0.75, 0.866).
  EXPECT_VEC2_NEAR(child.TransformPoint({1, 0}) - child.TransformPoint({0, 0}), -0.75f, 0.8660254f);
  // The parent's uneven scale skews the turned child, so the inverse has to undo each level in
  // turn. Undoing just the 120 degrees and the scale (1, 6) would miss the point.
  EXPECT_VEC2_NEAR(child.InverseTransformPoint(child.TransformPoint({0.3f, -0.7f})), 0.3f, -0.7f);

  // A grandchild with an identity local placement sits exactly on the child.
  Transform& grandchild = Make("grandchild", &child);
  EXPECT_VEC2_NEAR(grandchild.position().xy(), -2, 4);

  // Moving the parent moves every descendant.
  parent.SetLocalPosition({0, 0, 0});
  // Two levels up, the parent loses its offset: (-2, 4) - (1, 2) = (-3, 2). The grandchild was
  // read before the move, so a placement kept from that read must not come back.
  EXPECT_VEC2_NEAR(grandchild.position().xy(), -3, 2);
}

TEST_F(TransformTest, WorldSettersUnderATransformedParent) {
  Transform& parent = Make("parent");
  parent.SetLocalPosition({5, 0, 1});
  parent.SetLocalEulerAngles({0, 0, -90});
  parent.SetLocalScale({2, 2, 1});
  Transform& child = Make("child", &parent);

  // The local position comes from undoing the parent in reverse order: (5, -4) less (5, 0) is (0,
  // -4), turned back by 90 degrees it is (4, 0), halved it is (2, 0). For z it is 3 - 1 = 2.
  child.SetPosition({5, -4, 3});
  EXPECT_VEC2_NEAR(child.position().xy(), 5, -4);
  EXPECT_NEAR(child.position().z, 3, kEps);
  EXPECT_VEC2_NEAR(child.localPosition().xy(), 2, 0);
  EXPECT_NEAR(child.localPosition().z, 2, kEps);

  // The local angle is the world angle less the parent's: 45 - (-90) = 135.
  child.SetEulerAngles({0, 0, 45});
  EXPECT_NEAR(child.worldRotationZ(), 45, kEps);
  EXPECT_NEAR(child.localEulerAngles().z, 135, kEps);
}

// The scales are uniform on purpose: a parent with uneven scale could skew the child, and a local
// position, angle and scale cannot in general reproduce that.
TEST_F(TransformTest, SetParentKeepingTheWorldPlacement) {
  Transform& a = Make("a");
  a.SetLocalPosition({3, 4, 0});
  a.SetLocalEulerAngles({0, 0, 90});
  a.SetLocalScale({2, 2, 1});
  Transform& b = Make("b");
  b.SetLocalPosition({-1, 1, 0});
  b.SetLocalEulerAngles({0, 0, 30});
  b.SetLocalScale({3, 3, 1});

  Transform& child = Make("child", &a);
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalEulerAngles({0, 0, 10});
  Vec2 worldBefore = child.position().xy();
  // Subtracting the position leaves the direction and length of the child's x axis, here 2 units
  // at 100 degrees, so a wrong angle or scale shows up even when the position is right.
  Vec2 axisBefore = child.TransformPoint({1, 0}) - worldBefore;

  // The child stands at (3, 6), turned 90 + 10 = 100 degrees, with scale 2. Under b, that takes a
  // local angle of 70 and a local scale of 2/3.
  child.SetParent(&b, true);
  EXPECT_EQ(child.parent(), &b);
  EXPECT_VEC2_NEAR(child.position().xy(), worldBefore.x, worldBefore.y);
  EXPECT_NEAR(child.worldRotationZ(), 100, kEps);
  EXPECT_VEC2_NEAR(child.lossyScale(), 2, 2);
  Vec2 axisAfter = child.TransformPoint({1, 0}) - child.position().xy();
  EXPECT_VEC2_NEAR(axisAfter, axisBefore.x, axisBefore.y);

  child.SetParent(nullptr, true);  // back to the scene root, same place
  EXPECT_EQ(child.parent(), nullptr);
  // Without a parent, local and world placement are the same, so the local values must now equal
  // the world ones from before.
  EXPECT_VEC2_NEAR(child.localPosition().xy(), worldBefore.x, worldBefore.y);
  EXPECT_NEAR(child.localEulerAngles().z, 100, kEps);
  EXPECT_VEC2_NEAR(child.localScale().xy(), 2, 2);
}

TEST_F(TransformTest, SetParentKeepingTheLocalPlacement) {
  Transform& a = Make("a");
  a.SetLocalPosition({3, 4, 0});
  Transform& b = Make("b");
  b.SetLocalPosition({-10, 0, 0});
  b.SetLocalEulerAngles({0, 0, 90});
  Transform& child = Make("child", &a);
  child.SetLocalPosition({1, 0, 0});
  EXPECT_VEC2_NEAR(child.position().xy(), 4, 4);

  // The local values stay and the world placement follows the new parent: (1, 0) turned by 90 is
  // (0, 1), and adding (-10, 0) gives (-10, 1). The local position is compared exactly because
  // nothing should have recomputed it.
  child.SetParent(&b, false);
  EXPECT_EQ(child.localPosition(), (Vec3{1, 0, 0}));
  EXPECT_VEC2_NEAR(child.position().xy(), -10, 1);
  EXPECT_NEAR(child.worldRotationZ(), 90, kEps);
}

TEST_F(TransformTest, SetParentRefusesCycles) {
  Transform& a = Make("a");
  Transform& b = Make("b", &a);
  Transform& c = Make("c", &b);
  // Neither an object itself nor one of its descendants can become its parent. Such a loop would
  // cut the objects off from the roots and leave walks up the parents without an end. A refused
  // call leaves the old links in place.
  c.SetParent(&c);
  a.SetParent(&c);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.parent(), &b);
  EXPECT_TRUE(c.IsChildOf(&a));
  // An object counts as a child of itself here, which callers of IsChildOf have to allow for.
  EXPECT_TRUE(c.IsChildOf(&c));
  EXPECT_FALSE(a.IsChildOf(&c));
}

TEST_F(TransformTest, SiblingOrder) {
  Transform& parent = Make("parent");
  Make("a", &parent);
  Transform& b = Make("b", &parent);
  Transform& c = Make("c", &parent);
  Make("d", &parent);
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(c.GetSiblingIndex(), 2);

  c.SetSiblingIndex(0);
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"c", "a", "b", "d"}));
  b.SetAsLastSibling();
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"c", "a", "d", "b"}));
  // The index is the place after the move: b leaves the end, then goes in at 1 and pushes a and d
  // back.
  b.SetSiblingIndex(1);
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"c", "b", "a", "d"}));
  b.SetSiblingIndex(99);  // past the end: last
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"c", "a", "d", "b"}));
  b.SetSiblingIndex(-3);  // before the start: first
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"b", "c", "a", "d"}));
  EXPECT_EQ(parent.GetChild(2)->gameObject().name, "a");
  EXPECT_EQ(parent.childCount(), 4);

  // Reparenting puts the child last among its new siblings, also under the same parent.
  c.SetParent(&parent);
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"b", "a", "d", "c"}));
  Transform& other = Make("other");
  Make("x", &other);
  b.SetParent(&other);
  EXPECT_EQ(Names(other.children()), (std::vector<std::string>{"x", "b"}));
  EXPECT_EQ(Names(parent.children()), (std::vector<std::string>{"a", "d", "c"}));

  // Roots have a sibling order of their own.
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"parent", "other"}));
  other.SetAsFirstSibling();
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"other", "parent"}));
  // A former child joins the roots at the end, just as it would join a new parent's children.
  b.SetParent(nullptr);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"other", "parent", "b"}));
  EXPECT_EQ(b.GetSiblingIndex(), 2);
}

// Counts the enable and disable calls, so the test can tell a real change of activity from a flag
// that was merely set.
class ActivityProbe : public Component {
 public:
  int enables = 0, disables = 0;

 protected:
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

// An object is active in the hierarchy when its own flag and those of its ancestors are on. The
// hooks follow that combined state, not the object's own flag.
TEST_F(TransformTest, ActiveInHierarchyFollowsTheParents) {
  Transform& root = Make("root");
  Transform& mid = Make("mid", &root);
  Transform& leaf = Make("leaf", &mid);
  auto* probe = leaf.gameObject().AddComponent<ActivityProbe>();
  GameObject& rootObject = root.gameObject();
  GameObject& leafObject = leaf.gameObject();
  ASSERT_TRUE(leafObject.activeInHierarchy());

  rootObject.SetActive(false);
  EXPECT_TRUE(leafObject.activeSelf());
  EXPECT_FALSE(leafObject.activeInHierarchy());
  EXPECT_FALSE(mid.gameObject().activeInHierarchy());
  EXPECT_EQ(probe->disables, 1);

  // A change below an inactive parent changes nothing that runs.
  leafObject.SetActive(false);
  leafObject.SetActive(true);
  // Still 1, from when the component was added to an active object.
  EXPECT_EQ(probe->enables, 1);
  EXPECT_EQ(probe->disables, 1);

  rootObject.SetActive(true);
  EXPECT_TRUE(leafObject.activeInHierarchy());
  EXPECT_EQ(probe->enables, 2);

  // Moving under an inactive parent deactivates; moving out reactivates.
  Transform& off = Make("off");
  off.gameObject().SetActive(false);
  leaf.SetParent(&off);
  EXPECT_FALSE(leafObject.activeInHierarchy());
  EXPECT_EQ(probe->disables, 2);
  leaf.SetParent(&root);
  EXPECT_TRUE(leafObject.activeInHierarchy());
  EXPECT_EQ(probe->enables, 3);

  // An object inactive itself stays inactive under an active parent.
  leafObject.SetActive(false);
  // Both old and new parent are active, so the object's own flag alone keeps it off and no further
  // enable may be counted.
  leaf.SetParent(&mid);
  EXPECT_FALSE(leafObject.activeInHierarchy());
  EXPECT_EQ(probe->enables, 3);
}

TEST_F(TransformTest, WorldVersionChangesWithEveryMoveOfItselfOrAParent) {
  Transform& parent = Make("parent");
  Transform& child = Make("child", &parent);
  Transform& other = Make("other");
  std::vector<uint64_t> seen{child.worldVersion()};
  // Compares with the version read last and records the new one, so each check covers what
  // happened since the check before.
  auto changed = [&] {
    uint64_t v = child.worldVersion();
    bool fresh = v != seen.back();
    seen.push_back(v);
    return fresh;
  };

  child.SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(changed());
  parent.SetLocalPosition({0, 1, 0});
  EXPECT_TRUE(changed());
  // A second move of the parent before anyone reads the child's placement.
  parent.SetLocalEulerAngles({0, 0, 45});
  EXPECT_TRUE(changed());
  // The result is dropped. The read matters because the next move then meets a placement that has
  // just been read, where the move before it met an unread one.
  child.position();
  parent.SetLocalScale({2, 2, 1});
  EXPECT_TRUE(changed());
  child.SetParent(&other, false);
  EXPECT_TRUE(changed());
  child.position();
  // Reading a placement is not a move, so the version must hold still. Otherwise users of the
  // version would redo their work for nothing.
  EXPECT_FALSE(changed());
}

}  // namespace
