#pragma once
// A row of the list widget: its cells' texts. Plain, so that the pages' logic
// makes rows without the toolkit.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zorvet::ui {

using TableRow = std::vector<std::string>;
// Reads `count` rows from `first` for a long list shown in pages.
using RowPager = std::function<std::vector<TableRow>(int first, int count)>;

// The rows `first` .. `first + count` of a list whose ids were read first:
// `read` gives the items of those ids in their order (one no longer stored
// is missing and keeps its row blank), `cells` the texts of an item; every
// item read is kept in `seen` by its id.
template <class T, class Read, class CellsFn>
std::vector<TableRow> RowsByIds(const std::vector<int64_t>& ids, int first, int count, Read read, CellsFn cells,
                                std::map<int64_t, T>& seen) {
  std::vector<int64_t> wanted(ids.begin() + first, ids.begin() + first + count);
  std::vector<T> items = read(wanted);
  std::vector<TableRow> rows;
  rows.reserve(wanted.size());
  size_t at = 0;
  for (int64_t id : wanted) {
    if (at < items.size() && items[at].ID == id) {
      auto texts = cells(items[at]);
      rows.emplace_back(texts.begin(), texts.end());
      seen[id] = std::move(items[at++]);
    } else {
      rows.emplace_back();
    }
  }
  return rows;
}

}  // namespace zorvet::ui
