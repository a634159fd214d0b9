#pragma once
// The period and fuel filter the price page, the price-difference window and
// the hakediş window share. The shell owns it; the price page shows it and
// the windows read it when they open and act, whether or not that page was
// ever shown.
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/period.hpp"
#include "ui/shell/observers.hpp"

namespace zorvet::ui {

class PeriodSelection {
 public:
  // The month of `today` and the default filter ("Benzin & Motorin").
  explicit PeriodSelection(const core::Date& today);

  const core::Period& Period() const { return period_; }
  const std::string& Fuel() const { return fuel_; }
  // The ends as day.month.year.
  std::string StartText() const { return period_.Start.TR(); }
  std::string EndText() const { return period_.End.TR(); }

  // Each tells the listeners once when the value changed. A filter that is
  // not one of the options is ignored.
  void SetPeriod(const core::Period& period);
  void SetFuel(std::string_view fuel);
  // Ends that do not read as dates leave the period as it is; false then.
  bool SetPeriodText(std::string_view start, std::string_view end);

  [[nodiscard]] Subscription OnChanged(std::function<void()> listener) { return changed_.Listen(std::move(listener)); }

 private:
  core::Period period_;
  std::string fuel_;
  Observers changed_;
};

}  // namespace zorvet::ui
