/*
 * Builds list view parts from template data. LoadListView fills a ListView from JSON fields and is
 * handed to the component registry through WithEnabled. ReadRowTemplate checks a resource path
 * against Assets and passes it to RowFromTemplate, which only packs the path into a factory; the
 * row itself is instantiated later, each time that factory is called with a world and a parent.
 */
#include "engine/listview/list_view_components.h"

#include <filesystem>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/listview/list_view.h"

namespace engine {
namespace {

using nlohmann::json;

Component* LoadListView(GameObject& o, const json& f, TemplateContext& ctx) {
  // Runs before AddComponent, so a rejected field set adds no ListView to the object.
  if (!CheckFields(f,
                   {"spacing", "paddingTop", "paddingBottom", "decelerationRate",
                    "scrollSensitivity", "onBeginDrag"},
                   ctx))
    return nullptr;
  auto* list = o.AddComponent<ListView>();
  // One loop gives the five floats the same read and sign check. The value is stored before it is
  // tested: a "spacing" of -1 lands in the list and is then reported through ctx, while 0 passes.
  for (auto [key, out] :
       {std::pair{"spacing", &list->spacing}, std::pair{"paddingTop", &list->paddingTop},
        std::pair{"paddingBottom", &list->paddingBottom},
        std::pair{"decelerationRate", &list->decelerationRate},
        std::pair{"scrollSensitivity", &list->scrollSensitivity}})
    if (ReadField(f, key, *out, ctx) && *out < 0)
      ctx.Fail("field \"" + std::string(key) + "\" must not be negative");
  ReadAction(f, "onBeginDrag", o, list->onBeginDrag, ctx);
  return list;
}

}  // namespace

ListRowTemplate RowFromTemplate(std::string resourcePath) {
  // Taken before the path is moved into the lambda below; "rows/item" gives "item".
  std::string name = std::filesystem::path(resourcePath).filename().string();
  return {std::move(name),
          [path = std::move(resourcePath)](World& world, Transform& parent) -> ListRowView* {
            GameObject* row = world.Service<Templates>().Instantiate(path, &parent);
            if (!row) return nullptr;
            if (auto* view = row->GetComponent<ListRowView>()) return view;
            Log::Error("List row template has no row view on its root: " + path);
            // The instance was created under the parent, so it is destroyed at once instead of
            // staying there as a child no caller has a pointer to.
            world.DestroyImmediate(row);
            return nullptr;
          }};
}

bool ReadRowTemplate(const json& fields, std::string_view key, World& world, ListRowTemplate& out,
                     TemplateContext& ctx) {
  std::string path;
  if (!ReadField(fields, key, path, ctx)) return false;
  // An empty result counts as a missing template, and `out` then keeps its old value.
  if (world.Service<Assets>().TemplateFile(path).empty()) {
    ctx.Fail("field \"" + std::string(key) + "\" names no template: \"" + path + "\"");
    return false;
  }
  out = RowFromTemplate(std::move(path));
  return true;
}

void RegisterListViewComponents(ComponentRegistry& registry) {
  registry.Register("ListView", WithEnabled(LoadListView));
}

}  // namespace engine
