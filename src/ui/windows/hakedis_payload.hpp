#pragma once
// Stored statement payloads read exactly: a JSON number becomes a whole
// number or a Decimal of its own digits, never a double, so 1200000 and
// 0.18 come back as typed.
#include <string_view>

#include "core/errors.hpp"
#include "core/value.hpp"

namespace zorvet::ui::hakedis {

// The JSON object as a map; a failure says in Turkish where the text stops
// being JSON (the reader's own message goes to the log).
core::Result<core::ValueMap> ReadPayloadExact(std::string_view json);

}  // namespace zorvet::ui::hakedis
