#pragma once
// A span of calendar days, both ends included.
#include "core/clock.hpp"

namespace zorvet::core {

struct Period {
  Date Start;
  Date End;
  bool operator==(const Period&) const = default;

  // True when `day` lies between the ends (both included).
  bool Contains(const Date& day) const { return !(day < Start) && !(End < day); }
  // The same days with the ends in calendar order.
  Period Ordered() const { return End < Start ? Period{End, Start} : *this; }
};

}  // namespace zorvet::core
