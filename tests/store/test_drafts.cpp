/*
 * Checks how unfinished statements are kept as drafts: under which key a draft is saved, which
 * keys a load tries, and what the open list shows. A save builds the key from the contract id, or
 * from the typed contract number when there is no id, and copies some payload fields into columns.
 * A load also tries keys in older forms, but accepts a row only if it belongs to the number asked
 * for. Much of the testing is about keeping two drafts apart whose keys could look alike. Plain
 * SQL is used to plant old rows and to read the stored text.
 */
#include <gtest/gtest.h>

#include "store/drafts.hpp"
#include "store/json.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

class DraftsTest : public zs::testing::StoreTest {
 protected:
  // Contract 12 is inserted with a fixed id so that tests can spell out keys such as ID12::3,
  // while contract_ keeps whatever id the store gives it.
  void SetUp() override {
    StoreTest::SetUp();
    contract_ = ContractBuilder().Company("Akın Petrol").Number("K-45").Work("Akaryakıt Alımı").Add(store());
    ASSERT_GT(contract_, 0);
    // Drafts of contract 12 need that contract row for the joins only.
    Sql("INSERT INTO contracts(id, company_id, work_name, created_at, updated_at) VALUES(12, 1, 'On İki', 't', 't')");
  }
  // Reports a failed save without stopping, since a function that returns a value cannot use
  // ASSERT. The caller then gets an empty draft, and its own checks fail as well.
  zs::HakedisDraft Save(int64_t contract, const std::string& contract_no, const std::string& no,
                        zc::ValueMap payload = {}, const std::string& status = "Taslak") {
    auto d =
        zs::SaveHakedisAutosaveDraft(store(), contract, contract_no, no, payload, status, "Kullanıcı taslağı kaydetti");
    EXPECT_TRUE(d.ok()) << d.error().Text();
    return d.ok() ? *d : zs::HakedisDraft{};
  }
  int64_t contract_ = 0;
};

}  // namespace

TEST(DraftKeys, BothFormsTrimAndFillTheBlankParts) {
  // A positive id gives ID and the number, whatever the contract number says. Otherwise the
  // trimmed contract number is used, or GENEL when blank; a blank statement number becomes TASLAK.
  // A typed number gets the prefix NO: if it is ID followed only by digits, or already starts with
  // NO:, so that it can't equal a contract's key or another prefixed number. ID, ID1a, id1 and NO
  // can't be mistaken for those and stay bare. The older form follows the same rules but ignores
  // the id.
  struct Case {
    int64_t id;
    const char* contract_no;
    const char* no;
    const char* v2;
    const char* older;
  } cases[] = {{12, "K-45", " 3 ", "ID12::3", "K-45::3"},
               {0, "", "", "GENEL::TASLAK", "GENEL::TASLAK"},
               {-1, " K-45 ", "", "K-45::TASLAK", "K-45::TASLAK"},
               {7, "", "", "ID7::TASLAK", "GENEL::TASLAK"},
               {0, "ID1", "3", "NO:ID1::3", "NO:ID1::3"},
               {0, " ID042 ", "3", "NO:ID042::3", "NO:ID042::3"},
               {0, "ID", "3", "ID::3", "ID::3"},
               {0, "ID1a", "3", "ID1a::3", "ID1a::3"},
               {0, "id1", "3", "id1::3", "id1::3"},
               {0, "NO:ID1", "3", "NO:NO:ID1::3", "NO:NO:ID1::3"},
               {9, " NO:K-45 ", "3", "ID9::3", "NO:NO:K-45::3"},
               {0, "NO", "3", "NO::3", "NO::3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v2);
    EXPECT_EQ(zs::DraftKeyV2(c.id, c.contract_no, c.no), c.v2);
    EXPECT_EQ(zs::DraftKeyFor(c.contract_no, c.no), c.older);
  }
}

TEST_F(DraftsTest, SaveSetsTheStoresKeysAndLiftsColumnsFromThePayload) {
  // An empty start_date must not hide period_start, which then fills the PeriodStart column. The
  // status in the payload loses to the one passed to the save.
  zc::ValueMap payload{{"start_date", zc::Value("")},
                       {"period_start", zc::Value("01.01.2026")},
                       {"end_date", zc::Value("31.01.2026")},
                       {"invoice_no", zc::Value(" F-1 ")},
                       {"status", zc::Value("ezilir")},
                       {"rows", zc::Value(zc::ValueList{zc::Value(zc::ValueMap{{"liters", zc::Value("5")}})})}};
  zs::HakedisDraft d = Save(12, "K-45", " 3 ", payload, "Hesaplandı");
  EXPECT_EQ(d.DraftKey, "ID12::3");
  EXPECT_EQ(d.HakedisNo, "3");
  EXPECT_EQ(d.PeriodStart, "01.01.2026");
  EXPECT_EQ(d.PeriodEnd, "31.01.2026");
  // The column gets the trimmed invoice number, while the payload keeps it as typed, as the JSON
  // below shows.
  EXPECT_EQ(d.InvoiceNo, "F-1");
  EXPECT_EQ(d.Status, "Hesaplandı");
  EXPECT_EQ(d.AutosaveAt, "2026-03-14T09:05:07");
  EXPECT_EQ(d.LastAction, "Kullanıcı taslağı kaydetti");
  EXPECT_EQ(*d.Payload["hakedis_no"].As<std::string>(), "3");
  // Numbers in a payload are held as double, yet a whole one is written to the JSON as 12, without
  // a fraction.
  EXPECT_EQ(*d.Payload["contract_id"].As<double>(), 12.0);
  EXPECT_EQ(*d.Payload["status"].As<std::string>(), "Hesaplandı");
  EXPECT_EQ(SqlOne("SELECT payload FROM hakedis_drafts"),
            "{\"autosave_at\":\"2026-03-14T09:05:07\",\"contract_id\":12,\"contract_no\":\"K-45\","
            "\"end_date\":\"31.01.2026\",\"hakedis_no\":\"3\",\"invoice_no\":\" F-1 \","
            "\"last_action\":\"Kullanıcı taslağı kaydetti\",\"period_start\":\"01.01.2026\","
            "\"rows\":[{\"liters\":\"5\"}],\"start_date\":\"\",\"status\":\"Hesaplandı\"}");
  // A payload without deductions stores an empty list, not NULL.
  EXPECT_EQ(SqlOne("SELECT deductions_json FROM hakedis_drafts"), "[]");
}

TEST_F(DraftsTest, AContractNumberLikeAnIdKeyNeverOverwritesThatContractsDraft) {
  // Contract 1 gets the key ID1::3. The number ID1 typed without a contract would get the same key
  // were it not for the prefix, which makes it NO:ID1::3. The second save would then replace F-1.
  zs::HakedisDraft by_id = Save(1, "K-1", "3", {{"invoice_no", zc::Value("F-1")}});
  zs::HakedisDraft by_number = Save(0, "ID1", "3", {{"invoice_no", zc::Value("F-2")}});
  EXPECT_NE(by_id.ID, by_number.ID);
  auto found = zs::LoadHakedisAutosaveDraft(store(), 1, "K-1", "3");
  ASSERT_TRUE(found.ok() && *found);
  EXPECT_EQ((*found)->InvoiceNo, "F-1");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_drafts"), "2");
}

TEST_F(DraftsTest, ATypedNumberWithThePrefixNeverSharesADraftWithTheNumberWithout) {
  // The number NO:ID1 is stored under NO:NO:ID1::3. Had it been left as NO:ID1::3, the load of ID1
  // that follows would have found it, as that is the key of ID1.
  Save(0, "NO:ID1", "3", {{"invoice_no", zc::Value("F-NO")}});
  auto other = zs::LoadHakedisAutosaveDraft(store(), contract_, "ID1", "3");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(other->has_value());
  Save(0, "ID1", "3", {{"invoice_no", zc::Value("F-ID")}});
  struct Case {
    int64_t contract;
    const char* number;
    const char* invoice;
  } cases[] = {{0, "NO:ID1", "F-NO"}, {contract_, "NO:ID1", "F-NO"}, {0, "ID1", "F-ID"}, {contract_, "ID1", "F-ID"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.contract) + " " + c.number);
    auto found = zs::LoadHakedisAutosaveDraft(store(), c.contract, c.number, "3");
    ASSERT_TRUE(found.ok() && *found);
    EXPECT_EQ((*found)->InvoiceNo, c.invoice);
  }
  EXPECT_EQ(SqlOne("SELECT group_concat(draft_key, ' ') FROM (SELECT draft_key FROM hakedis_drafts ORDER BY id)"),
            "NO:NO:ID1::3 NO:ID1::3");
}

// Keys written before typed numbers got the prefix stay readable, each by its
// own number only.
TEST_F(DraftsTest, KeysOfTypedNumbersFromBeforeThePrefixAreReadByTheirOwnNumberOnly) {
  // Both rows carry their numbers bare, as keys were once written. The key NO:ID1::3 is also what
  // the number ID1 produces today, so the key alone can't tell whose draft it is and contract_no
  // has to agree.
  Sql("INSERT INTO hakedis_drafts(draft_key, contract_no, hakedis_no, invoice_no, payload, created_at, updated_at) "
      "VALUES('NO:ID1::3', 'NO:ID1', '3', 'F-NO', '{}', 't', 't'), ('ID7::3', 'ID7', '3', 'F-7', '{}', 't', 't')");
  struct Case {
    int64_t contract;
    const char* number;
    const char* invoice;  // empty: no draft
  } cases[] = {{0, "NO:ID1", "F-NO"},  {contract_, " NO:ID1 ", "F-NO"}, {0, "ID1", ""},
               {contract_, "ID1", ""}, {contract_, "ID7", "F-7"},       {0, "ID7", "F-7"},
               {contract_, "K-45", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.contract) + " " + c.number);
    auto found = zs::LoadHakedisAutosaveDraft(store(), c.contract, c.number, "3");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->has_value() ? (*found)->InvoiceNo : "", c.invoice);
  }
}

// A save whose key an older draft of another number holds moves that draft
// to its own key instead of overwriting it.
TEST_F(DraftsTest, ASaveOnAKeyHeldByAnotherNumbersOlderDraftMovesThatDraftAside) {
  // Built from the real id so that the old typed key equals the contract's key. With id 1, the old
  // draft of the number ID1 sits on ID1::3, just where contract 1 saves its statement 3.
  const std::string id_number = "ID" + std::to_string(contract_);
  struct Case {
    const char* name;
    std::string old_key, old_number;  // the older draft, without a contract
    int64_t contract;                 // the save
    std::string number;
    std::string moved_to;
  };
  // In the second case the number ID1 saves to NO:ID1::3, where the older draft of NO:ID1 still
  // sits. That draft moves to NO:NO:ID1::3, the key its own number gives today.
  const Case cases[] = {
      {"typed id-like number under a contract's key", id_number + "::3", id_number, contract_, "K-45",
       "NO:" + id_number + "::3"},
      {"typed number with the prefix under the key of the one without", "NO:ID1::3", "NO:ID1", 0, "ID1",
       "NO:NO:ID1::3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty table, so a draft moved by the one before can't be found by
    // its invoice number.
    Sql("DELETE FROM hakedis_drafts");
    Sql("INSERT INTO hakedis_drafts(draft_key, contract_no, hakedis_no, invoice_no, payload, created_at, updated_at) "
        "VALUES('" +
        c.old_key + "', '" + c.old_number + "', '3', 'F-ESKI', '{}', 't', 't')");
    Save(c.contract, c.number, "3", {{"invoice_no", zc::Value("F-YENI")}});
    EXPECT_EQ(SqlOne("SELECT draft_key FROM hakedis_drafts WHERE invoice_no = 'F-ESKI'"), c.moved_to);
    auto mine = zs::LoadHakedisAutosaveDraft(store(), c.contract, c.number, "3");
    ASSERT_TRUE(mine.ok() && *mine);
    EXPECT_EQ((*mine)->InvoiceNo, "F-YENI");
    // Moving the draft is only right if its owner can still reach it, so it is loaded again by its
    // own number.
    auto theirs = zs::LoadHakedisAutosaveDraft(store(), 0, c.old_number, "3");
    ASSERT_TRUE(theirs.ok() && *theirs);
    EXPECT_EQ((*theirs)->InvoiceNo, "F-ESKI");
  }
}

TEST_F(DraftsTest, BlankNumbersComeFromThePayloadOrTheDefaults) {
  zs::HakedisDraft general = Save(0, "", "");
  EXPECT_EQ(general.DraftKey, "GENEL::TASLAK");
  EXPECT_EQ(*general.Payload["hakedis_no"].As<std::string>(), "TASLAK");
  // The payload's number 4.0 becomes the text 4 in the key. The contract number is taken from the
  // payload too, but the key still uses the id 12.
  zs::HakedisDraft from_payload = Save(12, "", "", {{"hakedis_no", zc::Value(4.0)}, {"contract_no", zc::Value("K")}});
  EXPECT_EQ(from_payload.DraftKey, "ID12::4");
  EXPECT_EQ(from_payload.ContractNo, "K");
}

TEST_F(DraftsTest, SavingTheSameKeyTwiceKeepsIdAndCreation) {
  zs::HakedisDraft first = Save(12, "K-45", "3", {{"report_date", zc::Value("01.02.2026")}});
  At(18, 11, 0, 0);
  std::vector<zc::DeductionItem> items{{"other", "Kesinti", *zc::Decimal::Parse("5.50")}};
  // A second save replaces the payload as a whole and merges nothing: report_date from the first
  // one vanishes from the column and from the payload. Only the id and the creation time survive.
  zs::HakedisDraft second = Save(12, "K-45", "3", {{"deduction_items", zc::Value(items)}});
  EXPECT_EQ(first.ID, second.ID);
  EXPECT_EQ(second.CreatedAt, "2026-03-14T09:05:07");
  EXPECT_EQ(second.UpdatedAt, "2026-03-18T11:00:00");
  EXPECT_EQ(second.ReportDate, "");
  EXPECT_EQ(second.Payload.count("report_date"), 0u);
  // Joins the row count and the JSON into one text, so the leading 1 is the count. The amount
  // parsed from 5.50 is written as 5.5.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) || deductions_json FROM hakedis_drafts"),
            "1[{\"amount\":\"5.5\",\"key\":\"other\",\"label\":\"Kesinti\"}]");
}

TEST_F(DraftsTest, OlderKeyIsFoundOnlyWithAContractNumberAndIsNeverMarked) {
  // The row has a key of the older form, and a payload that is valid JSON but a list.
  Sql("INSERT INTO hakedis_drafts(draft_key, contract_no, hakedis_no, payload, created_at, updated_at) "
      "VALUES('K-45::3', 'K-45', '3', '[1]', 't', 't')");
  auto found = zs::LoadHakedisAutosaveDraft(store(), 12, "K-45", "3");
  ASSERT_TRUE(found.ok() && *found);
  EXPECT_EQ((*found)->DraftKey, "K-45::3");
  EXPECT_TRUE((*found)->Payload.empty());  // not an object
  // Without the contract number only ID12::3 is left to go by, and the key K-45::3 can't be built.
  auto without = zs::LoadHakedisAutosaveDraft(store(), 12, "", "3");
  ASSERT_TRUE(without.ok());
  EXPECT_FALSE(without->has_value());
  // A change of status looks for the current key only. It finds no ID12::3, reports success all
  // the same, and leaves the older draft at its status with no last action.
  ASSERT_TRUE(zs::SetHakedisDraftStatus(store(), 12, "K-45", "3", "Excel Oluşturuldu", "x").ok());
  EXPECT_EQ(SqlOne("SELECT status || '|' || COALESCE(last_action, 'NULL') FROM hakedis_drafts"), "Taslak|NULL");
}

TEST_F(DraftsTest, OpenListLeavesRecordedDraftsOutAndJoinsNames) {
  Save(12, "K-45", "1", {}, "Taslak");
  At(15, 9, 0, 0);
  Save(contract_, "K-45", "2", {}, "Hesaplandı");
  At(16, 9, 0, 0);
  Save(contract_, "K-45", "3", {}, "Taslak");
  ASSERT_TRUE(zs::SetHakedisDraftStatus(store(), contract_, "K-45", "3", "Excel Oluşturuldu", "kayıt").ok());
  // A draft without a status counts as open, so it must stay in the list beside the one marked
  // 'Hesaplandı'.
  Sql("UPDATE hakedis_drafts SET status=NULL WHERE draft_key='ID12::1'");
  auto open = zs::ListOpenHakedisDrafts(store(), 0, "", 0);
  ASSERT_TRUE(open.ok());
  ASSERT_EQ(open->size(), 2u);
  // The most recently updated draft comes first: number 2 from the 15th, then number 1 from the
  // 14th. Number 3 is newer still but already recorded.
  EXPECT_EQ((*open)[0].HakedisNo, "2");
  EXPECT_EQ((*open)[0].WorkName, "Akaryakıt Alımı");
  EXPECT_EQ((*open)[0].CompanyName, "Akın Petrol");
  EXPECT_EQ((*open)[1].WorkName, "On İki");
  // The draft of contract 12 has the same number K-45 and is open too, but the id keeps it out.
  auto mine = zs::ListOpenHakedisDrafts(store(), contract_, "K-45", 0);
  ASSERT_TRUE(mine.ok());
  EXPECT_EQ(mine->size(), 1u);
  auto marked = zs::LoadHakedisAutosaveDraft(store(), contract_, "", "3");
  ASSERT_TRUE(marked.ok() && *marked);
  EXPECT_EQ((*marked)->AutosaveAt, "2026-03-16T09:00:00");
  EXPECT_EQ(*(*marked)->Payload["status"].As<std::string>(), "Taslak");  // the payload keeps its last save
}

TEST_F(DraftsTest, AnOpenListThatLeavesThePayloadsGivesTheSameDraftsWithoutThem) {
  Save(12, "K-45", "1", {{"invoice_no", zc::Value("F-1")}, {"notes", zc::Value("uzun not")}});
  At(15, 9, 0, 0);
  Save(contract_, "K-45", "2", {{"invoice_no", zc::Value("F-2")}}, "Hesaplandı");
  auto decoded = zs::ListOpenHakedisDrafts(store(), 0, "", 0);
  // Asks for the rows without decoding their payloads. Only Payload may differ from the full list;
  // what was copied into columns at the save must come out the same.
  auto left = zs::ListOpenHakedisDrafts(store(), 0, "", 0, zs::DraftPayloads::Left);
  ASSERT_TRUE(decoded.ok() && left.ok());
  ASSERT_EQ(left->size(), 2u);
  ASSERT_EQ(decoded->size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const zs::HakedisDraft &d = (*decoded)[i], &l = (*left)[i];
    EXPECT_FALSE(d.Payload.empty());
    EXPECT_TRUE(l.Payload.empty());
    EXPECT_EQ(l.ID, d.ID);
    EXPECT_EQ(l.DraftKey, d.DraftKey);
    EXPECT_EQ(l.ContractID, d.ContractID);
    EXPECT_EQ(l.HakedisNo, d.HakedisNo);
    EXPECT_EQ(l.InvoiceNo, d.InvoiceNo);  // the lifted columns still come
    EXPECT_EQ(l.Status, d.Status);
    EXPECT_EQ(l.LastAction, d.LastAction);
    EXPECT_EQ(l.UpdatedAt, d.UpdatedAt);
    EXPECT_EQ(l.WorkName, d.WorkName);
    EXPECT_EQ(l.CompanyName, d.CompanyName);
  }
  EXPECT_EQ((*left)[0].InvoiceNo, "F-2");
}

TEST_F(DraftsTest, OpenListIsLimitedToFiftyByDefault) {
  // Different statement numbers give different keys. With one number the 55 saves would keep
  // rewriting a single draft.
  for (int i = 1; i <= 55; ++i) Save(12, "K-45", std::to_string(i));
  // A limit of 0 stands for the default of 50, not for no limit, so a caller who wants more has to
  // give a number.
  EXPECT_EQ(zs::ListOpenHakedisDrafts(store(), 0, "", 0)->size(), 50u);
  EXPECT_EQ(zs::ListOpenHakedisDrafts(store(), 0, "", 100)->size(), 55u);
}

TEST_F(DraftsTest, DeleteRemovesTheDraftAndAMissingOneIsNoFailure) {
  zs::HakedisDraft d = Save(12, "K-45", "1");
  ASSERT_TRUE(zs::DeleteHakedisDraftByID(store(), d.ID).ok());
  // The same id again matches no row, and that is reported as success, so a caller may repeat a
  // delete.
  EXPECT_TRUE(zs::DeleteHakedisDraftByID(store(), d.ID).ok());
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_drafts"), "0");
}
