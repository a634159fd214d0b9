/*
 * Keeps one period and one fuel filter, storing a changed value before notifying so that listeners
 * already read the new one.
 */
#include "ui/shell/period_selection.hpp"

#include "core/model.hpp"
#include "core/text.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace zorvet::ui {

PeriodSelection::PeriodSelection(const core::Date& today)
    : period_(MonthPeriod(today, 0)), fuel_(FuelFilterOrDefault("")) {}

void PeriodSelection::SetPeriod(const core::Period& period) {
  // Also stops a listener that sets the same period again from notifying endlessly.
  if (period == period_) return;
  period_ = period;
  changed_.Notify();
}

void PeriodSelection::SetFuel(std::string_view fuel) {
  const std::string trimmed = core::TrimSpace(fuel);
  // An option is recognised by FuelFilterOrDefault returning it unchanged.
  if (trimmed == fuel_ || FuelFilterOrDefault(trimmed) != trimmed) return;
  fuel_ = trimmed;
  changed_.Notify();
}

bool PeriodSelection::SetPeriodText(std::string_view start, std::string_view end) {
  auto first = core::ParseTRDate(core::TrimSpace(start));
  auto last = core::ParseTRDate(core::TrimSpace(end));
  // Both ends must parse before either is stored.
  if (!first.ok() || !last.ok()) return false;
  SetPeriod({*first, *last});
  return true;
}

}  // namespace zorvet::ui
