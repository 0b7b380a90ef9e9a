// Costs of the preference store (a durable write, a read) and of instantiating a template.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/templates.h"
#include "engine/storage/preference_store.h"

namespace fs = std::filesystem;

namespace {

// The process ID keeps runs side by side apart, and the folder is emptied first because the
// library may call a benchmark function several times in one process while it settles the
// iteration count.
fs::path ScratchDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("bench_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void BM_PreferenceStoreSetInt(benchmark::State& state) {
  fs::path dir = ScratchDir("prefs_set");
  auto store = engine::PreferenceStore::Open(dir / "prefs.db");
  int32_t level = 0;
  // The counter goes up before each write, so the values run 1, 2, 3 and no write repeats the one
  // before it.
  for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("CurrentLevelKey", ++level));
  // Lets go of the store before its folder is deleted, so the database file is not removed while
  // this handle still holds it.
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceStoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_PreferenceStoreGetInt(benchmark::State& state) {
  fs::path dir = ScratchDir("prefs_get");
  auto store = engine::PreferenceStore::Open(dir / "prefs.db");
  // Fills the keys adsInfor0 to adsInfor99 before timing starts, so the timed read looks for one
  // key among a hundred; adsInfor50 was written with the value 50.
  for (int i = 0; i < 100; ++i) store->SetInt("adsInfor" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("adsInfor50"));
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_PreferenceStoreGetInt)->Unit(benchmark::kMicrosecond);

class Marker : public engine::Component {
 public:
  engine::GameObject* target = nullptr;
};

// A level-sized template, cached: 100 objects, each with a component holding a reference.
void BM_TemplateInstantiate(benchmark::State& state) {
  fs::path dir = ScratchDir("templates");
  nlohmann::json children = nlohmann::json::array();
  // With the root these 99 children make 100 objects. The root itself has no Marker, so 99
  // references are resolved, all to the root. For i = 3 the child is Part3, with id p3 at position
  // (3, -3).
  for (int i = 0; i < 99; ++i)
    children.push_back({{"name", std::string("Part").append(std::to_string(i))},
                        {"id", std::string("p").append(std::to_string(i))},
                        {"transform", {{"position", {i, -i}}}},
                        {"components", {{{"type", "Marker"}, {"target", "#root"}}}}});
  nlohmann::json doc = {{"format", 1},
                        {"root", {{"name", "Level"}, {"id", "root"}, {"children", children}}}};
  // The temporary stream closes at the end of this statement, so the whole document is written out
  // before a template is loaded from it.
  std::ofstream(dir / "Level.json") << doc.dump();

  engine::World world;
  world.Service<engine::Assets>().SetRoot(dir);
  auto& templates = world.Service<engine::Templates>();
  // Must come before the first Instantiate: the name given here is the one the document's "type"
  // fields use, and the function fills target from the "target" field.
  templates.registry().Register(
      "Marker", [](engine::GameObject& o, const nlohmann::json& f, engine::TemplateContext& ctx) {
        auto* m = o.AddComponent<Marker>();
        engine::ReadReference(f, "target", m->target, ctx);
        return m;
      });
  for (auto _ : state) {
    engine::GameObject* root = templates.Instantiate("Level", nullptr);
    benchmark::DoNotOptimize(root);
    // Taking the copy down is untimed, but it has to happen in each iteration, or the world would
    // grow by 100 objects a time and later iterations would run in a fuller world.
    state.PauseTiming();
    world.Destroy(root);
    world.Frame(1 / 60.f);
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_TemplateInstantiate)->Unit(benchmark::kMicrosecond);

}  // namespace
