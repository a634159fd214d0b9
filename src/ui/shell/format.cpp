#include "ui/shell/format.hpp"

#include "core/model.hpp"
#include "core/text.hpp"
#include "core/value.hpp"

namespace zorvet::ui {

namespace {

bool IsDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

std::string FormatISODate(std::string_view text) {
  const std::string t = core::TrimSpace(text);
  const std::string_view v(t);
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return std::string(text);
  if (!IsDigits(v.substr(0, 4)) || !IsDigits(v.substr(5, 2)) || !IsDigits(v.substr(8, 2))) return std::string(text);
  const core::Date d{Number(v.substr(0, 4)), Number(v.substr(5, 2)), Number(v.substr(8, 2))};
  if (!d.Valid()) return std::string(text);
  return d.TR();
}

std::string FmtPeriod(std::string_view start, std::string_view end) {
  if (core::TrimSpace(start).empty() && core::TrimSpace(end).empty()) return "-";
  std::string out(start);
  out += " - ";
  out += end;
  return out;
}

std::string Money(std::string_view amount) {
  const std::string t = core::TrimSpace(amount);
  if (t.empty()) return "0,00";
  const core::Value v{std::string_view(t)};
  return core::MoneyTR(core::DDefault(v, core::Decimal()), 2);
}

}  // namespace zorvet::ui
