#pragma once
// The period of a statement or a draft as one label: "start - end".
#include <string>
#include <string_view>

namespace zorvet::store {

// "start - end" exactly as given.
std::string periodText(std::string_view start, std::string_view end);
// The trimmed "start - end".
std::string trimmedPeriod(std::string_view start, std::string_view end);
// The trimmed "start - end", or "-" when both are blank.
std::string periodOrDash(std::string_view start, std::string_view end);

}  // namespace zorvet::store
