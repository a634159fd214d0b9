// First versions of a large store: written in batches, with their progress,
// stoppable between batches, and a failure that keeps the batches before it.
#include <gtest/gtest.h>

#include <stop_token>
#include <utility>
#include <vector>

#include "archive_fixture.hpp"

namespace zorvet::store {
namespace {

class FirstVersionsTest : public ArchiveFixture {
 public:
  // `n` statements straight into the table, none of them archived.
  void AddStatements(int n) {
    // The recursion counts i from 1 to n, giving each row its own number and payload. The first
    // row comes without a test of n, so n must be at least 1.
    Exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(n) +
         ") INSERT INTO hakedis_records(contract_no, hakedis_no, status, payload, created_at, updated_at) "
         "SELECT 'S-1', i, 'Kesinleşti', '{\"no\":' || i || '}', '2026-02-01T00:00:00', '2026-02-01T00:00:00' FROM k");
  }
  int64_t Count(const std::string& sql) {
    auto row = store->Read([&](auto& db) { return QueryRow(db, sql); });
    // A failed read or a missing row gives -1, which no expected count equals.
    return row.ok() && *row ? (*row)->Int(0) : -1;
  }
};

TEST_F(FirstVersionsTest, ManyStatementsAreArchivedInBatchesWithTheirProgress) {
  AddStatements(2500);
  ASSERT_EQ(service->CountMissingInitialVersions().value_or(-1), 2500);
  std::vector<std::pair<int, int>> steps;
  auto made = service->EnsureInitialVersions([&](int done, int total) { steps.emplace_back(done, total); });
  ASSERT_TRUE(made.ok()) << made.error().Text();
  EXPECT_EQ(*made, 2500);
  // Batches hold 1000 statements and the callback runs after each one: 1000, 2000, then 2500 with
  // the last 500. The total stays that of the start.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT record_id) FROM hakedis_versions WHERE version_no = 1"), 2500);
  // Each version holds its own statement's payload and hash.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM hakedis_versions v JOIN hakedis_records r ON r.id = v.record_id "
                  "WHERE v.payload = r.payload AND length(v.payload_hash) = 64 AND v.hakedis_no = r.hakedis_no"),
            2500);
  EXPECT_EQ(service->CountMissingInitialVersions().value_or(-1), 0);
}

TEST_F(FirstVersionsTest, AStopBetweenBatchesLeavesTheRestForTheNextRun) {
  AddStatements(2500);
  std::stop_source stop;
  // The stop is asked for in the first progress call, so batch one is already done. The run then
  // ends without an error and returns the 1000 it made.
  auto made = service->EnsureInitialVersions([&](int, int) { stop.request_stop(); }, stop.get_token());
  ASSERT_TRUE(made.ok()) << made.error().Text();
  EXPECT_EQ(*made, 1000);
  EXPECT_EQ(service->CountMissingInitialVersions().value_or(-1), 1500);
  auto rest = service->EnsureInitialVersions();
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(*rest, 1500);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM hakedis_versions"), 2500);
}

TEST_F(FirstVersionsTest, AFailureKeepsTheCommittedBatchesOnly) {
  AddStatements(2500);
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON hakedis_versions WHEN NEW.hakedis_no = '1500' "
       "BEGIN SELECT RAISE(ABORT, 'reddedildi'); END");
  // Number 1500 falls in the second batch. ABORT undoes only the INSERT that failed, so a count of
  // 1000 shows that the versions of statements 1001 to 1499 were rolled back with their batch.
  auto made = service->EnsureInitialVersions();
  ASSERT_FALSE(made.ok());
  EXPECT_NE(made.error().Text().find("reddedildi"), std::string::npos);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM hakedis_versions"), 1000);
  // CAST compares as numbers; as text '999' would be above '1000'.
  EXPECT_EQ(Count("SELECT MAX(CAST(hakedis_no AS INTEGER)) FROM hakedis_versions"), 1000);
}

TEST_F(FirstVersionsTest, StatementsWithAVersionAreLeftAlone) {
  AddStatements(3);
  // The version present is number 4, not 1: having any version is enough to be passed over, so
  // only statements 1 and 3 get one.
  Exec("INSERT INTO hakedis_versions(record_id, hakedis_no, version_no, status, payload, payload_hash, "
       "source_action, created_at) SELECT id, hakedis_no, 4, status, 'eski', 'h', 'kayıt', 'x' FROM hakedis_records "
       "WHERE hakedis_no = '2'");
  auto made = service->EnsureInitialVersions();
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(*made, 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM hakedis_versions v JOIN hakedis_records r ON r.id = v.record_id "
                  "WHERE r.hakedis_no = '2'"),
            1);
}

}  // namespace
}  // namespace zorvet::store
