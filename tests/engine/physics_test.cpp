// 2D colliders and the point query: shapes, transforms, registration, order, lazy broad-phase
// updates, segment casts and template loading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_components.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Queries are made straight after changes, mostly without running a frame, so a test passes only
// if the physics service picks up pending changes by itself when asked.
class PhysicsTest : public ::testing::Test {
 protected:
  Physics2D& physics() { return world.Service<Physics2D>(); }
  std::vector<Collider2D*> At(Vec2 p) { return physics().OverlapPointAll(p); }
  // Looks for this one collider and ignores others at the point; tests that care about order or
  // extra hits compare the whole list from At.
  bool Hit(Vec2 p, const Collider2D* c) {
    auto hits = At(p);
    return std::find(hits.begin(), hits.end(), c) != hits.end();
  }
  GameObject* Make(const char* name, Transform* parent = nullptr) {
    return world.CreateObject(name, parent);
  }

  World world;
};

// Shapes at an identity transform.

struct ShapeCase {
  const char* what;
  // Adds the collider to the object it is given, so the table can be built before there is a
  // world.
  std::function<Collider2D*(GameObject&)> make;
  Vec2 point;
  // Expected both from the world query and from the collider's own test. A point exactly on the
  // edge counts as inside.
  bool inside;
};

// Like the builders below, returns the base pointer, which can be compared directly with what
// queries return. The offset is the centre of the circle in the object's own space.
Collider2D* Circle(GameObject& o, float radius, Vec2 offset = {}) {
  auto* c = o.AddComponent<CircleCollider2D>();
  c->SetRadius(radius);
  c->SetOffset(offset);
  return c;
}
// Size is the full width and height around the offset, not half extents.
Collider2D* Box(GameObject& o, Vec2 size, Vec2 offset = {}) {
  auto* c = o.AddComponent<BoxCollider2D>();
  c->SetSize(size);
  c->SetOffset(offset);
  return c;
}
// Size is the whole extent with the round ends included: {1, 3} upright has radius 0.5 and end
// centres at y -1 and 1, so it reaches y 1.5.
Collider2D* Capsule(GameObject& o, Vec2 size, CapsuleDirection2D direction) {
  auto* c = o.AddComponent<CapsuleCollider2D>();
  c->SetSize(size);
  c->SetDirection(direction);
  return c;
}
// Several paths make one shape; whether an inner path cuts a hole depends on its winding against
// the outer one.
Collider2D* Polygon(GameObject& o, std::vector<std::vector<Vec2>> paths, Vec2 offset = {}) {
  auto* c = o.AddComponent<PolygonCollider2D>();
  c->SetPaths(std::move(paths));
  c->SetOffset(offset);
  return c;
}
// Width is the full thickness, so the band reaches half of it to either side of the line and past
// its ends.
Collider2D* Polyline(GameObject& o, std::vector<Vec2> points, float width, Vec2 offset = {}) {
  auto* c = o.AddComponent<PolylineCollider2D>();
  c->SetPoints(std::move(points));
  c->SetWidth(width);
  c->SetOffset(offset);
  return c;
}

// A "U": two arms of x 0..1 and 2..3 rising from a base of y 0..1; the notch x 1..2, y 1..3.
const std::vector<Vec2> kU = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
// Outer square for the winding cases. Inside the inner square the windings add up: 1 - 1 = 0 with
// kInnerCw leaves a hole, 1 + 1 = 2 with kInnerCcw stays filled.
const std::vector<Vec2> kSquareCcw = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::vector<Vec2> kInnerCw = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
const std::vector<Vec2> kInnerCcw = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
// An L-shaped band: along the x axis to (2, 0), then up to (2, 2); width 1.
const std::vector<Vec2> kBand = {{0, 0}, {2, 0}, {2, 2}};

// The kBand cases with width 1 reach 0.5 from the line. At the corner (2, 0) the point (2.3, -0.3)
// is 0.42 away and inside, while (2.45, -0.45) is 0.64 away and outside, though a square join
// would hold it. The point (1, 1) lies on the line from the last point back to the first, so it
// would be hit if the band were closed.
const ShapeCase kShapeCases[] = {
    {"circle centre",
     [](GameObject& o) {
       return Circle(o, 1, {2, 0});
     },
     {2, 0},
     true},
    {"circle edge",
     [](GameObject& o) {
       // Distance from the centre (2, 0) is exactly the radius, so this pins the edge as inside.
       return Circle(o, 1, {2, 0});
     },
     {3, 0},
     true},
    {"circle just out",
     [](GameObject& o) {
       return Circle(o, 1, {2, 0});
     },
     {3.01f, 0},
     false},
    {"circle ignores origin",
     [](GameObject& o) {
       // The origin is 2 away from the offset centre; a circle that lost its offset would be hit
       // here.
       return Circle(o, 1, {2, 0});
     },
     {0, 0},
     false},
    {"zero circle at its centre", [](GameObject& o) { return Circle(o, 0); }, {0, 0}, true},
    {"box inside",
     [](GameObject& o) {
       // Size 2 x 1 around (1, 1) covers x 0..2 and y 0.5..1.5, which the next three cases probe
       // at a corner and just beyond two sides.
       return Box(o, {2, 1}, {1, 1});
     },
     {1.9f, 1.4f},
     true},
    {"box corner",
     [](GameObject& o) {
       return Box(o, {2, 1}, {1, 1});
     },
     {2, 1.5f},
     true},
    {"box right of",
     [](GameObject& o) {
       return Box(o, {2, 1}, {1, 1});
     },
     {2.01f, 1},
     false},
    {"box above",
     [](GameObject& o) {
       return Box(o, {2, 1}, {1, 1});
     },
     {1, 1.51f},
     false},
    {"vertical capsule centre",
     [](GameObject& o) {
       return Capsule(o, {1, 3}, CapsuleDirection2D::Vertical);
     },
     {0, 0},
     true},
    {"vertical capsule top",
     [](GameObject& o) {
       return Capsule(o, {1, 3}, CapsuleDirection2D::Vertical);
     },
     {0, 1.5f},
     true},
    {"vertical capsule side",
     [](GameObject& o) {
       return Capsule(o, {1, 3}, CapsuleDirection2D::Vertical);
     },
     {0.5f, 0},
     true},
    {"vertical capsule rounded corner",
     [](GameObject& o) {
       // The upper end centre is (0, 1), so the point is 0.45 off on both axes, 0.64 away against
       // a radius of 0.5. It lies inside the bounding box, so a box test alone would wrongly
       // accept it.
       return Capsule(o, {1, 3}, CapsuleDirection2D::Vertical);
     },
     {0.45f, 1.45f},
     false},
    {"vertical capsule below",
     [](GameObject& o) {
       return Capsule(o, {1, 3}, CapsuleDirection2D::Vertical);
     },
     {0, -1.51f},
     false},
    {"horizontal capsule end",
     [](GameObject& o) {
       return Capsule(o, {3, 1}, CapsuleDirection2D::Horizontal);
     },
     {1.5f, 0},
     true},
    {"horizontal capsule rounded corner",
     [](GameObject& o) {
       // The same corner check turned on its side, with the end centre at (1, 0).
       return Capsule(o, {3, 1}, CapsuleDirection2D::Horizontal);
     },
     {1.45f, 0.45f},
     false},
    {"horizontal capsule above",
     [](GameObject& o) {
       return Capsule(o, {3, 1}, CapsuleDirection2D::Horizontal);
     },
     {0, 0.51f},
     false},
    {"short vertical capsule is a circle",
     [](GameObject& o) {
       // Height 1 is less than width 2, so no straight part is left and the width sets the radius
       // to 1. The point at y 0.9 is inside although half the height is only 0.5.
       return Capsule(o, {2, 1}, CapsuleDirection2D::Vertical);
     },
     {0, 0.9f},
     true},
    {"concave arm", [](GameObject& o) { return Polygon(o, {kU}); }, {0.5f, 2}, true},
    {"concave base", [](GameObject& o) { return Polygon(o, {kU}); }, {1.5f, 0.5f}, true},
    {"concave notch", [](GameObject& o) { return Polygon(o, {kU}); }, {1.5f, 2}, false},
    {"concave notch wall", [](GameObject& o) { return Polygon(o, {kU}); }, {2, 2}, true},
    {"concave notch floor", [](GameObject& o) { return Polygon(o, {kU}); }, {1.5f, 1}, true},
    {"concave outer edge", [](GameObject& o) { return Polygon(o, {kU}); }, {3, 1.5f}, true},
    {"concave vertex", [](GameObject& o) { return Polygon(o, {kU}); }, {3, 3}, true},
    {"concave outside", [](GameObject& o) { return Polygon(o, {kU}); }, {3.01f, 1.5f}, false},
    {"concave above notch", [](GameObject& o) { return Polygon(o, {kU}); }, {1.5f, 3.5f}, false},
    {"polygon offset",
     [](GameObject& o) {
       // Taking the offset away gives (0.5, 2), in the left arm.
       return Polygon(o, {kU}, {10, 0});
     },
     {10.5f, 2},
     true},
    {"clockwise polygon",
     [](GameObject& o) {
       // A lone clockwise path winds -1 times around the point, which is not zero and so still
       // fills.
       return Polygon(o, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
     },
     {0.5f, 0.5f},
     true},
    {"hole wound opposite",
     [](GameObject& o) {
       // The point is inside both squares, and their opposite windings cancel to 0.
       return Polygon(o, {kSquareCcw, kInnerCw});
     },
     {2, 2},
     false},
    {"ring around a hole",
     [](GameObject& o) {
       // Left of the inner square, where only the outer path winds around the point.
       return Polygon(o, {kSquareCcw, kInnerCw});
     },
     {0.5f, 2},
     true},
    {"hole wound the same way fills (nonzero)",
     [](GameObject& o) {
       // Under an even-odd rule this would be a hole; with nonzero winding the sum is 2.
       return Polygon(o, {kSquareCcw, kInnerCcw});
     },
     {2, 2},
     true},
    {"band along a segment", [](GameObject& o) { return Polyline(o, kBand, 1); }, {1, 0.4f}, true},
    {"band edge", [](GameObject& o) { return Polyline(o, kBand, 1); }, {1, -0.5f}, true},
    {"band beside", [](GameObject& o) { return Polyline(o, kBand, 1); }, {1, 0.51f}, false},
    {"band round join", [](GameObject& o) { return Polyline(o, kBand, 1); }, {2.3f, -0.3f}, true},
    {"band join is not square",
     [](GameObject& o) { return Polyline(o, kBand, 1); },
     {2.45f, -0.45f},
     false},
    {"band round cap", [](GameObject& o) { return Polyline(o, kBand, 1); }, {-0.3f, 0.3f}, true},
    {"band cap is not square",
     [](GameObject& o) { return Polyline(o, kBand, 1); },
     {-0.45f, 0.45f},
     false},
    {"band end cap", [](GameObject& o) { return Polyline(o, kBand, 1); }, {2, 2.5f}, true},
    {"band is open, not closed",
     [](GameObject& o) { return Polyline(o, kBand, 1); },
     {1, 1},
     false},
    {"wider band", [](GameObject& o) { return Polyline(o, kBand, 3); }, {1, 1.4f}, true},
    {"band offset",
     [](GameObject& o) {
       // Less the offset this is (1, 0), on the centre line of the first segment.
       return Polyline(o, kBand, 1, {0, 5});
     },
     {1, 5},
     true},
    {"single point band is a disc",
     [](GameObject& o) {
       // Width 2 gives a disc of radius 1; the point is 0.7 off on both axes, 0.99 from the
       // centre.
       return Polyline(o, {{1, 1}}, 2);
     },
     {1.7f, 1.7f},
     true},
    {"empty band", [](GameObject& o) { return Polyline(o, {}, 2); }, {0, 0}, false},
};

TEST_F(PhysicsTest, EachShapeInsideOutsideAndEdge) {
  for (const ShapeCase& c : kShapeCases) {
    // A fresh world for each case, so an earlier shape cannot show up among the hits.
    World local;
    Collider2D* collider = c.make(*local.CreateObject("shape"));
    auto hits = local.Service<Physics2D>().OverlapPointAll(c.point);
    EXPECT_EQ(hits.size() == 1 && hits[0] == collider, c.inside) << c.what;
    // Asks the shape directly, past the broad phase: if only the check above fails, the fault is
    // in finding the candidate and not in the geometry.
    EXPECT_EQ(collider->OverlapPoint(c.point), c.inside) << c.what;
  }
}

// Transforms.

TEST_F(PhysicsTest, RotatedObjectTurnsItsShape) {
  GameObject* o = Make("bar");
  Collider2D* bar = Box(*o, {4, 1});
  o->transform().SetLocalEulerAngles({0, 0, 90});
  // Turned by 90 degrees, the 4 x 1 bar covers x -0.5..0.5 and y -2..2.
  EXPECT_TRUE(Hit({0, 1.9f}, bar));
  EXPECT_FALSE(Hit({1.9f, 0}, bar));
  // Sets the angle and does not add to it. Along the bar (1.3, 1.3) is 1.84 from the centre,
  // within its half length of 2; the mirrored point is as far out across the bar, where it reaches
  // only 0.5.
  o->transform().SetLocalEulerAngles({0, 0, 45});
  EXPECT_TRUE(Hit({1.3f, 1.3f}, bar));
  EXPECT_FALSE(Hit({1.3f, -1.3f}, bar));
}

TEST_F(PhysicsTest, NonUniformlyScaledParentStretchesChildShape) {
  GameObject* parent = Make("parent");
  parent->transform().SetLocalScale({2, 0.5f, 1});
  GameObject* child = Make("child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  Collider2D* circle = Circle(*child, 1);  // world: an ellipse at (2, 0), half axes 2 and 0.5
  EXPECT_TRUE(Hit({3.9f, 0}, circle));
  EXPECT_TRUE(Hit({2, 0.45f}, circle));
  EXPECT_FALSE(Hit({2, 0.6f}, circle));
  // Inside the ellipse's bounding box but not the ellipse: (1.5 / 2)² + (0.4 / 0.5)² is about 1.2,
  // more than 1.
  EXPECT_FALSE(Hit({0.5f, 0.4f}, circle));

  // The band's width scales with the object too.
  GameObject* bandObject = Make("band", &parent->transform());
  bandObject->transform().SetLocalPosition({0, 10, 0});  // world y 5
  // Half the width, 0.5, becomes 0.25 in y and 1 in x under the parent's scale. So the band covers
  // y 4.75..5.25, and its cap runs from the end at x 2 on to x 3.
  Collider2D* band = Polyline(*bandObject, {{0, 0}, {1, 0}}, 1);
  EXPECT_TRUE(Hit({1, 5.24f}, band));
  EXPECT_FALSE(Hit({1, 5.3f}, band));
  EXPECT_TRUE(Hit({2.9f, 5}, band));  // the round cap stretched along x
}

TEST_F(PhysicsTest, RotatedAndScaledHierarchyWithOffset) {
  GameObject* parent = Make("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = Make("child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});  // world (10, 2)
  // The offset goes through the parent's transform as well: (1, 0) is scaled to (2, 0), turned to
  // (0, 2) and added to the child's place. The box then covers x 9..11 and y 3..5.
  Collider2D* box = Box(*child, {1, 1}, {1, 0});   // centre world (10, 4), 2 x 2
  EXPECT_TRUE(Hit({10.9f, 4.9f}, box));
  // Where the centre would be if the offset were scaled but not turned.
  EXPECT_FALSE(Hit({12, 2}, box));
  EXPECT_TRUE(box->OverlapPoint({9.1f, 3.1f}));
}

TEST_F(PhysicsTest, ZeroScaleHasNoArea) {
  GameObject* o = Make("flat");
  Collider2D* circle = Circle(*o, 1);
  o->transform().SetLocalScale({0, 1, 1});
  // The point lies on the flattened shape, yet there is no hit: a zero scale cannot be undone to
  // bring the point into the object's space.
  EXPECT_FALSE(Hit({0, 0}, circle));
  EXPECT_FALSE(circle->OverlapPoint({0, 0}));
  o->transform().SetLocalScale({1, 1, 1});
  // The collapse must not be permanent; the circle is found again once the scale is back.
  EXPECT_TRUE(Hit({0, 0}, circle));
}

TEST_F(PhysicsTest, ColliderFollowsMovesAfterTheFirstQuery) {
  GameObject* o = Make("mover");
  Collider2D* circle = Circle(*o, 0.5f);
  // This query has to come first: it brings the broad phase up to date, so the moves that follow
  // test updating it and not building it.
  ASSERT_TRUE(Hit({0, 0}, circle));
  o->transform().SetLocalPosition({5, 0, 0});
  EXPECT_FALSE(Hit({0, 0}, circle));
  EXPECT_TRUE(Hit({5, 0}, circle));
  // Two moves between queries, the second far outside the first one's box.
  o->transform().SetLocalPosition({5, 5, 0});
  // Only the last place may count, and the circle must be gone from the one in between, which no
  // query ever saw.
  o->transform().SetLocalPosition({-20, 3, 0});
  EXPECT_FALSE(Hit({5, 5}, circle));
  EXPECT_TRUE(Hit({-20, 3}, circle));
  // A small move that stays inside the broad phase's margin still moves the shape.
  o->transform().SetLocalPosition({-20.05f, 3, 0});
  EXPECT_TRUE(Hit({-20.54f, 3}, circle));
  // 0.53 from the new centre and outside, but 0.48 from the old centre at x -20, so a shape left
  // at its old place would be hit.
  EXPECT_FALSE(Hit({-19.52f, 3}, circle));
}

TEST_F(PhysicsTest, ColliderFollowsItsParentsAndGrandparents) {
  GameObject* grand = Make("grand");
  GameObject* parent = Make("parent", &grand->transform());
  GameObject* child = Make("child", &parent->transform());
  Collider2D* circle = Circle(*child, 0.5f);
  // Here too a first query settles the broad phase, before any ancestor moves.
  ASSERT_TRUE(Hit({0, 0}, circle));
  grand->transform().SetLocalPosition({3, 0, 0});
  EXPECT_TRUE(Hit({3, 0}, circle));
  // Someone else reads the world placement between moves: later moves must still be seen.
  ASSERT_EQ(child->transform().position(), (Vec3{3, 0, 0}));
  parent->transform().SetLocalPosition({0, 4, 0});
  // The parent's local y 4 shrinks with the grandparent: the child ends at (3, 0.4) with radius
  // 0.05. The point (3, 4) checked next is where it would be without the scale.
  grand->transform().SetLocalScale({0.1f, 0.1f, 1});
  EXPECT_FALSE(Hit({3, 4}, circle));
  EXPECT_TRUE(Hit({3, 0.4f}, circle));
  EXPECT_FALSE(Hit({3, 0.46f}, circle));  // shrunk well inside its old broad-phase box
  // Reparenting moves it as well.
  GameObject* other = Make("other");
  other->transform().SetLocalPosition({-8, -8, 0});
  // With false the child keeps its local placement, so it lands on the new parent at full size.
  // Radius 0.5 reaches (-8.45, -8); the shrunk radius of 0.05 would not.
  child->transform().SetParent(&other->transform(), false);
  EXPECT_TRUE(Hit({-8.45f, -8}, circle));
  EXPECT_FALSE(Hit({3, 0.4f}, circle));
}

TEST_F(PhysicsTest, ShapeChangesAfterAQueryAreSeen) {
  GameObject* o = Make("shape");
  auto* circle = o->AddComponent<CircleCollider2D>();
  circle->SetRadius(1);
  // The miss matters: it makes the broad phase store the small circle, which then has to grow with
  // the radius.
  ASSERT_FALSE(Hit({3, 0}, circle));
  circle->SetRadius(4);
  EXPECT_TRUE(Hit({3, 0}, circle));
  // Radius 4 around x 10 covers x 6..14, so the old point drops out.
  circle->SetOffset({10, 0});
  EXPECT_FALSE(Hit({3, 0}, circle));
  EXPECT_TRUE(Hit({13, 0}, circle));

  auto* band = Make("band")->AddComponent<PolylineCollider2D>();
  band->SetWidth(1);
  // A band without points has no area anywhere, and this query sees it in that state. Points set
  // later must still bring it into the broad phase.
  EXPECT_FALSE(Hit({50, 50}, band));
  band->SetPoints({{50, 40}, {50, 60}});
  EXPECT_TRUE(Hit({50, 50}, band));
}

TEST_F(PhysicsTest, NegativeSizesAreRefusedWithAnErrorLine) {
  ScopedLogCapture log;
  auto* circle = Make("c")->AddComponent<CircleCollider2D>();
  circle->SetRadius(-2);
  // The refused value is stored as 0; the radius neither keeps its previous value nor turns
  // positive.
  EXPECT_EQ(circle->radius(), 0);
  EXPECT_TRUE(log->Contains("CircleCollider2D radius must not be negative"));
  auto* box = Make("b")->AddComponent<BoxCollider2D>();
  box->SetSize({-1, 2});
  // Each component is judged alone, so the valid height survives the refused width.
  EXPECT_EQ(box->size(), (Vec2{0, 2}));
  // On the edge of a box of the default width 1, so a hit would mean the refused size had left the
  // default in place.
  EXPECT_FALSE(Hit({0.5f, 0}, box));
}

// Registration.

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNotFound) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", &parent->transform());
  Collider2D* own = Circle(*parent, 1);
  Collider2D* childs = Circle(*child, 1);
  // Both circles cover the origin, and hits come in creation order: the parent's first.
  ASSERT_EQ(At({0, 0}), (std::vector<Collider2D*>{own, childs}));

  own->SetEnabled(false);
  EXPECT_EQ(At({0, 0}), (std::vector<Collider2D*>{childs}));
  own->SetEnabled(true);
  child->SetActive(false);
  EXPECT_EQ(At({0, 0}), (std::vector<Collider2D*>{own}));
  child->SetActive(true);
  parent->SetActive(false);
  // Deactivating the parent takes the child's collider out too, though the child itself is still
  // set active.
  EXPECT_TRUE(At({0, 0}).empty());
  // The count covers registered colliders, and inactive ones are not registered.
  EXPECT_EQ(physics().colliderCount(), 0u);

  // Moved while inactive: found at the new place once active again.
  parent->transform().SetLocalPosition({7, 0, 0});
  parent->SetActive(true);
  EXPECT_TRUE(At({0, 0}).empty());
  // Registered again after the child and the parent were each switched off, yet still in the order
  // of creation.
  EXPECT_EQ(At({7, 0}), (std::vector<Collider2D*>{own, childs}));

  // Added to an inactive object: found only after activation.
  GameObject* later = Make("later");
  later->SetActive(false);
  // The object is already inactive when the collider is added, so registration has to wait for
  // activation.
  Collider2D* late = Circle(*later, 1);
  EXPECT_FALSE(Hit({0, 0}, late));
  later->SetActive(true);
  EXPECT_TRUE(Hit({0, 0}, late));
}

TEST_F(PhysicsTest, DestroyedCollidersAreNotFoundEvenBeforeTheFrameEnds) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  GameObject* c = Make("c");
  Circle(*a, 1);
  Collider2D* cb = Circle(*b, 1);
  Circle(*c, 1);
  GameObject* d = Make("d", &c->transform());
  Circle(*d, 1);
  ASSERT_EQ(At({0, 0}).size(), 4u);

  // One whole object and one single component: both must vanish from queries at once, although
  // removal itself waits for the frame.
  world.Destroy(a);
  world.Destroy(cb);
  EXPECT_EQ(At({0, 0}).size(), 2u);
  world.Frame(1 / 60.f);
  // Asked again after the frame, when the destroyed ones are really gone; c and d must have come
  // through.
  EXPECT_EQ(At({0, 0}).size(), 2u);
  EXPECT_EQ(physics().colliderCount(), 2u);
  // Needs no frame: the object and its child have left the physics world when the call returns.
  world.DestroyImmediate(c);  // with its child
  EXPECT_TRUE(At({0, 0}).empty());
  EXPECT_EQ(physics().colliderCount(), 0u);
}

TEST_F(PhysicsTest, HitsComeInCreationOrderWithTagAndLayer) {
  std::vector<Collider2D*> made;
  for (int i = 0; i < 6; ++i) {
    GameObject* o = Make(("o" + std::to_string(i)).c_str());
    o->tag = i % 2 ? "HintDot" : "LevelHint";
    o->layer = world.LayerIndex(i % 2 ? "UI" : "Default");
    // Circles at 0 and 3, boxes otherwise, so that an order grouped by shape type would show up
    // below.
    made.push_back(i % 3 == 0 ? Circle(*o, 1) : Box(*o, {2, 2}));
  }
  // Re-enabling and moving change the broad phase but never the order.
  made[0]->SetEnabled(false);
  made[0]->SetEnabled(true);
  made[3]->gameObject().transform().SetLocalPosition({40, 0, 0});
  // Five, since number 3 is away at x 40. The query in between makes the broad phase take in that
  // move before the collider comes back.
  EXPECT_EQ(At({0, 0}).size(), 5u);
  made[3]->gameObject().transform().SetLocalPosition({0, 0, 0});
  made[1]->gameObject().SetActive(false);
  made[1]->gameObject().SetActive(true);

  auto hits = At({0.2f, 0.2f});
  EXPECT_EQ(hits, made);
  // A segment of no length acts as a point query, with the same hits in the same order.
  EXPECT_EQ(physics().LinecastAll({0.2f, 0.2f}, {0.2f, 0.2f}), made);
  EXPECT_EQ(hits[1]->gameObject().tag, "HintDot");
  EXPECT_EQ(world.LayerName(hits[1]->gameObject().layer), "UI");
  EXPECT_EQ(hits[2]->gameObject().tag, "LevelHint");
  EXPECT_EQ(world.LayerName(hits[2]->gameObject().layer), "Default");
}

TEST_F(PhysicsTest, ManyCollidersOnOneObject) {
  GameObject* o = Make("multi");
  Collider2D* left = Circle(*o, 1, {-3, 0});
  Collider2D* right = Circle(*o, 1, {3, 0});
  Collider2D* all = Box(*o, {10, 1});
  // The box spans x -5..5 and covers both circles, but the left circle is too far away to be hit.
  EXPECT_EQ(At({3, 0}), (std::vector<Collider2D*>{right, all}));
  o->transform().SetLocalPosition({0, 10, 0});
  // One move of the object carries its three colliders along, each with its own offset.
  EXPECT_EQ(At({-3, 10}), (std::vector<Collider2D*>{left, all}));
  left->SetEnabled(false);
  // Colliders are registered one by one, so switching one off leaves its neighbours on the same
  // object in place.
  EXPECT_EQ(At({-3, 10}), (std::vector<Collider2D*>{all}));
}

// Segment casts.

TEST_F(PhysicsTest, LinecastFindsWhatTheSegmentTouches) {
  // The shapes stand 10 apart along the x axis and are created from left to right, which fixes the
  // expected order of the long cast.
  Collider2D* circle = Circle(*Make("circle"), 1, {0, 0});
  Collider2D* box = Box(*Make("box"), {2, 2}, {10, 0});
  Collider2D* u = Polygon(*Make("u"), {kU}, {20, 0});
  Collider2D* band = Polyline(*Make("band"), {{30, -5}, {30, 5}}, 0.2f);
  struct Cast {
    Vec2 from, to;
    std::vector<Collider2D*> hits;
  };
  // The box covers x 9..11 and y -1..1, so its cast runs exactly along the left edge and still
  // counts as touching. The cast past the corner is at y 1.075 when it reaches x 9, just above the
  // top. The notch spans x 21..22 and y 1..3.
  const Cast casts[] = {
      {{-5, 0.5f}, {5, 0.5f}, {circle}},  // through the circle, both ends outside
      {{-5, 1.01f}, {5, 1.01f}, {}},      // just past its top
      {{9, -5}, {9, 5}, {box}},           // crossing the box, no end inside
      {{8.5f, 1.2f}, {9.1f, 1.05f}, {}},  // cutting past the corner
      {{21.5f, 2}, {21.5f, 2.9f}, {}},    // inside the notch
      {{21.2f, 2}, {21.8f, 2}, {}},       // across the notch, short of its walls
      {{20.5f, 2}, {22.5f, 2}, {u}},      // arm to arm over the notch
      {{21.5f, 2.5f}, {21.5f, -5}, {u}},  // out of the notch through the base
      {{25, 0}, {35, 0}, {band}},         // across the thin band
      {{-5, 0}, {35, 0.5f}, {circle, box, u, band}},
  };
  for (const Cast& c : casts) {
    EXPECT_EQ(physics().LinecastAll(c.from, c.to), c.hits)
        << "(" << c.from.x << ", " << c.from.y << ") -> (" << c.to.x << ", " << c.to.y << ")";
    // Direction must not matter, not even to the order: the last cast reversed meets the band
    // first, yet the circle still leads the list.
    EXPECT_EQ(physics().LinecastAll(c.to, c.from), c.hits) << "reversed";
  }
}

// The broad phase against a plain test of every collider, through moves, toggles, additions and
// removals of a scene of mixed shapes.
TEST_F(PhysicsTest, QueriesAgreeWithTestingEveryCollider) {
  // A fixed seed, so a failing round comes back with the same scene when the test is run again.
  std::mt19937 rng(1234);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  std::vector<GameObject*> groups;
  for (int i = 0; i < 5; ++i) groups.push_back(Make("group"));
  std::vector<Collider2D*> all;

  auto addCollider = [&] {
    std::uniform_int_distribution<int> pick(0, 5);
    // 0..4 choose a group and 5 means no parent, so some colliders move with a group and some
    // stand alone.
    int parent = pick(rng);
    GameObject* o = Make("c", parent < 5 ? &groups[parent]->transform() : nullptr);
    o->transform().SetLocalPosition({uniform(-5, 5), uniform(-5, 5), 0});
    o->transform().SetLocalEulerAngles({0, 0, uniform(0, 360)});
    o->transform().SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), 1});
    Vec2 a{uniform(-1, 1), uniform(-1, 1)}, b{uniform(-1, 1), uniform(-1, 1)};
    // 0 and 5 both give a circle, which makes circles about twice as common as any other shape.
    switch (pick(rng) % 5) {
      case 0:
        all.push_back(Circle(*o, uniform(0.05f, 0.6f), a));
        break;
      case 1:
        all.push_back(Box(*o, {uniform(0.1f, 1), uniform(0.1f, 1)}, a));
        break;
      case 2:
        all.push_back(
            Capsule(*o, {uniform(0.1f, 1), uniform(0.1f, 1)},
                    rng() % 2 ? CapsuleDirection2D::Vertical : CapsuleDirection2D::Horizontal));
        break;
      case 3:
        all.push_back(Polygon(*o, {kU}, a));
        break;
      default:
        all.push_back(Polyline(*o, {a, b, {b.x + 0.5f, a.y}}, uniform(0.05f, 0.4f)));
        break;
    }
  };
  for (int i = 0; i < 300; ++i) addCollider();

  for (int round = 0; round < 30; ++round) {
    // Change the scene a little.
    for (int i = 0; i < 10; ++i) {
      Collider2D* c = all[rng() % all.size()];
      // An object destroyed earlier in this round stays in the list until the clean-up below, and
      // must not be changed again.
      if (c->isDestroyed()) continue;
      switch (rng() % 4) {
        case 0:
          c->gameObject().transform().SetLocalPosition({uniform(-5, 5), uniform(-5, 5), 0});
          break;
        case 1:
          c->SetEnabled(!c->enabled());
          break;
        case 2:
          // Flips the object's own flag; under an inactive group the collider stays out of the
          // results either way.
          c->gameObject().SetActive(!c->gameObject().activeSelf());
          break;
        default:
          world.Destroy(&c->gameObject());
          break;
      }
    }
    GameObject* group = groups[rng() % groups.size()];
    // Moving, turning or hiding a group affects its children without touching them, so their
    // broad-phase entries have to follow the ancestor.
    group->transform().SetLocalPosition({uniform(-2, 2), uniform(-2, 2), 0});
    group->transform().SetLocalEulerAngles({0, 0, uniform(0, 360)});
    if (round % 3 == 0) group->SetActive(!group->activeSelf());
    for (int i = 0; i < 5; ++i) addCollider();
    // Only odd rounds run a frame. In even rounds the queries meet objects that are destroyed but
    // not yet removed.
    if (round % 2) world.Frame(1 / 60.f);  // destroyed objects leave for good
    // Forget what the world removed or is removing, so the plain test never touches freed ones.
    auto live = world.FindObjectsOfType<Collider2D>(true);
    // Inactive and disabled colliders have to stay in the list, since a later round may switch
    // them back on and they would then be missing from the expected hits. Erasing keeps the order
    // of the rest.
    std::erase_if(
        all, [&](Collider2D* c) { return std::find(live.begin(), live.end(), c) == live.end(); });

    for (int q = 0; q < 100; ++q) {
      Vec2 p{uniform(-9, 9), uniform(-9, 9)};
      std::vector<Collider2D*> expected;
      // The list is in creation order, so the expected hits are too, and the comparison below
      // checks order as well as membership.
      for (Collider2D* c : all)
        if (c->isActiveAndEnabled() && c->OverlapPoint(p)) expected.push_back(c);
      // Stops at the first difference; the round and the point tell where to look.
      ASSERT_EQ(At(p), expected) << "round " << round << " at " << p.x << ", " << p.y;
    }
  }
}

// Templates.

class PhysicsTemplateTest : public PhysicsTest {
 protected:
  // The process id in the folder name keeps test processes running at the same time apart. The
  // asset root and the component types must both be set before a template is instantiated, as
  // templates are found by name under the root and name their components by type.
  void SetUp() override {
    root = fs::temp_directory_path() / ("physics_test_" + std::to_string(getpid()));
    fs::create_directories(root);
    world.Service<Assets>().SetRoot(root);
    RegisterPhysicsComponents(world.Service<Templates>().registry());
  }
  void TearDown() override { fs::remove_all(root); }

  // Wraps the component list in a minimal template, writes it to a file and loads it by name. The
  // stream is a temporary that closes at the end of its statement, so the file is complete before
  // it is read.
  GameObject* Instantiate(const std::string& components, const std::string& name = "T") {
    std::ofstream(root / (name + ".json"))
        << R"({"format": 1, "root": {"name": "shape", "components": [)" << components << "]}}";
    return world.Service<Templates>().Instantiate(name);
  }

  fs::path root;
};

TEST_F(PhysicsTemplateTest, LoadsEveryColliderWithItsFields) {
  GameObject* o = Instantiate(R"(
    {"type": "CircleCollider2D", "radius": 2, "offset": [10, 0], "isTrigger": true},
    {"type": "BoxCollider2D", "size": [4, 2], "offset": [20, 0]},
    {"type": "CapsuleCollider2D", "size": [4, 1], "direction": "horizontal", "offset": [30, 0]},
    {"type": "PolygonCollider2D", "paths": [[[0, 0], [3, 0], [3, 3], [2, 3], [2, 1], [1, 1], [1, 3], [0, 3]]],
     "offset": [40, 0]},
    {"type": "PolylineCollider2D", "points": [[0, 0], [0, 10]], "width": 2, "offset": [50, 0]},
    {"type": "CircleCollider2D", "enabled": false})");
  ASSERT_NE(o, nullptr);
  // Two circles are on the object; this gets the first in file order, not the disabled one at the
  // end.
  auto* circle = o->GetComponent<CircleCollider2D>();
  EXPECT_EQ(circle->radius(), 2);
  EXPECT_EQ(circle->offset(), (Vec2{10, 0}));
  EXPECT_TRUE(circle->isTrigger);
  EXPECT_EQ(o->GetComponent<BoxCollider2D>()->size(), (Vec2{4, 2}));
  auto* capsule = o->GetComponent<CapsuleCollider2D>();
  EXPECT_EQ(capsule->size(), (Vec2{4, 1}));
  EXPECT_EQ(capsule->direction(), CapsuleDirection2D::Horizontal);
  EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->paths(), std::vector<std::vector<Vec2>>{kU});
  auto* band = o->GetComponent<PolylineCollider2D>();
  EXPECT_EQ(band->width(), 2);
  EXPECT_EQ(band->points(), (std::vector<Vec2>{{0, 0}, {0, 10}}));

  // Each is found at its place once the template is live; the disabled one nowhere.
  const Vec2 points[] = {{11.9f, 0}, {21.9f, 0.9f}, {31.9f, 0}, {40.5f, 2}, {50.9f, 5}};
  for (size_t i = 0; i < std::size(points); ++i) {
    // Offsets 10 apart leave one collider at each point, and each point lies just within its
    // shape: the circle of radius 2 at x 10 ends at x 12, for example. The first one is a trigger
    // and is found like the rest.
    auto hits = At(points[i]);
    ASSERT_EQ(hits.size(), 1u) << i;
    // Components keep the order of the template, so the index of the point is also the index of
    // the component.
    EXPECT_EQ(hits[0], o->components()[i].get()) << i;
  }
  EXPECT_TRUE(At({41.5f, 2}).empty());  // the polygon's notch
  EXPECT_FALSE(o->components()[5]->enabled());
  // The disabled circle has no offset and would cover the origin if it were registered.
  EXPECT_TRUE(At({0, 0}).empty());
}

TEST_F(PhysicsTemplateTest, DefaultsWhenFieldsAreLeftOut) {
  GameObject* o = Instantiate(R"({"type": "CircleCollider2D"}, {"type": "BoxCollider2D"},
    {"type": "CapsuleCollider2D"}, {"type": "PolygonCollider2D"}, {"type": "PolylineCollider2D"})");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<CircleCollider2D>()->radius(), 0.5f);
  EXPECT_EQ(o->GetComponent<BoxCollider2D>()->size(), (Vec2{1, 1}));
  EXPECT_EQ(o->GetComponent<CapsuleCollider2D>()->size(), (Vec2{0.5f, 1}));
  EXPECT_EQ(o->GetComponent<CapsuleCollider2D>()->direction(), CapsuleDirection2D::Vertical);
  // No paths and, below, no width: these two shapes load without an error but cover nothing until
  // they are given some.
  EXPECT_TRUE(o->GetComponent<PolygonCollider2D>()->paths().empty());
  EXPECT_EQ(o->GetComponent<PolylineCollider2D>()->width(), 0);
  for (auto& c : o->components()) {
    // The cast holds because the template lists nothing but colliders.
    EXPECT_EQ(static_cast<Collider2D*>(c.get())->offset(), (Vec2{0, 0}));
    EXPECT_FALSE(static_cast<Collider2D*>(c.get())->isTrigger);
  }
}

TEST_F(PhysicsTemplateTest, MalformedFieldsFailTheTemplate) {
  struct Bad {
    const char* component;
    const char* message;
  };
  // Messages are matched as fragments, some of them only the name of the field. The first "paths"
  // case has a path of two points, the second lacks one level of nesting, and "raduis" is misspelt
  // on purpose to show that unknown fields are refused and not skipped.
  const Bad cases[] = {
      {R"({"type": "CircleCollider2D", "radius": -1})", R"(field "radius" must not be negative)"},
      {R"({"type": "CircleCollider2D", "radius": "big"})", R"(field "radius" must be a number)"},
      {R"({"type": "BoxCollider2D", "size": [1, -2]})", R"(field "size" must not be negative)"},
      {R"({"type": "BoxCollider2D", "size": [1]})", R"(field "size" must be [x, y])"},
      {R"({"type": "CircleCollider2D", "offset": 3})", R"(field "offset" must be [x, y])"},
      {R"({"type": "CircleCollider2D", "enabled": 1})", R"(field "enabled" must be true or false)"},
      {R"({"type": "CapsuleCollider2D", "direction": "sideways"})",
       R"(field "direction" must be "vertical" or "horizontal")"},
      {R"({"type": "PolygonCollider2D", "paths": [[[0, 0], [1, 0]]]})",
       R"(field "paths" needs at least 3 points a path)"},
      {R"({"type": "PolygonCollider2D", "paths": [[0, 0], [1, 0], [1, 1]]})", R"(field "paths")"},
      {R"({"type": "PolylineCollider2D", "points": [[0, 0], [1]]})", R"(field "points")"},
      {R"({"type": "PolylineCollider2D", "width": -0.5})", R"(field "width" must not be negative)"},
      {R"({"type": "CircleCollider2D", "raduis": 1})", R"(unknown field "raduis")"},
  };
  int n = 0;
  for (const Bad& bad : cases) {
    // A new capture for each case, so a message logged by an earlier one cannot satisfy this
    // check.
    ScopedLogCapture log;
    // A new name each time, so that no case can be answered with a template loaded before.
    EXPECT_EQ(Instantiate(bad.component, "Bad" + std::to_string(n++)), nullptr) << bad.component;
    EXPECT_TRUE(log->Contains(bad.message)) << bad.component;
  }
  // A template that fails must not leave a half-built object's colliders registered.
  EXPECT_EQ(physics().colliderCount(), 0u);
}

}  // namespace
