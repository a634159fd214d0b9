// The shared period and fuel selection as plain code.
#include <gtest/gtest.h>

#include "ui/shell/period_selection.hpp"

namespace zorvet::ui {
namespace {

// Checks, without a window, how the shared period and fuel selection starts, changes and tells its
// listeners. It begins on the whole month of the given date, so 14 February 2026 gives the 1st to
// the 28th. Listening to a selection or to Observers yields a Subscription, and Cancel() on it
// ends the telling. The last test covers the order and the limits of a period.
TEST(PeriodSelection, StartsOnTheMonthAndBothFuels) {
  PeriodSelection sel(core::Date{2026, 2, 14});
  EXPECT_EQ(sel.StartText(), "01.02.2026");
  EXPECT_EQ(sel.EndText(), "28.02.2026");
  EXPECT_EQ(sel.Fuel(), "Benzin & Motorin");
}

TEST(PeriodSelection, TellsOncePerChangeAndNothingForTheSameValueOrARefusal) {
  PeriodSelection sel(core::Date{2026, 3, 1});
  int told = 0;
  Subscription listening = sel.OnChanged([&] { ++told; });
  struct Step {
    const char* what;
    std::function<void()> act;
    int told_after;
  };
  // The steps act on one selection in this order, and told_after is the running total. A step is
  // quiet only because of those before it: setting January again tells nobody since January is
  // already set.
  const std::vector<Step> steps = {
      {"another period",
       [&] {
         sel.SetPeriod({{2026, 1, 1}, {2026, 1, 31}});
       },
       1},
      {"the same period",
       [&] {
         sel.SetPeriod({{2026, 1, 1}, {2026, 1, 31}});
       },
       1},
      {"typed, another way", [&] { EXPECT_TRUE(sel.SetPeriodText(" 01/01/2026", "15.01.2026 ")); }, 2},
      {"an end that is no date", [&] { EXPECT_FALSE(sel.SetPeriodText("01.01.2026", "31.02.2026")); }, 2},
      {"another fuel", [&] { sel.SetFuel("Motorin"); }, 3},
      {"the same fuel", [&] { sel.SetFuel(" Motorin "); }, 3},
      {"no such filter", [&] { sel.SetFuel("Gazyağı"); }, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(told, step.told_after);
  }
  // The end is still 15 January, so the refused text changed nothing, just as the unknown fuel
  // left "Motorin" in place.
  EXPECT_EQ(sel.Period(), (core::Period{{2026, 1, 1}, {2026, 1, 15}}));
  EXPECT_EQ(sel.Fuel(), "Motorin");

  listening.Cancel();
  // This is a real change of fuel, so the total can stay at 3 only because of the Cancel() above.
  sel.SetFuel("Benzin & Motorin");
  EXPECT_EQ(told, 3);
}

TEST(Observers, AListenerThatGoesWhileOthersAreToldIsSkipped) {
  Observers observers;
  std::vector<std::string> heard;
  // Declared ahead of the first listener, whose lambda refers to it, and filled only afterwards.
  // It must be set before Notify() runs.
  Subscription second;
  Subscription first = observers.Listen([&] {
    heard.push_back("first");
    second.Cancel();
  });
  second = observers.Listen([&] { heard.push_back("second"); });
  observers.Notify();
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
  EXPECT_EQ(observers.Size(), 1u);
}

TEST(Period, ContainsBothEndsAndOrdersReversedEnds) {
  const core::Period reversed{{2026, 3, 31}, {2026, 3, 1}};
  const core::Period march = reversed.Ordered();
  EXPECT_EQ(march, (core::Period{{2026, 3, 1}, {2026, 3, 31}}));
  for (const core::Date& inside : {core::Date{2026, 3, 1}, core::Date{2026, 3, 31}})
    EXPECT_TRUE(march.Contains(inside));
  // The days directly beside each end, so a limit that is off by one day would fail.
  for (const core::Date& outside : {core::Date{2026, 2, 28}, core::Date{2026, 4, 1}})
    EXPECT_FALSE(march.Contains(outside));
}

}  // namespace
}  // namespace zorvet::ui
