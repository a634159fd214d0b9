#pragma once
// Counts the pages show, from SQL aggregates: the same numbers as the sizes
// of the matching lists, without reading their rows.
#include <cstdint>

#include "core/errors.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct FileCounts {
  int64_t All = 0;
  int64_t Closed = 0;  // "Onaylandı" or "Kilitli"
};
// Every work file, and the closed ones among them.
core::Result<FileCounts> CountFiles(Store& s);
// The size of ListHakedisRecords(s, contract_id, "", include_drafts).
core::Result<int64_t> CountHakedisRecords(Store& s, int64_t contract_id, bool include_drafts);
// The size of ListOpenHakedisDrafts(s, contract_id, "", limit).
core::Result<int64_t> CountOpenHakedisDrafts(Store& s, int64_t contract_id, int64_t limit);
// The size of ListOperations(s, limit).
core::Result<int64_t> CountOperations(Store& s, int64_t limit);

}  // namespace zorvet::store
