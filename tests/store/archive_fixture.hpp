/*
 * Opens a real store on a database file under a fresh temporary root, builds the archive service
 * on it, and gives tests short ways to run SQL, read settings and list folders. SetUp redirects
 * the temporary folder variable before the store opens, and TearDown releases service and store
 * before putting the old value back. A test may call OpenStore again to rebuild both on the same
 * file, which repeats whatever construction does to the rows already there.
 */
#pragma once
// A user-data root with an open store and its archive service; the system
// temporary folder points inside the root, so a test sees every working folder
// the service leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/archive.hpp"
#include "store/file_steps.hpp"
#include "store/store.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_testing.hpp"
#include "support/env.hpp"

namespace zorvet::store {

namespace fs = std::filesystem;

class ArchiveFixture : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(sys_tmp);
    // The value is copied into a string because the pointer from getenv may not survive the SetEnv
    // below. An unset variable leaves the optional empty, so TearDown unsets it again instead of
    // setting it to an empty text.
    if (const char* old = std::getenv(zorvet::testing::kTempDirVariable)) old_tmpdir = old;
    zorvet::testing::SetEnv(zorvet::testing::kTempDirVariable, sys_tmp);
    fs::create_directories(db_path.parent_path());
    OpenStore();
  }
  void TearDown() override {
    service.reset();
    store.reset();
    if (old_tmpdir) {
      zorvet::testing::SetEnv(zorvet::testing::kTempDirVariable, *old_tmpdir);
    } else {
      zorvet::testing::UnsetEnv(zorvet::testing::kTempDirVariable);
    }
  }

  void OpenStore() {
    // The service is built on *store, so it goes first; on the first call both resets do nothing.
    service.reset();
    store.reset();
    auto opened = Store::Open(db_path, clock);
    ASSERT_TRUE(opened.ok()) << opened.error().Text();
    store = std::move(*opened);
    auto made = NewArchive(*store, root);
    ASSERT_TRUE(made.ok()) << made.error().Text();
    service = std::move(*made);
  }

  void Exec(const std::string& sql) {
    auto done = store->Write([&](auto& db) { return store::Exec(db, sql); });
    ASSERT_TRUE(done.ok()) << sql << ": " << done.error().Text();
  }
  std::string Setting(const std::string& key) {
    auto row = store->Read([&](auto& db) { return QueryRow(db, "SELECT value FROM app_settings WHERE key = ?", key); });
    EXPECT_TRUE(row.ok()) << row.error().Text();
    return row.ok() && *row ? (*row)->Text(0) : std::string("<none>");
  }
  void SetSetting(const std::string& key, const std::string& value) {
    auto done = store->Write([&](auto& db) {
      return store::Exec(db, "INSERT OR REPLACE INTO app_settings(key, value, updated_at) VALUES(?, ?, ?)", key, value,
                         store->NowText());
    });
    ASSERT_TRUE(done.ok()) << done.error().Text();
  }

  // Names in a folder, sorted; empty when it does not exist.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      out.push_back(PathText(it->path().filename()));
    }
    // Directory iteration has no fixed order, so sorting is what lets tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Backups() const { return Names(root / "backups"); }
  std::vector<std::string> WorkFolders() const { return Names(sys_tmp); }

  // Declaration order matters: root is taken from root_dir, and the two paths below from root.
  // Destruction runs the other way, so service and store go before the clock and the folder.
  testing::TempDir root_dir{"zorvet-s10"};
  fs::path root = root_dir.path();
  fs::path sys_tmp = root / "systemp";
  fs::path db_path = root / "data" / "brevol.db";
  core::FixedClock clock{core::DateTime{{2026, 3, 5}, 10, 15, 30}};
  std::optional<std::string> old_tmpdir;
  std::unique_ptr<Store> store;
  std::unique_ptr<Archive> service;
};

}  // namespace zorvet::store
