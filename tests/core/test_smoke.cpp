#include <gtest/gtest.h>

#include "core/errors.hpp"

TEST(Errors, DuplicateFileNumberReadsAsNumberAndSentence) {
  // Placeholder until the core lands; exercises only header-level types.
  zorvet::core::Result<int> r(5);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(*r, 5);
}
