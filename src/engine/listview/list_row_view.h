#pragma once
// ListRowView: the base of the row views that a ListView shows, and ListRowTemplate: how the list
// view makes a new row view of a kind when its pool has none.
//
// The list view owns placing, pooling and recycling; a row view only shows the entry it is given.
// ListRowViewOf<Entry> adds the common binding: the entries and the index of the row's entry.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class ListView;
class Transform;
class World;

class ListRowView : public Component {
 public:
  int dataIndex = -1;  // the entry shown; -1 while pooled
  int cellIndex = -1;  // the row's place in the list; equals dataIndex (the list does not loop)

  // The template this row view was made from; its pool.
  const std::string& templateName() const { return templateName_; }

 private:
  friend class ListView;
  std::string templateName_;
};

template <class Entry>
class ListRowViewOf : public ListRowView {
 public:
  const std::vector<Entry>* data = nullptr;
  int startingIndex = 0;

  // Binds the row to entry `startingIndex` of `entries`; overrides fill the view and call this.
  virtual void SetData(const std::vector<Entry>& entries, int index) {
    data = &entries;
    startingIndex = index;
  }
};

// A kind of row view: `name` keys its pool, `build` makes a new one under the list's content and
// returns its ListRowView.
struct ListRowTemplate {
  std::string name;
  std::function<ListRowView*(World& world, Transform& parent)> build;
};

}  // namespace engine
