// The version archive: a payload is archived once per change, identified by
// the SHA-256 of the stored payload text.
#include <gtest/gtest.h>

#include "archive_fixture.hpp"
#include "core/sha256.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "support/contracts.hpp"

namespace zorvet::store {
namespace {

// The hash of the two bytes "{}", which is also what a statement with a NULL payload is archived
// under.
constexpr char kEmptyObjectHash[] = "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a";

// Each test starts with one company, one contract numbered 2026/12 and one work file numbered
// 2026/7. The two numbers differ so that a search can show which of them it looks at.
class VersionsTest : public ArchiveFixture {
 public:
  void SetUp() override {
    // The base must run first, since it opens the store. It also builds the service while there
    // are no statements yet, so those a test saves later start without a version.
    ArchiveFixture::SetUp();
    Company co;
    co.Name = "Akdeniz Petrol";
    auto company = UpsertCompany(*store, co);
    ASSERT_TRUE(company.ok()) << company.error().Text();
    contract_id =
        zorvet::testing::ContractBuilder().Company(co.Name).Number("2026/12").Work("Araç Akaryakıt Alımı").Add(*store);
    ASSERT_NE(contract_id, 0);
    auto file = store->Write([&](auto& db) {
      return store::Exec(db,
                         "INSERT INTO work_files(file_year, file_seq, file_no, contract_id, status, created_at, "
                         "updated_at) VALUES(2026, 7, '2026/7', ?, 'Taslak', 'x', 'x')",
                         contract_id);
    });
    ASSERT_TRUE(file.ok()) << file.error().Text();
    file_id = file->last_insert_id;
  }

  // Saves a statement with one fuel row, then links it to the work file and a report path made
  // from the number: "1" gives "/arsiv/1.xlsx". The link comes second because it needs the
  // record's id. Saving the same number again updates the same record, and a different liters text
  // is what changes its payload.
  int64_t Save(const std::string& no, const std::string& liters) {
    core::Meta header;
    header.Set("report_date", "05.03.2026");
    header.Set("note", "<a&b>");
    core::Row row;
    row.Set("fuel_name", "Motorin");
    row.Set("liters", liters);
    auto id = SaveHakedisRecordHeader(*store, contract_id, no, header, {row}, "Excel Oluşturuldu");
    EXPECT_TRUE(id.ok()) << id.error().Text();
    EXPECT_TRUE(SetHakedisRecordFile(*store, *id, "/arsiv/" + no + ".xlsx", file_id).ok());
    return *id;
  }
  // Reads the payload back from the table, so that hashes are compared over the stored bytes and
  // not over a text the test built itself.
  std::string StoredPayload(int64_t record_id) {
    auto row = store->Read(
        [&](auto& db) { return QueryRow(db, "SELECT payload FROM hakedis_records WHERE id = ?", record_id); });
    return row.ok() && *row ? (*row)->Text(0) : "";
  }
  static std::vector<int64_t> IdsOf(const std::vector<HakedisVersion>& versions) {
    std::vector<int64_t> ids;
    for (const auto& v : versions) ids.push_back(v.ID);
    return ids;
  }
  int64_t VersionRows() {
    auto row = store->Read([&](auto& db) { return QueryRow(db, "SELECT COUNT(*) FROM hakedis_versions"); });
    // A failed read gives -1, which no expected count can equal.
    return row.ok() && *row ? (*row)->Int(0) : -1;
  }

  int64_t contract_id = 0;
  int64_t file_id = 0;
};

TEST(PayloadHash, IsLowerCaseHexSha256OfTheBytes) {
  EXPECT_EQ(core::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(core::Sha256Hex("{}"), kEmptyObjectHash);
}

TEST_F(VersionsTest, SamePayloadTwiceArchivesOnce) {
  const int64_t id = Save("1", "1.000");

  auto first = service->CaptureContractHakedisVersion(contract_id, "1", "Excel hakediş raporu oluşturuldu");
  ASSERT_TRUE(first.ok()) << first.error().Text();
  EXPECT_EQ(first->VersionNo, 1);
  EXPECT_TRUE(first->Created);
  // The action text differs but the payload does not, so the existing version 1 is returned with
  // Created false and no row is added.
  auto again = service->CaptureContractHakedisVersion(contract_id, "1", "tekrar");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->VersionNo, 1);
  EXPECT_FALSE(again->Created);
  EXPECT_EQ(VersionRows(), 1);

  // The same number with new liters changes the payload, which calls for version 2. Moving the
  // clock makes that version the newest in the list.
  Save("1", "2.500");
  clock.Set(core::DateTime{{2026, 3, 6}, 8, 0, 0});
  auto changed = service->CaptureContractHakedisVersion(contract_id, "1", "Excel hakediş raporu oluşturuldu");
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(changed->VersionNo, 2);
  EXPECT_TRUE(changed->Created);

  auto list = service->ListVersions("", 0);
  ASSERT_TRUE(list.ok()) << list.error().Text();
  ASSERT_EQ(list->size(), 2u);
  const HakedisVersion& v = list->front();  // newest first
  EXPECT_EQ(v.VersionNo, 2);
  EXPECT_EQ(v.RecordID, id);
  EXPECT_EQ(v.FileID, file_id);
  EXPECT_EQ(v.ContractID, contract_id);
  EXPECT_EQ(v.HakedisNo, "1");
  EXPECT_EQ(v.Status, "Excel Oluşturuldu");
  EXPECT_EQ(v.PayloadHash, core::Sha256Hex(StoredPayload(id)));
  EXPECT_EQ(v.ReportPath, "/arsiv/1.xlsx");
  EXPECT_EQ(v.SourceAction, "Excel hakediş raporu oluşturuldu");
  EXPECT_EQ(v.CreatedAt, "2026-03-06T08:00:00");
  EXPECT_EQ(v.FileNo, "2026/7");
  EXPECT_EQ(v.WorkName, "Araç Akaryakıt Alımı");
  EXPECT_EQ(v.CompanyName, "Akdeniz Petrol");
  // The older version keeps its own hash after the statement has changed.
  EXPECT_NE(list->back().PayloadHash, v.PayloadHash);
  auto payload =
      store->Read([&](auto& db) { return QueryRow(db, "SELECT payload FROM hakedis_versions WHERE version_no = 2"); });
  ASSERT_TRUE(payload.ok() && *payload);
  EXPECT_EQ((*payload)->Text(0), StoredPayload(id));
}

TEST_F(VersionsTest, NumberTheContractDoesNotHoldIsNoVersionAndNoFailure) {
  Save("1", "1.000");
  // Statement numbers are matched as exact text: "01" and " 1" are not "1", although a number or a
  // trimmed text would be. Having nothing to archive is reported as success with version 0.
  for (const std::string no : {"2", "01", " 1"}) {
    SCOPED_TRACE(no);
    auto r = service->CaptureContractHakedisVersion(contract_id, no, "x");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->VersionNo, 0);
    EXPECT_FALSE(r->Created);
  }
  EXPECT_EQ(VersionRows(), 0);
}

TEST_F(VersionsTest, FirstVersionsAreMadeOnceAtConstruction) {
  const int64_t id = Save("1", "1.000");
  // Written with raw SQL to get a row with no contract, status or payload, whose two stamps also
  // differ from each other and from the clock.
  Exec(
      "INSERT INTO hakedis_records(contract_id, hakedis_no, status, payload, created_at, updated_at) "
      "VALUES(NULL, '9', NULL, NULL, '2025-12-01T10:00:00', '2025-12-02T11:00:00')");

  OpenStore();  // builds the service again, which archives what has no version
  auto list = service->ListVersions("", 10);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  for (const auto& v : *list) {
    SCOPED_TRACE(v.HakedisNo);
    EXPECT_EQ(v.VersionNo, 1);
    EXPECT_EQ(v.SourceAction, "Mevcut kayıt Aşama 10 arşivine alındı");
  }
  const HakedisVersion& orphan = list->back();  // its stamp is the oldest
  EXPECT_EQ(orphan.HakedisNo, "9");
  EXPECT_EQ(orphan.PayloadHash, kEmptyObjectHash);
  EXPECT_EQ(orphan.ContractID, 0);
  // A first version takes the statement's updated_at as its stamp, not its created_at and not the
  // clock's time.
  EXPECT_EQ(orphan.CreatedAt, "2025-12-02T11:00:00");
  EXPECT_EQ(list->front().PayloadHash, core::Sha256Hex(StoredPayload(id)));

  // A second pass finds a version for each statement and so creates none. The capture after it
  // meets the same payload and returns version 1 as already there.
  auto again = service->EnsureInitialVersions();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, 0);
  auto capture = service->CaptureContractHakedisVersion(contract_id, "1", "x");
  ASSERT_TRUE(capture.ok());
  EXPECT_EQ(capture->VersionNo, 1);
  EXPECT_FALSE(capture->Created);
}

TEST_F(VersionsTest, SearchMatchesFileCompanyWorkOrStatementNumber) {
  Save("3", "1.000");
  Save("14", "1.000");
  ASSERT_TRUE(service->EnsureInitialVersions().ok());
  struct Case {
    std::string search;
    size_t found;
  };
  // Both statements share the file, company and work name, so those searches find 2, while "14"
  // and " 3 " pick one by its number. Case and surrounding blanks do not matter. "2026/12" finds
  // nothing because the contract number is not searched.
  const Case cases[] = {{"", 2},   {"   ", 2}, {"2026/7", 2}, {"akdeniz", 2}, {"Akaryakıt", 2},
                        {"14", 1}, {" 3 ", 1}, {"Yok", 0},    {"2026/12", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.search + "'");
    auto list = service->ListVersions(c.search, 500);
    ASSERT_TRUE(list.ok()) << list.error().Text();
    EXPECT_EQ(list->size(), c.found);
    // The ids alone are the same list in the same order.
    auto ids = service->ListVersionIds(c.search, 500);
    ASSERT_TRUE(ids.ok()) << ids.error().Text();
    EXPECT_EQ(*ids, IdsOf(*list));
  }
}

TEST_F(VersionsTest, LimitBelowOneListsAtMost500NewestFirst) {
  const int64_t id = Save("1", "1.000");
  // Writes 505 versions whose stamps lie i seconds after midnight, so version 65 is stamped
  // 00:01:05 and a higher number is always newer. With the cap of 500 the list runs from 505 down
  // to 6, and the five oldest drop out.
  auto many = store->Write([&](auto& db) {
    return store::Exec(db,
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 505) "
                       "INSERT INTO hakedis_versions(record_id, version_no, created_at) "
                       "SELECT ?, i, printf('2026-01-01T00:%02d:%02d', i / 60, i % 60) FROM n",
                       id);
  });
  ASSERT_TRUE(many.ok()) << many.error().Text();
  auto list = service->ListVersions("", 0);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 500u);
  EXPECT_EQ(list->front().VersionNo, 505);
  EXPECT_EQ(list->back().VersionNo, 6);
  // A limit of one or more is used as given.
  EXPECT_EQ(service->ListVersions("", 3)->size(), 3u);
  auto ids = service->ListVersionIds("", 0);
  ASSERT_TRUE(ids.ok());
  EXPECT_EQ(*ids, IdsOf(*list));
}

TEST_F(VersionsTest, VersionsReadByIdsInTheirOrderWithoutThoseGone) {
  Save("3", "1.000");
  Save("14", "1.000");
  ASSERT_TRUE(service->EnsureInitialVersions().ok());
  auto list = service->ListVersions("", 0);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  // The ids are asked for in the reverse of the list's order, with one that does not exist between
  // them. The result must follow the request and close the gap without an error.
  const std::vector<int64_t> asked = {list->back().ID, 999999, list->front().ID};
  auto read = service->GetVersions(asked);
  ASSERT_TRUE(read.ok()) << read.error().Text();
  ASSERT_EQ(read->size(), 2u);
  // Every field as the list reads it, the joined ones included.
  for (size_t i = 0; i < 2; ++i) {
    const HakedisVersion& got = (*read)[i];
    // The request was reversed, so result 0 is compared with list entry 1 and result 1 with entry
    // 0.
    const HakedisVersion& listed = (*list)[1 - i];
    SCOPED_TRACE(listed.HakedisNo);
    EXPECT_EQ(got.ID, listed.ID);
    EXPECT_EQ(got.HakedisNo, listed.HakedisNo);
    EXPECT_EQ(got.PayloadHash, listed.PayloadHash);
    EXPECT_EQ(got.CreatedAt, listed.CreatedAt);
    EXPECT_EQ(got.FileNo, listed.FileNo);
    EXPECT_EQ(got.CompanyName, listed.CompanyName);
    EXPECT_EQ(got.WorkName, listed.WorkName);
    EXPECT_EQ(got.CompanyName, "Akdeniz Petrol");
  }
  EXPECT_TRUE(service->GetVersions({})->empty());
}

TEST_F(VersionsTest, SearchWildcardsAreMatchedLiterally) {
  Save("5%", "1.000");
  Save("5_1", "1.000");
  Save("551", "1.000");
  Save("5\\1", "1.000");
  ASSERT_TRUE(service->EnsureInitialVersions().ok());
  struct Case {
    std::string search;
    std::vector<std::string> numbers;
  };
  // As a LIKE pattern, a bare "%" or "_" would match all four numbers, and "5_" would too, since
  // each has a character after the 5. Each must find just the number that holds that very
  // character. The C++ text "\\" is a single backslash, which has to be matched literally as well;
  // "551" is the plain search for comparison.
  const Case cases[] = {{"%", {"5%"}}, {"5_", {"5_1"}}, {"_", {"5_1"}}, {"\\", {"5\\1"}}, {"551", {"551"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.search + "'");
    auto list = service->ListVersions(c.search, 500);
    ASSERT_TRUE(list.ok()) << list.error().Text();
    std::vector<std::string> numbers;
    for (const auto& v : *list) numbers.push_back(v.HakedisNo);
    EXPECT_EQ(numbers, c.numbers);
  }
}

}  // namespace
}  // namespace zorvet::store
