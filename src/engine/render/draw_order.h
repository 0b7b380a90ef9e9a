#pragma once
// Drawing order: by sorting order, ties in hierarchy order (depth first, parents before their
// children, siblings in sibling order).
#include <algorithm>
#include <vector>

#include "engine/core/transform.h"

namespace engine {

// The sibling indices from the root down to `t`.
std::vector<int> HierarchyPath(const Transform& t);

// Sorts components by key(item), ties in hierarchy order of their objects.
template <class T, class Key>
void SortByOrder(std::vector<T*>& items, Key key) {
  std::vector<std::pair<T*, std::vector<int>>> keyed;
  keyed.reserve(items.size());
  for (T* item : items) keyed.emplace_back(item, HierarchyPath(item->transform()));
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    auto ka = key(a.first), kb = key(b.first);
    if (ka != kb) return ka < kb;
    return a.second < b.second;
  });
  for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].first;
}

}  // namespace engine
