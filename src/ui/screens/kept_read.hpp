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
// at its present generation; else read() (a std::optional<Value>, empty when
// the read failed, which keeps nothing) is run and its value kept. Null when
// the read failed. `again` reads even when a kept value is current.
template <class Value, class Key, class Read>
const Value* KeptOrRead(PageContext& app, const std::string& state_key, const Key& key, Read read, bool again = false) {
  using Kept = KeptRead<Key, Value>;
  std::any& state = app.PageState(state_key);
  store::Store& s = app.RecordStore();
  const uint64_t generation = s.Generation();  // before the read it stands for
  if (auto* kept = std::any_cast<Kept>(&state);
      !again && kept && kept->store == &s && kept->generation == generation && kept->key == key) {
    return &kept->value;
  }
  std::optional<Value> fresh = read();
  if (!fresh) {
    state.reset();
    return nullptr;
  }
  state = Kept{&s, generation, key, std::move(*fresh)};
  return &std::any_cast<Kept>(&state)->value;
}

}  // namespace zorvet::ui
