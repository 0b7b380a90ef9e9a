// Templates: building a tree under a parent, references, activation, the cache and every fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds object trees from JSON templates in a World and checks the result, the order of waking
// and the message for each fault. SetUp points Assets at the fixture folder and registers the
// Probe loader, after which Templates reads a file, creates its objects, resolves their references
// and wakes the active ones. Probes append to this shared list as they wake and are destroyed, so
// it is cleared before each test. The cache and retry tests switch the root to a temporary folder
// of their own, where they can rewrite files between loads.
std::vector<std::string> gEvents;

// A component type registered for the tests; it records its lifecycle and what its references
// held when it woke.
class Probe : public Component {
 public:
  // Starts each line the probe records, so events can be told apart by template object.
  std::string label;
  // The reference fields take three forms, a Ref, a list of pointers and a pointer to a component,
  // so that each way of reading references is used.
  Ref<GameObject> target;
  std::vector<GameObject*> targets;
  Probe* probe = nullptr;
  std::string picture;

 protected:
  // Writes down what the references hold at this moment, for example "root.Awake target=Hidden A
  // B". A target not yet resolved would be missing from the text.
  void Awake() override {
    std::string text = label + ".Awake";
    if (target) text += " target=" + target->name;
    for (GameObject* t : targets) text += " " + t->name;
    gEvents.push_back(text);
  }
  void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
};

// Fills a Probe from its JSON fields. Two extra fields make it fail on demand: "fail" reports the
// given text through the context, and "throw" raises an exception, so the fault tests can cover
// both ways a loader gives up.
Component* LoadProbe(GameObject& object, const nlohmann::json& fields, TemplateContext& ctx) {
  auto* p = object.AddComponent<Probe>();
  ReadField(fields, "label", p->label, ctx);
  ReadReference(fields, "target", p->target, ctx);
  ReadReferences(fields, "targets", p->targets, ctx);
  ReadReference(fields, "probe", p->probe, ctx);
  std::string picture;
  // The picture is looked up only if the field is present; what is kept is the file's full path,
  // not the name in the template.
  if (ReadField(fields, "picture", picture, ctx)) p->picture = ctx.PictureFile(picture);
  if (fields.contains("fail")) ctx.Fail(fields["fail"].get<std::string>());
  if (fields.contains("throw")) throw std::runtime_error("loader exploded");
  return p;
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    world.Service<Assets>().SetRoot(fs::path(GAME_TEST_FIXTURE_DIR) / "templates");
    templates.registry().Register("Probe", LoadProbe);
    parent = world.CreateObject("Parent");
    // Gives the parent a child already, so that a new instance has to be placed after it, at index
    // 1.
    world.CreateObject("FirstChild", &parent->transform());
  }

  World world;
  // Initialised from world, so it must be declared after it.
  Templates& templates = world.Service<Templates>();
  GameObject* parent = nullptr;
};

GameObject* Child(GameObject* o, int i) { return &o->transform().GetChild(i)->gameObject(); }

TEST_F(TemplateTest, BuildsTheTreeUnderTheParent) {
  GameObject* root = templates.Instantiate("tree", &parent->transform());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->transform().parent(), &parent->transform());
  EXPECT_EQ(root->transform().GetSiblingIndex(), 1);  // after the parent's existing child
  EXPECT_EQ(root->name, "Tree");
  EXPECT_EQ(root->tag, "Board");
  EXPECT_EQ(world.LayerName(root->layer), "Puzzle");
  EXPECT_EQ(root->transform().localPosition(), Vec3(10, 20, 0));
  EXPECT_EQ(root->transform().localEulerAngles(), Vec3(0, 0, 30));
  EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));

  ASSERT_EQ(root->transform().childCount(), 3);
  GameObject* a = Child(root, 0);
  EXPECT_EQ(a->name, "A");
  EXPECT_EQ(a->tag, "Untagged");
  EXPECT_EQ(a->layer, 0);
  // Local values are taken as written and not combined with the parent's: A keeps position (1, 2,
  // 3) although the root has scale 2.
  EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(a->transform().localEulerAngles(), Vec3(0, 0, 45));
  EXPECT_EQ(a->transform().localScale(), Vec3(2, 3, 1));
  EXPECT_EQ(Child(a, 0)->name, "A1");
  EXPECT_EQ(world.LayerName(Child(root, 1)->layer), "DontDraw");
  EXPECT_EQ(Child(root, 2)->tag, "HintDot");
  EXPECT_FALSE(Child(root, 2)->activeSelf());
  EXPECT_TRUE(root->activeSelf());
}

TEST_F(TemplateTest, AnInstanceHandsBackItsObjectsById) {
  Templates::Ids first, second;
  GameObject* one = templates.Instantiate("tree", nullptr, &first);
  GameObject* two = templates.Instantiate("tree", nullptr, &second);
  ASSERT_TRUE(one && two);
  // Only objects with an id are listed: the tree has more than four objects, A1 among them.
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(first.at("root"), one);
  EXPECT_EQ(first.at("a"), Child(one, 0));
  EXPECT_EQ(first.at("hidden"), Child(one, 2)) << "inactive objects too";
  EXPECT_EQ(second.at("a"), Child(two, 0)) << "each instance its own objects";
  // Starts with an entry of its own, so the size of 1 afterwards shows that the failed call
  // neither added to the map nor cleared it.
  Templates::Ids none{{"stale", one}};
  ScopedLogCapture log;
  EXPECT_EQ(templates.Instantiate("bad/duplicate_id", nullptr, &none), nullptr);
  EXPECT_EQ(none.size(), 1u) << "a failed instance hands back nothing";
}

// The root wakes first and yet names Hidden, A and B, so the whole tree must exist and be linked
// before the first Awake runs.
TEST_F(TemplateTest, ReferencesAreResolvedBeforeAwake) {
  GameObject* root = templates.Instantiate("tree", &parent->transform());
  ASSERT_NE(root, nullptr);
  // Parents wake before children, components in order; every reference is already set.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"root.Awake target=Hidden A B",
                                               "a.Awake target=Tree", "a1.Awake", "b.Awake"}));
  auto* probe = root->GetComponent<Probe>();
  EXPECT_EQ(probe->target.get(), Child(root, 2));
  EXPECT_EQ(probe->targets, (std::vector<GameObject*>{Child(root, 0), Child(root, 1)}));
}

TEST_F(TemplateTest, InactiveObjectsWakeOnlyWhenActivated) {
  GameObject* root = templates.Instantiate("tree", &parent->transform());
  ASSERT_NE(root, nullptr);
  GameObject* hidden = Child(root, 2);
  EXPECT_FALSE(hidden->activeInHierarchy());
  // The search is case-sensitive: the root's own line contains "target=Hidden" with a capital and
  // does not match.
  for (const auto& e : gEvents) EXPECT_EQ(e.find("hidden"), std::string::npos) << e;
  gEvents.clear();
  hidden->SetActive(true);
  // Activating the object also wakes the probe below it, which was held back only by its inactive
  // parent.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"hidden.Awake", "under.Awake"}));
}

TEST_F(TemplateTest, InactiveRootOrParentDefersEveryAwake) {
  GameObject* sleeper = templates.Instantiate("inactive_root", &parent->transform());
  ASSERT_NE(sleeper, nullptr);
  EXPECT_FALSE(sleeper->activeSelf());
  EXPECT_TRUE(gEvents.empty());
  sleeper->SetActive(true);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"sleeper.Awake"}));

  gEvents.clear();
  parent->SetActive(false);
  GameObject* root = templates.Instantiate("tree", &parent->transform());
  ASSERT_NE(root, nullptr);
  // The instance is active in itself; it is the inactive parent above it that holds back every
  // Awake.
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(gEvents.empty());
  parent->SetActive(true);
  // The sleeper woke once already; the tree's active probes wake now.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"root.Awake target=Hidden A B",
                                               "a.Awake target=Tree", "a1.Awake", "b.Awake"}));
}

TEST_F(TemplateTest, NullParentMakesASceneRoot) {
  GameObject* root = templates.Instantiate("plain", nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->transform().parent(), nullptr);
  // A new scene root goes to the end of the list, after the Parent made in SetUp.
  EXPECT_EQ(world.roots().back(), root);
}

TEST_F(TemplateTest, InstancesAreIndependent) {
  GameObject* first = templates.Instantiate("tree", &parent->transform());
  GameObject* second = templates.Instantiate("tree", &parent->transform());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each instance's references point into its own tree.
  EXPECT_EQ(second->GetComponent<Probe>()->target.get(), Child(second, 2));
  EXPECT_EQ(first->GetComponent<Probe>()->target.get(), Child(first, 2));
}

TEST_F(TemplateTest, CachesUntilUnloadedUnused) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("template_cache_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& rootName) {
    std::ofstream(dir / (name + ".json"))
        << R"({"format": 1, "root": {"name": ")" << rootName << R"("}})";
  };
  world.Service<Assets>().SetRoot(dir);
  write("kept", "Old");
  write("loaded", "Loaded");

  auto document = templates.Load("kept");
  ASSERT_NE(document, nullptr);
  // Compares the returned documents themselves: a second parse would give an equal but different
  // one.
  EXPECT_EQ(templates.Load("kept"), document);  // parsed once
  write("kept", "New");
  EXPECT_EQ(templates.Instantiate("kept", nullptr)->name, "Old");  // from the cache
  ASSERT_NE(templates.Load("loaded"), nullptr);
  EXPECT_EQ(templates.cachedCount(), 2u);

  // Keeps the templates instantiated since the previous call and drops the rest; Load alone does
  // not count as use.
  templates.UnloadUnused();  // "loaded" was never instantiated
  EXPECT_TRUE(templates.IsCached("kept"));
  EXPECT_FALSE(templates.IsCached("loaded"));
  templates.UnloadUnused();  // "kept" was not instantiated since the previous call
  // The test still holds document here, which does not keep its entry in the cache.
  EXPECT_EQ(templates.cachedCount(), 0u);
  EXPECT_EQ(templates.Instantiate("kept", nullptr)->name, "New");  // read again
  fs::remove_all(dir);
}

struct FaultCase {
  // Passed to Instantiate, expected in the log line, and turned into the name of the test.
  const char* path;
  const char* fault;  // the text after "Template load failed: <path>: "
};

class TemplateFaultTest : public TemplateTest, public ::testing::WithParamInterface<FaultCase> {};

// A fault may lie deep in the tree, after some objects have been built, so the counts of objects
// and children are compared with those from before the call. One error line must name both the
// path and the fault.
TEST_P(TemplateFaultTest, LogsThePathAndFaultAndCreatesNothing) {
  const FaultCase& c = GetParam();
  size_t objectsBefore = world.objectCount();
  int childrenBefore = parent->transform().childCount();
  ScopedLogCapture log;
  EXPECT_EQ(templates.Instantiate(c.path, &parent->transform()), nullptr);
  std::string prefix = std::string("Template load failed: ") + c.path + ": ";
  ASSERT_EQ(log->lines().size(), 1u);
  EXPECT_EQ(log->lines()[0].level, LogLevel::Error);
  // rfind with position 0 accepts the prefix only at the very start of the line, while the fault
  // text may stand anywhere in it.
  EXPECT_EQ(log->lines()[0].text.rfind(prefix, 0), 0u) << log->lines()[0].text;
  EXPECT_NE(log->lines()[0].text.find(c.fault), std::string::npos) << log->lines()[0].text;
  EXPECT_EQ(world.objectCount(), objectsBefore);
  EXPECT_EQ(parent->transform().childCount(), childrenBefore);
  // GoogleTest evaluates the streamed message only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(gEvents.empty()) << gEvents.front();  // nothing woke, nothing was destroyed
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TemplateFaultTest,
    ::testing::Values(
        FaultCase{"missing/Level_999", "no file "}, FaultCase{"bad/malformed", "malformed JSON: "},
        FaultCase{"bad/wrong_format", "\"format\" must be 1"},
        FaultCase{"bad/no_root", "\"root\" must be an object"},
        FaultCase{"bad/unknown_component", "unknown component type \"NoSuchThing\" at Root/Deep"},
        FaultCase{"bad/loader_fail", "radius must be positive (Probe at Root/Child)"},
        FaultCase{"bad/loader_throws", "loader exploded (Probe at Root/Child)"},
        FaultCase{"bad/wrong_field_type", "field \"label\" must be a string (Probe at Root)"},
        FaultCase{"bad/unresolved_reference",
                  "unresolved reference \"#nowhere\" in field \"targets\" (Probe at Root/Child)"},
        FaultCase{"bad/reference_without_component",
                  "reference \"#bare\" in field \"probe\" names an object without the required "
                  "component (Probe at Root/User)"},
        FaultCase{"bad/duplicate_id", "duplicate id \"x\" at Root/Twin"},
        FaultCase{"bad/unknown_field", "unknown field \"colour\" at Root/Win"},
        FaultCase{"bad/bad_transform",
                  "transform \"position\" must be [x, y] or [x, y, z] at Root/Odd"},
        FaultCase{"bad/child_not_object", "an object must be a JSON object at a child of Root"},
        FaultCase{"bad/component_without_type",
                  "a component must be an object with a \"type\" at Root"},
        FaultCase{"../templates/tree", "invalid resource path"}),
    [](const auto& info) {
      // GoogleTest names should hold only letters, digits and underscores, so "bad/no_root"
      // becomes "bad_no_root" and "../templates/tree" becomes "___templates_tree".
      std::string name = info.param.path;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(TemplateTest, AFixedFileLoadsAfterAFailure) {
  fs::path dir = fs::temp_directory_path() / ("template_retry_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  world.Service<Assets>().SetRoot(dir);
  // The JSON breaks off after "root", so the first load fails as malformed.
  std::ofstream(dir / "late.json") << "{\"format\": 1, \"root\": ";
  {
    ScopedLogCapture log;
    EXPECT_EQ(templates.Instantiate("late", nullptr), nullptr);
  }
  std::ofstream(dir / "late.json") << R"({"format": 1, "root": {"name": "Late"}})";
  // Succeeds only if the failure was not cached: the path is the same, and only the file has
  // changed.
  GameObject* late = templates.Instantiate("late", nullptr);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->name, "Late");
  fs::remove_all(dir);
}

TEST(AssetsTest, ResolvesPicturesSvgFirst) {
  Assets assets(fs::path(GAME_TEST_FIXTURE_DIR) / "templates");
  fs::path art = fs::path(GAME_TEST_FIXTURE_DIR) / "templates" / "art";
  // Both an SVG and a PNG can answer to one name, and the SVG wins; the PNG is the fallback, as
  // the raster case shows.
  EXPECT_EQ(assets.PictureFile("art/both"), (art / "both.svg").string());
  EXPECT_EQ(assets.PictureFile("art/vector"), (art / "vector.svg").string());
  EXPECT_EQ(assets.PictureFile("art/raster"), (art / "raster.png").string());
  // An empty string is the answer for a picture that does not exist.
  EXPECT_EQ(assets.PictureFile("art/none"), "");
  EXPECT_EQ(assets.TemplateFile("tree"),
            (fs::path(GAME_TEST_FIXTURE_DIR) / "templates" / "tree.json").string());
  EXPECT_EQ(assets.TemplateFile("art"), "");  // a folder is not a file
}

TEST(AssetsTest, RefusesPathsThatLeaveTheRoot) {
  for (const char* path :
       {"", "/etc/passwd", "../secret", "a/../../b", "a//b", "./a", "a/", "a\\b"}) {
    // A capture for each path, so a message logged for an earlier one cannot satisfy the check.
    ScopedLogCapture log;
    EXPECT_FALSE(Assets::IsValidResourcePath(path)) << path;
    Assets assets(fs::path(GAME_TEST_FIXTURE_DIR) / "templates");
    EXPECT_EQ(assets.PictureFile(path), "") << path;
    EXPECT_TRUE(log->Contains("Resource path refused")) << path;
  }
  // Dots inside a name are allowed: "c..d" passes, while a segment that is only "." or ".." is
  // refused above.
  for (const char* path : {"Levels/Level_1", "ItemWin/lv_1", "a.b/c..d"})
    EXPECT_TRUE(Assets::IsValidResourcePath(path)) << path;
}

TEST_F(TemplateTest, LoaderResolvesPicturesThroughTheAssets) {
  fs::path dir = fs::temp_directory_path() / ("template_picture_" + std::to_string(::getpid()));
  fs::create_directories(dir / "art");
  // The template says "art/p" without an extension, so the lookup has to find p.png by itself.
  fs::copy_file(fs::path(GAME_TEST_FIXTURE_DIR) / "templates/art/raster.png", dir / "art/p.png");
  std::ofstream(dir / "pic.json")
      << R"({"format": 1, "root": {"components": [{"type": "Probe", "picture": "art/p"}]}})";
  world.Service<Assets>().SetRoot(dir);
  GameObject* root = templates.Instantiate("pic", nullptr);
  ASSERT_NE(root, nullptr);
  // The template gives its root no name, so the object gets the default one.
  EXPECT_EQ(root->name, "GameObject");
  EXPECT_EQ(root->GetComponent<Probe>()->picture, (dir / "art/p.png").string());
  fs::remove_all(dir);
}

}  // namespace
