#pragma once
// A page's read of the store kept in the page state between visits while the
// store's generation stays: a page of a ten-year store that reads its lists
// again on every visit takes more than a frame, and most visits come back to
// an unchanged store.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "store/store.hpp"
#include "ui/shell/page_context.hpp"

namespace zorvet::ui {

template <class Key, class Value>
struct KeptRead {
  const store::Store* store = nullptr;
  uint64_t generation = 0;
  Key key;
  Value value;
};

// The value kept under `state_key` when it was read for `key` from this store
// at its present generation; else null.
template <class Value, class Key>
const Value* KeptFor(PageContext& app, const std::string& state_key, const Key& key) {
  using Kept = KeptRead<Key, Value>;
  store::Store& s = app.RecordStore();
  auto* kept = std::any_cast<Kept>(&app.PageState(state_key));
  if (kept && kept->store == &s && kept->generation == s.Generation() && kept->key == key) return &kept->value;
  return nullptr;
}

// Keeps `value`, read for `key` at the store's `generation` (taken before the
// read began), under `state_key`; gives the kept value.
template <class Value, class Key>
const Value* Keep(PageContext& app, const std::string& state_key, const Key& key, uint64_t generation, Value value) {
  using Kept = KeptRead<Key, Value>;
  std::any& state = app.PageState(state_key);
  state = Kept{&app.RecordStore(), generation, key, std::move(value)};
  return &std::any_cast<Kept>(&state)->value;
}

// The value kept under `state_key` when it was read for `key` from this store
// at its present generation; else read() (a std::optional<Value>, empty when
// the read failed, which keeps nothing) is run and its value kept. Null when
// the read failed. `again` reads even when a kept value is current.
template <class Value, class Key, class Read>
const Value* KeptOrRead(PageContext& app, const std::string& state_key, const Key& key, Read read, bool again = false) {
  if (!again)
    if (const Value* kept = KeptFor<Value>(app, state_key, key)) return kept;
  const uint64_t generation = app.RecordStore().Generation();  // before the read it stands for
  std::optional<Value> fresh = read();
  if (!fresh) {
    app.PageState(state_key).reset();
    return nullptr;
  }
  return Keep(app, state_key, key, generation, std::move(*fresh));
}

}  // namespace zorvet::ui
