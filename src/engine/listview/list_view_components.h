#pragma once
// Template loaders of the list view (docs/templates.md, "List views"), and row templates made
// from template files.
#include <string>
#include <string_view>

#include "engine/assets/component_registry.h"
#include "engine/listview/list_row_view.h"

namespace engine {

// A row template that instantiates the template at `resourcePath` under the row's parent; its
// root must carry a ListRowView. A row that cannot be made is nullptr after an error line.
ListRowTemplate RowFromTemplate(std::string resourcePath);

// Reads a row template named by resource path; a path without a template file is a fault.
bool ReadRowTemplate(const nlohmann::json& fields, std::string_view key, World& world,
                     ListRowTemplate& out, TemplateContext& ctx);

void RegisterListViewComponents(ComponentRegistry& registry);

}  // namespace engine
