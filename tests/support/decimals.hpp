#pragma once
// Exact decimals written as text in tests and benchmarks.
#include "core/decimal.hpp"

namespace zorvet::testing {

// The decimal of a plain number text such as "-1234.5"; a text that is no
// number is a mistake in the test and throws std::invalid_argument.
core::Decimal Dec(const char* text);

}  // namespace zorvet::testing
