/*
 * Connects list views to template data: a field table lets templates set a list's public fields,
 * and row templates are built from resource paths. Reading a row template checks its path at once,
 * but a row is instantiated only later, when the row template's function is called with a world
 * and a parent.
 */
#include "engine/listview/list_view_components.h"

#include <filesystem>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/assets/field_table.h"
#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/listview/list_view.h"

namespace engine {
namespace {

using nlohmann::json;

const FieldTable<ListView> kListViewFields = {
    {"spacing", &ListView::spacing, NotNegative()},
    {"paddingTop", &ListView::paddingTop, NotNegative()},
    {"paddingBottom", &ListView::paddingBottom, NotNegative()},
    {"decelerationRate", &ListView::decelerationRate, NotNegative()},
    {"scrollSensitivity", &ListView::scrollSensitivity, NotNegative()},
    {"onBeginDrag",
     [](ListView& list, const json& f, std::string_view key, TemplateContext& ctx) {
       ReadAction(f, key, list.gameObject(), list.onBeginDrag, ctx);
     }},
};

}  // namespace

ListRowTemplate RowFromTemplate(std::string resourcePath) {
  // The name is the last path component, so "ui/rows/friend" gives "friend"; it is taken before
  // the path is moved into the closure below.
  std::string name = std::filesystem::path(resourcePath).filename().string();
  return {std::move(name),
          [path = std::move(resourcePath)](World& world, Transform& parent) -> ListRowView* {
            GameObject* row = world.Service<Templates>().Instantiate(path, &parent);
            if (!row) return nullptr;
            if (auto* view = row->GetComponent<ListRowView>()) return view;
            Log::Error("List row template has no row view on its root: " + path);
            // The row already hangs under the parent, so it is removed at once rather than left
            // there as a stray child.
            world.DestroyImmediate(row);
            return nullptr;
          }};
}

bool ReadRowTemplate(const json& fields, std::string_view key, World& world, ListRowTemplate& out,
                     TemplateContext& ctx) {
  std::string path;
  if (!ReadField(fields, key, path, ctx)) return false;
  if (world.Service<Assets>().TemplateFile(path).empty()) {
    ctx.Fail("field \"" + std::string(key) + "\" names no template: \"" + path + "\"");
    return false;
  }
  // `out` is assigned only after both checks, so a failed read leaves the caller's row template as
  // it was.
  out = RowFromTemplate(std::move(path));
  return true;
}

void RegisterListViewComponents(ComponentRegistry& registry) {
  RegisterTable(registry, "ListView", kListViewFields);
}

}  // namespace engine
