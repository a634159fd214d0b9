#pragma once
// A store on a fresh temporary file with a clock the test moves, and raw SQL
// on the same file through a connection of its own.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/paths.hpp"
#include "store/store.hpp"
#include "support/contracts.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::store::testing {

using RawRows = std::vector<std::vector<std::string>>;
inline constexpr const char* kNull = "<NULL>";

// Runs SQL on the file through its own sqlite3 connection; NULL reads as kNull.
inline RawRows Raw(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* h = nullptr;
  RawRows rows;
  if (sqlite3_open_v2(core::PathText(path).c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "raw open failed";
    sqlite3_close(h);
    return rows;
  }
  sqlite3_busy_timeout(h, 8000);
  auto collect = [](void* out, int n, char** values, char**) {
    auto* r = static_cast<RawRows*>(out);
    r->emplace_back();
    for (int i = 0; i < n; ++i) r->back().push_back(values[i] ? values[i] : kNull);
    return 0;
  };
  char* err = nullptr;
  if (sqlite3_exec(h, sql.c_str(), collect, &rows, &err) != SQLITE_OK) {
    ADD_FAILURE() << "raw SQL failed: " << (err ? err : "") << " in " << sql;
  }
  sqlite3_free(err);
  sqlite3_close(h);
  return rows;
}

inline std::string RawOne(const std::filesystem::path& path, const std::string& sql) {
  RawRows rows = Raw(path, sql);
  if (rows.empty() || rows[0].empty()) return kNull;
  return rows[0][0];
}

// A freshly opened and closed database, made once per test program: each
// test copies it instead of paying for the schema's many commits again.
inline const std::filesystem::path& TemplateDb() {
  static zorvet::testing::TempDir dir("zorvet-template");
  static std::filesystem::path file = [] {
    std::filesystem::path f = dir / "template.db";
    core::FixedClock clock(core::DateTime{{2026, 3, 14}, 9, 5, 7});
    auto s = Store::Open(f, clock);
    if (!s.ok() || !(*s)->Close().ok()) ADD_FAILURE() << "template database failed";
    return f;
  }();
  return file;
}

class StoreTest : public ::testing::Test {
 protected:
  using ContractBuilder = zorvet::testing::ContractBuilder;

  void SetUp() override {
    std::filesystem::copy_file(TemplateDb(), path());
    Reopen();
  }

  void Reopen() {
    store_.reset();
    auto s = Store::Open(path(), clock_);
    ASSERT_TRUE(s.ok()) << s.error().Text();
    store_ = std::move(*s);
  }
  Store& store() { return *store_; }
  std::filesystem::path path() const { return dir_ / "brevol.db"; }
  RawRows Sql(const std::string& sql) { return Raw(path(), sql); }
  std::string SqlOne(const std::string& sql) { return RawOne(path(), sql); }
  void At(int day, int hour, int minute, int second) {
    clock_.Set(core::DateTime{{2026, 3, day}, hour, minute, second});
  }

  zorvet::testing::TempDir dir_;
  core::FixedClock clock_{core::DateTime{{2026, 3, 14}, 9, 5, 7}};
  std::unique_ptr<Store> store_;
};

}  // namespace zorvet::store::testing
