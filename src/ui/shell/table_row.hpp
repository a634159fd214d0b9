#pragma once
// A row of the list widget: its cells' texts. Plain, so that the pages' logic
// makes rows without the toolkit.
#include <functional>
#include <string>
#include <vector>

namespace zorvet::ui {

using TableRow = std::vector<std::string>;
// Reads `count` rows from `first` for a long list shown in pages.
using RowPager = std::function<std::vector<TableRow>(int first, int count)>;

}  // namespace zorvet::ui
