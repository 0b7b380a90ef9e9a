// docs/templates.md against the field tables: every component type registered from a field table
// is documented with exactly the fields its table reads, so the page cannot drift from the code.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/core/world.h"
#include "game/game_components.h"

namespace screens_test {
namespace {

using Names = std::set<std::string>;

std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Names Backticked(const std::string& text) {
  static const std::regex word("`([A-Za-z][A-Za-z0-9]*)`");
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row.substr(1));
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
  return cells;
}

struct Documented {
  std::map<std::string, Names> tables;  // types in "| Type | Field | ..." tables, with fields
  std::vector<std::string> paragraphs;  // prose, one paragraph a string
};

// The component tables (a row per field group, the type named in the first row of its group)
// and the paragraphs of the page.
Documented Read(const std::vector<std::string>& lines) {
  Documented docs;
  enum class Table { None, Types, Shared } table = Table::None;
  std::string type, paragraph;
  // "| Field | ..." rows: fields every type of the section's type table reads, or those of the
  // type the paragraph before the table describes.
  Names shared;
  for (const std::string& line : lines) {
    if (line.rfind("#", 0) == 0) shared.clear();
    if (line.rfind("| Type | Field |", 0) == 0 || line.rfind("| Field |", 0) == 0) {
      table = line.rfind("| Type", 0) == 0 ? Table::Types : Table::Shared;
      continue;
    }
    if (line.rfind("|", 0) != 0) table = Table::None;
    if (table != Table::None && line.rfind("|---", 0) != 0) {
      std::vector<std::string> cells = Cells(line);
      if (table == Table::Shared) {
        for (const std::string& field : Backticked(cells[0])) shared.insert(field);
        // Also the fields of the type the paragraph before describes.
        if (!docs.paragraphs.empty()) docs.paragraphs.back() += cells[0] + "\n";
        continue;
      }
      if (cells.size() < 2) continue;
      if (Names named = Backticked(cells[0]); !named.empty()) type = *named.begin();
      Names& fields = docs.tables[type];
      fields.insert(shared.begin(), shared.end());
      for (const std::string& field : Backticked(cells[1])) fields.insert(field);
      continue;
    }
    if (line.empty()) {
      if (!paragraph.empty()) docs.paragraphs.push_back(paragraph);
      paragraph.clear();
    } else {
      paragraph += line + "\n";
    }
  }
  if (!paragraph.empty()) docs.paragraphs.push_back(paragraph);
  return docs;
}

TEST(TemplateDocsTest, EveryFieldTableIsDocumentedWithExactlyItsFields) {
  engine::World world;
  auto& registry = world.Service<engine::Templates>().registry();
  game::RegisterGameComponents(registry);
  ASSERT_FALSE(registry.fieldTables().empty());
  const std::vector<std::string> lines =
      Lines(std::string(GAME_TEST_FIXTURE_DIR) + "/../../docs/templates.md");
  ASSERT_FALSE(lines.empty()) << "docs/templates.md is read";
  const Documented docs = Read(lines);

  for (const auto& [type, fieldList] : registry.fieldTables()) {
    const Names fields(fieldList.begin(), fieldList.end());
    if (auto it = docs.tables.find(type); it != docs.tables.end()) {
      Names documented = it->second;
      documented.erase("enabled");  // every table's loader reads it
      EXPECT_EQ(documented, fields) << type << ": the documented fields and the table's differ";
      continue;
    }
    // Else the paragraph from the line that starts with the type names each field.
    const std::string start = "`" + type + "`";
    bool found = false;
    for (const std::string& paragraph : docs.paragraphs) {
      const size_t at = paragraph.rfind(start, 0) == 0 ? 0 : paragraph.find("\n" + start);
      if (at == std::string::npos) continue;
      found = true;
      const Names named = Backticked(paragraph.substr(at));
      for (const std::string& field : fields)
        EXPECT_TRUE(named.count(field)) << type << ": field \"" << field << "\" is not documented";
    }
    EXPECT_TRUE(found) << type << " is not documented";
  }
}

}  // namespace
}  // namespace screens_test
