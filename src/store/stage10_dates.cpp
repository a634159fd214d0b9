/*
 * Turns a date typed in one of three layouts into a single ISO text for storage, or a user-facing
 * error. The layouts are tried in turn and the first that fits a valid date wins.
 */
#include <array>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "store/stage10.hpp"

namespace zorvet::store {

namespace {

// The accepted forms, tried in this order: 'D', 'M' and 'Y' stand for one
// digit each, anything else for itself.
constexpr std::array<std::string_view, 3> kLayouts{"DD.MM.YYYY", "YYYY-MM-DD", "DD/MM/YYYY"};

bool ParseWith(std::string_view text, std::string_view pattern, core::Date& out) {
  // Lengths must agree, so "9.3.2024" with 8 characters fits no layout of 10.
  if (text.size() != pattern.size()) return false;
  int day = 0, month = 0, year = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i], c = text[i];
    if (p != 'D' && p != 'M' && p != 'Y') {
      if (c != p) return false;
      continue;
    }
    if (c < '0' || c > '9') return false;
    int& field = p == 'D' ? day : p == 'M' ? month : year;
    // Builds the number digit by digit: 2, 20, 202, 2024.
    field = field * 10 + (c - '0');
  }
  out = core::Date{year, month, day};
  // `out` is filled even when the date is invalid; use it only on true.
  return out.Valid();
}

}  // namespace

core::Result<std::string> NormalizeEventDate(std::string_view text) {
  const std::string trimmed = core::TrimSpace(text);
  if (trimmed.empty()) return core::NewStage10Error("Takvim tarihi boş bırakılamaz.");
  for (const auto& layout : kLayouts) {
    core::Date date;
    if (ParseWith(trimmed, layout, date)) return date.ISO();
  }
  return core::NewStage10Error("Tarih GG.AA.YYYY biçiminde olmalıdır.");
}

}  // namespace zorvet::store
