/*
 * Turns number texts into exact decimals and throws on text that does not parse.
 */
#include "support/decimals.hpp"

#include <stdexcept>
#include <string>

namespace zorvet::testing {

core::Decimal Dec(const char* text) {
  auto d = core::Decimal::Parse(text);
  if (!d) throw std::invalid_argument(std::string("not a decimal: ") + text);
  return *d;
}

}  // namespace zorvet::testing
