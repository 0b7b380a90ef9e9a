#pragma once
// The entries of the level list: one RowData per row of level cells, then one FooterData for
// the closing cross-promotion row.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/listview/list_row_view.h"

namespace game {

class Data {
 public:
  virtual ~Data() = default;
};

class RowData : public Data {
 public:
  explicit RowData(int32_t row) : idRow(row) {}
  int32_t idRow = 0;  // the row's number counted from 1
};

class FooterData : public Data {};

using ListData = std::vector<std::shared_ptr<Data>>;
// The base of every row view of the level list.
using ListRowCellView = engine::ListRowViewOf<std::shared_ptr<Data>>;

}  // namespace game
