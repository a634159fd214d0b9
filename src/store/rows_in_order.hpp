#pragma once
// The rows of a list of ids, in the list's order: a long list reads its ids
// first and then only the rows it shows.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/errors.hpp"
#include "store/db.hpp"
#include "store/store.hpp"

namespace zorvet::store {

// `select_in` is a query ending in "... IN ("; `scan` makes each item from
// its row and `id_of` gives the item's id. An id no longer stored is left out.
template <class T, class Scan, class IdOf>
core::Result<std::vector<T>> RowsInOrder(Store& s, std::string_view select_in, const std::vector<int64_t>& ids,
                                         Scan scan, IdOf id_of) {
  auto rows = s.Read([&](Db& db) { return QueryRowsWithIds(db, select_in, ids); });
  if (!rows) return rows.error();
  std::unordered_map<int64_t, T> found;
  found.reserve(rows->size());
  for (const SqlRow& r : *rows) {
    T item = scan(r);
    const int64_t id = id_of(item);
    found.emplace(id, std::move(item));
  }
  std::vector<T> out;
  out.reserve(found.size());
  for (int64_t id : ids) {
    auto it = found.find(id);
    if (it != found.end()) out.push_back(it->second);
  }
  return out;
}

// The same for items whose id is their `ID`.
template <class T, class Scan>
core::Result<std::vector<T>> RowsInOrder(Store& s, std::string_view select_in, const std::vector<int64_t>& ids,
                                         Scan scan) {
  return RowsInOrder<T>(s, select_in, ids, scan, [](const T& item) { return item.ID; });
}

}  // namespace zorvet::store
