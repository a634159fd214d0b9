// SQLite's failures read as our Turkish reasons, its own text goes to the
// log alone; a trigger's RAISE keeps the schema's own words.
#include "store/sqlite_reasons.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/write_errors.hpp"
#include "support/diagnostics_log.hpp"
#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace zorvet::store {
namespace {

TEST(SqliteReasons, EachCodeReadsAsOurTurkishReason) {
  struct Case {
    // The system error refines the SQLite code: the same SQLITE_IOERR_WRITE reads as a missing
    // permission with EACCES and as a full disk with ENOSPC.
    int code, sys_errno;
    const char* own;
    std::string reason;
  };
  // The trigger case alone returns SQLite's text unchanged, because those words come from the
  // schema. A code with no reason of its own, such as 99, is told by its number.
  const std::vector<Case> cases = {
      {SQLITE_BUSY, 0, "database is locked", "veritabanı başka bir işlem tarafından kullanılıyor"},
      {SQLITE_IOERR_WRITE, EACCES, "disk I/O error", "veritabanı dosyası okunamadı ya da yazılamadı: erişim izni yok"},
      {SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error", core::kDiskFullText},
      {SQLITE_FULL, 0, "database or disk is full", core::kDiskFullText},
      {SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: companies.name",
       "kayıt veritabanının bir kuralına uymuyor"},
      {SQLITE_CONSTRAINT_TRIGGER, 0, "engel", "engel"},
      {SQLITE_NOTADB, 0, "file is not a database", "dosya bir veritabanı değil"},
      {SQLITE_READONLY, 0, "attempt to write a readonly database", "veritabanı salt okunur"},
      {99, 0, "", "veritabanı hatası 99"},
  };
  // Set up before the loop so that it collects the line each SqliteReason call logs.
  testing::DiagnosticsLog logged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    EXPECT_EQ(SqliteReason(c.code, c.sys_errno, c.own), c.reason);
  }
  // One line per call, the trigger case included. The check must stop the test on failure, since
  // the next line indexes into the list.
  ASSERT_EQ(logged.lines.size(), cases.size());
  EXPECT_EQ(logged.lines[0], "SQLite: database is locked (5)");
}

TEST(SqliteReasons, AFileThatIsNoDatabaseIsToldInTurkish) {
  testing::TempDir dir;
  // The file must have content, because SQLite takes an empty one for a new database. The unnamed
  // stream closes at the end of this statement, so the bytes are on disk before the store opens.
  std::ofstream(dir / "brevol.db", std::ios::binary) << std::string(4096, 'x');
  core::FixedClock clock(core::DateTime{{2026, 3, 14}, 9, 5, 7});
  testing::DiagnosticsLog logged;
  auto store = Store::Open(dir / "brevol.db", clock);
  ASSERT_FALSE(store.ok());
  const std::string text = store.error().Text();
  EXPECT_NE(text.find(": dosya bir veritabanı değil"), std::string::npos) << text;
  EXPECT_EQ(text.find("file is not a database"), std::string::npos) << text;
  // Searches the whole log instead of a fixed position, so other lines logged while opening do not
  // matter.
  EXPECT_NE(std::find(logged.lines.begin(), logged.lines.end(), "SQLite: file is not a database (26)"),
            logged.lines.end())
      << ::testing::PrintToString(logged.lines);
}

}  // namespace
}  // namespace zorvet::store
