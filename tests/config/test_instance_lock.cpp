// One program per data folder: the lock file refuses a second holder with
// the Turkish message naming the folder, and a holder that lets go within the
// wait lets the next one in.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "config/instance_lock.hpp"
#include "core/paths.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zorvet::config::InstanceLock;
using zorvet::testing::TempDir;

TEST(InstanceLock, ASecondHolderIsRefusedWithTheFolderNamed) {
  TempDir root("zorvet-lock ğüşıöç");
  auto first = InstanceLock::Acquire(root.path(), 0ms);
  ASSERT_TRUE(first.ok()) << first.error().Text();
  EXPECT_TRUE(fs::exists(root / "zorvet.lock"));

  auto second = InstanceLock::Acquire(root.path(), 300ms);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().Text(),
            "Zorvet zaten çalışıyor: " + zorvet::core::ShownPath(root.path()) +
                " veri klasörünü başka bir Zorvet penceresi kullanıyor. Açık olan pencereye dönün; onu kapattıktan "
                "sonra yeniden başlatabilirsiniz.");
}

TEST(InstanceLock, ReleasedLockIsTakenAgainAndMovesWithItsOwner) {
  TempDir root("zorvet-lock");
  std::optional<InstanceLock> held;
  {
    auto first = InstanceLock::Acquire(root.path(), 0ms);
    ASSERT_TRUE(first.ok());
    held.emplace(std::move(*first));  // the moved-from one must not let go
  }
  EXPECT_FALSE(InstanceLock::Acquire(root.path(), 0ms).ok());
  held.reset();
  auto again = InstanceLock::Acquire(root.path(), 0ms);
  EXPECT_TRUE(again.ok()) << again.error().Text();
}

TEST(InstanceLock, AStartRightAfterAClosingWaitsForTheLock) {
  TempDir root("zorvet-lock");
  auto first = InstanceLock::Acquire(root.path(), 0ms);
  ASSERT_TRUE(first.ok());
  // The holder lets go 400 ms after the second start began to wait.
  std::thread closing([lock = std::move(*first)] { std::this_thread::sleep_for(400ms); });
  auto second = InstanceLock::Acquire(root.path(), 10s);
  closing.join();
  EXPECT_TRUE(second.ok()) << second.error().Text();
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileSaysWhy) {
  TempDir root("zorvet-lock");
  auto lock = InstanceLock::Acquire(root / "missing", 0ms);
  ASSERT_FALSE(lock.ok());
  const std::string prefix = "kilit dosyası açılamadı: " +
                             zorvet::core::PathText(root / "missing" / std::string(zorvet::config::kInstanceLockName)) +
                             ": ";
  EXPECT_EQ(lock.error().Text().rfind(prefix, 0), 0u) << lock.error().Text();
#ifndef _WIN32  // the reason is ours, not the system's English
  EXPECT_EQ(lock.error().Text(), prefix + "dosya ya da klasör bulunamadı");
#endif
}

TEST(InstanceLock, AHolderThatIsEndingSaysSoAndItsMarkGoesWithIt) {
  TempDir root("zorvet-lock");
  const fs::path mark = root / "zorvet.kapaniyor";
  std::optional<InstanceLock> first;
  {
    auto taken = InstanceLock::Acquire(root.path(), 0ms);
    ASSERT_TRUE(taken.ok());
    first.emplace(std::move(*taken));
  }
  first->MarkClosing();
  ASSERT_TRUE(fs::exists(mark));
  auto refused = InstanceLock::Acquire(root.path(), 200ms);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text(), "Zorvet kapanıyor: " + zorvet::core::ShownPath(root.path()) +
                                        " veri klasörünü kullanan Zorvet, sürmekte olan işi durdurup kapanıyor. "
                                        "Birkaç saniye sonra yeniden başlatın.");

  // The ending holder lets go while the next start waits: that start gets in.
  std::thread ending([lock = std::move(*first)] { std::this_thread::sleep_for(300ms); });
  first.reset();
  auto next = InstanceLock::Acquire(root.path(), 10s);
  ending.join();
  ASSERT_TRUE(next.ok()) << next.error().Text();
  EXPECT_FALSE(fs::exists(mark));
}

TEST(InstanceLock, AMarkLeftByAHolderThatDiedIsDroppedByTheNext) {
  TempDir root("zorvet-lock");
  const fs::path mark = root / "zorvet.kapaniyor";
  std::ofstream(mark) << "kapanıyor\n";
  auto taken = InstanceLock::Acquire(root.path(), 0ms);
  ASSERT_TRUE(taken.ok());
  EXPECT_FALSE(fs::exists(mark));
  // Held and not ending: the usual refusal.
  auto refused = InstanceLock::Acquire(root.path(), 0ms);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text().rfind("Zorvet zaten çalışıyor: ", 0), 0u);
}
