#include "core/paths.hpp"

#include <gtest/gtest.h>

namespace zorvet::core {
namespace {

struct ShownCase {
  const char* made;
  const char* on_windows;
};

// A file dialog gives "C:/…", the program's own folders "C:\…", and a name
// joined to a folder may hold both.
TEST(ShownPath, WritesThePlatformsOwnSeparators) {
  const ShownCase cases[] = {
      {"C:/users/ali/Zorvet/exports/fiyat_farki_2026.xlsx", "C:\\users\\ali\\Zorvet\\exports\\fiyat_farki_2026.xlsx"},
      {"C:\\users\\ali\\Zorvet/exports/çağrı öğün.pdf", "C:\\users\\ali\\Zorvet\\exports\\çağrı öğün.pdf"},
      {"C:\\users\\ali\\Zorvet\\backups\\a.zip", "C:\\users\\ali\\Zorvet\\backups\\a.zip"},
      {"exports/a.xlsx", "exports\\a.xlsx"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.made);
#ifdef _WIN32
    EXPECT_EQ(ShownPath(PathFromText(c.made)), c.on_windows);
#else
    EXPECT_EQ(ShownPath(PathFromText(c.made)), c.made);
#endif
  }
}

TEST(ShownPath, LeavesTheStoredFormAsItWasMade) {
  const std::filesystem::path picked = PathFromText("C:/users/ali/a.xlsx");
  const std::string shown = ShownPath(picked / "b");
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(PathText(picked), "C:/users/ali/a.xlsx");
}

}  // namespace
}  // namespace zorvet::core
