/*
 * Joins the two ends of a period into one label; the trimming variants clean both ends first and
 * then use the same join, so the separator is spelled once.
 */
#include "store/periods.hpp"

#include "core/text.hpp"

namespace zorvet::store {

std::string periodText(std::string_view start, std::string_view end) {
  std::string out(start);
  out += " - ";
  out += end;
  return out;
}

std::string trimmedPeriod(std::string_view start, std::string_view end) {
  return periodText(core::TrimSpace(start), core::TrimSpace(end));
}

std::string periodOrDash(std::string_view start, std::string_view end) {
  std::string s = core::TrimSpace(start), e = core::TrimSpace(end);
  // One blank end still gets the separator: "" and "b" give " - b".
  if (s.empty() && e.empty()) return "-";
  return periodText(s, e);
}

}  // namespace zorvet::store
