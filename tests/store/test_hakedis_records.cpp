/*
 * Exercises saving, listing, numbering and calculating statements through the store functions,
 * then reads the tables with plain SQL to see what was really written. Each test starts with one
 * contract, K-45, with a VAT rate of 18, and most statements are built from fuel rows priced at
 * 40. Saving writes a record and its item rows together under a contract and number; the
 * calculation reads earlier records back as history, so its totals depend on what was saved
 * before. The test clock is moved where a timestamp matters.
 */
#include <gtest/gtest.h>

#include "store/drafts.hpp"
#include "store/json.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"
#include "support/decimals.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::kNull;

namespace {

using zorvet::testing::Dec;

// The amounts are passed as text. At the default price 100 liters come to 4000, the figure behind
// the totals in the calculation tests.
zc::Row FuelRow(const char* liters, const char* price = "40") {
  return zc::Row{
      {"fuel_name", zc::Value("Motorin")}, {"liters", zc::Value(liters)}, {"contract_price", zc::Value(price)}};
}

class HakedisRecordsTest : public zs::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    contract_ =
        ContractBuilder().Company("Akın Petrol").Number("K-45").Work("Akaryakıt Alımı").VATRate("18").Add(store());
    ASSERT_GT(contract_, 0);
  }
  // A negative contract stands for the fixture's contract, which leaves 0 usable as a real
  // argument. A failed save is reported and gives 0, so the test goes on with an id that matches
  // no saved record.
  int64_t Save(const std::string& no, zc::Meta header, std::vector<zc::Row> rows = {FuelRow("1")},
               const char* status = "Kesinleşti", int64_t contract = -1) {
    auto id = zs::SaveHakedisRecordHeader(store(), contract < 0 ? contract_ : contract, no, header, rows, status);
    EXPECT_TRUE(id.ok()) << id.error().Text();
    return id.value_or(0);
  }
  // The column may be any SQL expression. Joining with || gives NULL as soon as one part is NULL,
  // so nullable columns need COALESCE.
  std::string Col(int64_t id, const std::string& column) {
    return SqlOne("SELECT " + column + " FROM hakedis_records WHERE id=" + std::to_string(id));
  }
  int64_t contract_ = 0;
};

}  // namespace

TEST_F(HakedisRecordsTest, SavingTheSameNumberTwiceReplacesTheRecordInPlace) {
  int64_t first = Save("3", {{"start_date", zc::Value("01.01.2026")}}, {FuelRow("1"), FuelRow("2"), FuelRow("3")});
  // The clock moves between the two saves, so an unchanged created_at can be told from a renewed
  // updated_at.
  At(20, 12, 0, 0);
  // Fewer rows than before: the old third row has to be deleted, not just rows 1 and 2
  // overwritten.
  int64_t second = Save("3", {{"start_date", zc::Value("02.01.2026")}}, {FuelRow("7"), FuelRow("8")});
  EXPECT_EQ(first, second);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_records"), "1");
  EXPECT_EQ(Col(first, "created_at || '|' || updated_at || '|' || period_start"),
            "2026-03-14T09:05:07|2026-03-20T12:00:00|02.01.2026");
  // The inner query sorts first because group_concat by itself promises no order.
  EXPECT_EQ(SqlOne("SELECT group_concat(row_no || ':' || quantity, ',') FROM "
                   "(SELECT * FROM hakedis_record_items ORDER BY row_no)"),
            "1:7,2:8");
}

// The header leaves out the contract number and company, which are then taken from the contract.
// The end date is present under two names: end_date wins over period_end and is trimmed, so the
// column gets 31.01.2026 and not x. The start date has just its second name, period_start, and
// that one is used.
TEST_F(HakedisRecordsTest, HeaderFallbacksFillTheColumns) {
  zc::Meta header{{"period_start", zc::Value("01.01.2026")},
                  {"end_date", zc::Value(" 31.01.2026 ")},
                  {"period_end", zc::Value("x")},
                  {"invoice_date", zc::Value("05.02.2026")},
                  {"net_total", zc::Value(Dec("100.50"))},
                  {"deduction_items", zc::Value(zc::ValueList{})}};
  // The row uses the alternative names too: yakit_tipi fills fuel_name, liters fills quantity and
  // current_net fills net_amount. No unit is given, so the column becomes Litre.
  zc::Row row{{"yakit_tipi", zc::Value("Motorin")}, {"liters", zc::Value(12.5)}, {"current_net", zc::Value("9")}};
  int64_t id = Save("1", header, {row});
  EXPECT_EQ(Col(id, "contract_no || '|' || contractor_name || '|' || period_start || '|' || period_end"),
            "K-45|Akın Petrol|01.01.2026|31.01.2026");
  EXPECT_EQ(Col(id, "net_total || '|' || invoice_date || '|' || deductions_json || '|' || status"),
            "100.5|05.02.2026|[]|Kesinleşti");
  // An absent report date is stored as empty text, while an absent file id is stored as NULL.
  EXPECT_EQ(Col(id, "report_date || '|' || COALESCE(file_id, 'NULL')"), "|NULL");
  auto item = Sql("SELECT fuel_name, unit, quantity, net_amount, contract_amount, payload FROM hakedis_record_items");
  ASSERT_EQ(item.size(), 1u);
  // The item payload keeps the row's own names and number type; the fallbacks reach the columns
  // alone.
  EXPECT_EQ(item[0], (std::vector<std::string>{"Motorin", "Litre", "12.5", "9", "",
                                               "{\"current_net\":\"9\",\"liters\":12.5,\"yakit_tipi\":\"Motorin\"}"}));
}

TEST_F(HakedisRecordsTest, ComputedDeductionListIsStoredAsJson) {
  std::vector<zc::DeductionItem> items{{"stamp_tax", "Damga Vergisi", Dec("12.30")}};
  // The amount 12.30 loses its trailing zero and is written as text, with the members in
  // alphabetical order.
  int64_t id = Save("1", {{"deduction_items", zc::Value(items)}});
  EXPECT_EQ(Col(id, "deductions_json"), "[{\"amount\":\"12.3\",\"key\":\"stamp_tax\",\"label\":\"Damga Vergisi\"}]");
}

// The header's own rows member is replaced by the rows passed to the save, so the text eski must
// not appear. Members are sorted, decimals become text without trailing zeros, an integer stays a
// number, and angle brackets are escaped.
TEST_F(HakedisRecordsTest, PayloadIsTheCanonicalHeaderWithTheRows) {
  zc::Meta header{{"rows", zc::Value("eski")},
                  {"b", zc::Value("<x>")},
                  {"a", zc::Value(Dec("100.00"))},
                  {"n", zc::Value(int64_t{3})}};
  int64_t id = Save("1", header, {FuelRow("5")});
  EXPECT_EQ(Col(id, "payload"),
            "{\"a\":\"100\",\"b\":\"\\u003cx\\u003e\",\"n\":3,"
            "\"rows\":[{\"contract_price\":\"40\",\"fuel_name\":\"Motorin\",\"liters\":\"5\"}]}");
  auto rec = zs::GetHakedisRecord(store(), id);
  ASSERT_TRUE(rec.ok() && *rec);
  EXPECT_EQ((*rec)->Payload, Col(id, "payload"));
  EXPECT_EQ((*rec)->WorkName, "Akaryakıt Alımı");
  EXPECT_EQ((*rec)->CompanyName, "Akın Petrol");
  // A NULL payload reads back as an empty object, so callers can parse it without a special case.
  Sql("UPDATE hakedis_records SET payload=NULL");
  EXPECT_EQ((*zs::GetHakedisRecord(store(), id))->Payload, "{}");
  // An unknown id is a successful query that holds no record, not an error.
  EXPECT_FALSE(zs::GetHakedisRecord(store(), 999)->has_value());
}

TEST_F(HakedisRecordsTest, AFailedReplaceLeavesTheEarlierStatementAsItWas) {
  int64_t id = Save("3", {{"net_total", zc::Value("100")}}, {FuelRow("1"), FuelRow("2")});
  // The trigger accepts quantity 8 and refuses 9, so the replacement fails at its second row. The
  // old net total and both old rows must then still be there, which needs the whole save to be one
  // transaction.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON hakedis_record_items WHEN NEW.quantity='9' "
      "BEGIN SELECT RAISE(ABORT, 'kalem reddedildi'); END");
  auto again = zs::SaveHakedisRecordHeader(store(), contract_, "3", {{"net_total", zc::Value("200")}},
                                           {FuelRow("8"), FuelRow("9")}, "Kesinleşti");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().Text(), "kalem reddedildi");
  EXPECT_EQ(Col(id, "net_total"), "100");
  EXPECT_EQ(SqlOne("SELECT group_concat(quantity) FROM hakedis_record_items"), "1,2");
  // For a new number the same failure must also remove the record itself, or a statement without
  // items would stay behind.
  auto fresh = zs::SaveHakedisRecordHeader(store(), contract_, "4", {}, {FuelRow("9")}, "Kesinleşti");
  ASSERT_FALSE(fresh.ok());
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_records"), "1");
}

TEST_F(HakedisRecordsTest, RecordForAMissingContractIsRefused) {
  auto id = zs::SaveHakedisRecordHeader(store(), 999, "1", {}, {FuelRow("1")}, "Kesinleşti");
  EXPECT_FALSE(id.ok());
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM hakedis_records"), "0");
}

// Sorted as text, 10 would come before 2. As integers the order is 2, 3a, 10, with 3a read as 3.
// The draft 1 is filtered out, and so is 5, because its header names another contract number
// although it belongs to the same contract.
TEST_F(HakedisRecordsTest, ListFiltersDraftsAndOrdersByNumberAsInteger) {
  Save("10", {});
  Save("2", {});
  Save("3a", {});
  Save("1", {}, {FuelRow("1")}, "Taslak");
  Save("5", {{"contract_no", zc::Value("Başka")}});
  auto listed = zs::ListHakedisRecords(store(), contract_, "K-45", false);
  ASSERT_TRUE(listed.ok());
  std::vector<std::string> numbers;
  for (const auto& r : *listed) numbers.push_back(r.HakedisNo);
  EXPECT_EQ(numbers, (std::vector<std::string>{"2", "3a", "10"}));
  // Id 0 and an empty number lift both filters and true lets drafts in, so all five statements
  // appear, the draft 1 first.
  auto all = zs::ListHakedisRecords(store(), 0, "", true);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all->size(), 5u);
  EXPECT_EQ(all->front().HakedisNo, "1");
}

// The next number is the highest one plus 1, compared as integers: 1, 2 and 10 give 11, where a
// text comparison would pick 2 and give 3. With no matching statement the answer is 1.
TEST_F(HakedisRecordsTest, NextNumberIsNumericAndCountsEveryStatus) {
  EXPECT_EQ(zs::NextHakedisNoForContract(store(), contract_, "").value_or(-1), 1);
  Save("1", {});
  Save("2", {}, {FuelRow("1")}, "Taslak");
  Save("10", {});
  EXPECT_EQ(zs::NextHakedisNoForContract(store(), contract_, "").value_or(-1), 11);
  EXPECT_EQ(zs::NextHakedisNoForContract(store(), 0, "K-45").value_or(-1), 11);
  EXPECT_EQ(zs::NextHakedisNoForContract(store(), 0, "Yok").value_or(-1), 1);
  EXPECT_EQ(zs::NextHakedisNoForContract(store(), 0, "").value_or(-1), 11);
}

// Outer spaces are dropped before the comparison, but the rest must match as text: 03 is not 3,
// although both have the same numeric value. Blank input is a valid question with the answer
// false.
TEST_F(HakedisRecordsTest, NumberCheckTrimsAndComparesExactText) {
  Save("3", {});
  struct Case {
    const char* number;
    bool exists;
  } cases[] = {{" 3 ", true}, {"03", false}, {"", false}, {"  ", false}, {"4", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    auto r = zs::HakedisNoExistsForContract(store(), contract_, "", c.number);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, c.exists);
  }
  // Without a contract id the contract number alone selects the statements. The fallback values
  // are the opposite of the expected answers, so a failed query cannot pass for a right one.
  EXPECT_TRUE(zs::HakedisNoExistsForContract(store(), 0, "K-45", "3").value_or(false));
  EXPECT_FALSE(zs::HakedisNoExistsForContract(store(), 0, "Yok", "3").value_or(true));
}

TEST_F(HakedisRecordsTest, FailedNumberQueriesAreReturnedNotAnsweredAsOneOrNo) {
  Save("1", {});
  // Closing the store makes both queries fail. Answering 1 or false instead of an error would tell
  // the caller that a number is free when it may be taken.
  ASSERT_TRUE(store().Close().ok());
  EXPECT_FALSE(zs::NextHakedisNoForContract(store(), contract_, "").ok());
  EXPECT_FALSE(zs::HakedisNoExistsForContract(store(), contract_, "", "1").ok());
}

// For number 3 the history holds A1, 1 and 2 in integer order. Left out are 3 itself, the later 4,
// the draft 0 and 1b, which carries another contract number.
TEST_F(HakedisRecordsTest, HistoryHoldsTheEarlierNonDraftStatementsOfTheSameContractNumber) {
  Save("1", {{"net_total", zc::Value("10")}}, {FuelRow("1"), FuelRow("2")});
  Save("2", {});
  Save("4", {});
  Save("3", {});
  Save("0", {}, {FuelRow("1")}, "Taslak");
  Save("A1", {});
  Save("1b", {{"contract_no", zc::Value("Başka")}});
  // The two totals treat NULL differently: a missing net total reads as 0, a missing cumulative
  // total as empty text.
  Sql("UPDATE hakedis_records SET cumulative_net_total=NULL, net_total=NULL WHERE hakedis_no='2'");
  // The spaces around the contract number must be trimmed, or nothing would match.
  auto history = zs::ListHakedisEngineHistory(store(), contract_, " K-45 ", "3");
  ASSERT_TRUE(history.ok());
  ASSERT_EQ(history->size(), 3u);  // A1 reads as 0
  EXPECT_EQ(*(*history)[0].at("hakedis_no").As<std::string>(), "A1");
  EXPECT_EQ(*(*history)[1].at("hakedis_no").As<std::string>(), "1");
  const zc::ValueMap& two = (*history)[2];
  EXPECT_EQ(*two.at("current_net_total").As<std::string>(), "0");
  EXPECT_EQ(*two.at("cumulative_net_total").As<std::string>(), "");
  EXPECT_EQ(*two.at("record_id").As<int64_t>() > 0, true);
  // Index 1 is statement 1, the one saved with two rows. Its items use the engine's names, liters
  // and yakit_tipi, with the quantity still as text.
  const auto* items = (*history)[1].at("items").As<zc::ValueList>();
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->size(), 2u);
  const auto& item = *(*items)[1].As<zc::ValueMap>();
  EXPECT_EQ(*item.at("row_no").As<int64_t>(), 2);
  EXPECT_EQ(*item.at("liters").As<std::string>(), "2");
  EXPECT_EQ(*item.at("yakit_tipi").As<std::string>(), "Motorin");

  // A number that is not whole gives no upper bound, so nothing is cut off as later: 1, 2, 3, 4
  // and A1 all come back.
  auto not_whole = zs::ListHakedisEngineHistory(store(), contract_, "K-45", "A1");
  ASSERT_TRUE(not_whole.ok());
  EXPECT_EQ(not_whole->size(), 5u);  // every non-draft statement of the number, A1 too
}

// The rate is chosen in three steps: the header's own rate, then the contract's, where 18 percent
// becomes 0.18, then 0.2 when there is no contract.
TEST_F(HakedisRecordsTest, CalculationFillsTheVATRateOnlyWhereTheHeaderHasNone) {
  struct Case {
    const char* header_rate;
    bool with_contract;
    const char* rate;
  } cases[] = {{"0.1", true, "0.1"}, {"", true, "0.18"}, {"", false, "0.2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.header_rate) + (c.with_contract ? " contract" : " none"));
    zc::Meta header{{"kdv_rate", zc::Value(c.header_rate)}};
    auto sum = zs::CalculateHakedisForContract(store(), c.with_contract ? contract_ : 0, "1", header, {FuelRow("10")});
    ASSERT_TRUE(sum.ok()) << sum.error().Text();
    EXPECT_EQ(sum->KDVRate, Dec(c.rate));
    EXPECT_EQ(header.Get("kdv_rate"), c.header_rate);  // the caller's header stays
  }
}

// Every statement is worth 100 x 40 = 4000. For number 3 just 1 and 2 count as earlier, giving
// 8000, and its own 4000 makes 12000. Statement 4 is already saved but must not add to either
// total.
TEST_F(HakedisRecordsTest, CalculationCountsOnlyEarlierStatements) {
  for (const char* no : {"1", "2", "4"}) {
    auto saved = zs::CalculateAndSaveHakedisRecord(store(), contract_, no, {}, {FuelRow("100")}, "Kesinleşti", "");
    ASSERT_TRUE(saved.ok());
  }
  auto sum = zs::CalculateHakedisForContract(store(), contract_, "3", {}, {FuelRow("100")});
  ASSERT_TRUE(sum.ok());
  EXPECT_EQ(sum->HistoryRows.size(), 2u);
  EXPECT_EQ(sum->PreviousContractTotal, Dec("8000"));
  EXPECT_EQ(sum->CumulativeContractTotal, Dec("12000"));
}

TEST_F(HakedisRecordsTest, CalculateAndSaveStoresPlainTotalsAndMarksTheDraft) {
  // The draft has to exist first, because the end of the test checks that the save changes its
  // status and last action.
  ASSERT_TRUE(
      zs::SaveHakedisAutosaveDraft(store(), contract_, "K-45", "1", {}, "Hesaplandı", "Hakediş hesaplandı").ok());
  // The blank rate falls back to the contract's 18 percent: 2.5 x 40 = 100 net, 18 VAT, 118 gross.
  zc::Meta header{{"start_date", zc::Value("01.01.2026")}, {"kdv_rate", zc::Value("")}};
  // A row with a fuel name but no amount gets no item row, so the count below is 1.
  zc::Row empty{{"fuel_name", zc::Value("Boş")}};
  auto saved = zs::CalculateAndSaveHakedisRecord(store(), contract_, "1", header, {FuelRow("2.5"), empty},
                                                 "Excel Oluşturuldu", "/x/h1.xlsx");
  ASSERT_TRUE(saved.ok()) << saved.error().Text();
  int64_t id = saved->RecordID;
  const auto& sum = saved->Summary;
  EXPECT_EQ(sum.CurrentContractTotal, Dec("100"));
  EXPECT_EQ(Col(id,
                "contract_total || '|' || net_total || '|' || vat_total || '|' || gross_total || '|' || "
                "cumulative_net_total || '|' || payable_total"),
            "100|100|18|118|100|" + sum.PayableTotal.PlainText());
  EXPECT_EQ(Col(id, "file_path || '|' || status || '|' || contract_no"), "/x/h1.xlsx|Excel Oluşturuldu|K-45");
  // Plain columns beside COUNT work here because SQLite allows them, and with a single row they
  // can come from that row alone.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) || '|' || quantity || '|' || contract_amount || '|' || gross_amount "
                   "FROM hakedis_record_items"),
            "1|2.5|100|118");

  // The full list of keys is compared, so both a lost total and an extra member in the stored
  // payload make the test fail.
  zc::ValueMap payload = zs::ReadJsonObject(Col(id, "payload"));
  std::vector<std::string> keys;
  for (const auto& [k, v] : payload) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"contract_total", "cumulative_contract_total", "cumulative_net_total",
                                            "cumulative_price_diff_total", "deduction_amount", "deduction_items",
                                            "file_path", "gross_total", "hakedis_no", "kdv_rate", "net_total",
                                            "payable_total", "price_diff_total", "rows", "start_date", "vat_total"}));
  EXPECT_EQ(*payload["kdv_rate"].As<std::string>(), "");  // the save keeps the caller's blank rate

  auto draft = zs::LoadHakedisAutosaveDraft(store(), contract_, "K-45", "1");
  ASSERT_TRUE(draft.ok() && *draft);
  EXPECT_EQ((*draft)->Status, "Excel Oluşturuldu");
  EXPECT_EQ((*draft)->LastAction, "Hakediş kaydı oluşturuldu: Excel Oluşturuldu");
}

// The second save replaces 40 with 3 x 40 = 120 in the same record. The next statement then sees
// 120 as its previous total, not 160. The empty path argument does not erase the path given in the
// header.
TEST_F(HakedisRecordsTest, CalculateAndSaveTwiceKeepsOneRecordWithTheSecondTotals) {
  auto first = zs::CalculateAndSaveHakedisRecord(store(), contract_, "1", {}, {FuelRow("1")}, "Kesinleşti", "");
  auto second = zs::CalculateAndSaveHakedisRecord(store(), contract_, "1", {{"file_path", zc::Value("/a.xlsx")}},
                                                  {FuelRow("3")}, "Kesinleşti", "");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->RecordID, second->RecordID);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) || '|' || contract_total || '|' || file_path FROM hakedis_records"),
            "1|120|/a.xlsx");
  auto next = zs::CalculateHakedisForContract(store(), contract_, "2", {}, {FuelRow("1")});
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next->PreviousContractTotal, Dec("120"));
}

TEST_F(HakedisRecordsTest, AFailedSaveIsAFailureOfCalculateAndSave) {
  // The trigger refuses the record itself, so the calculation can succeed and the error must still
  // reach the caller with its own text.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON hakedis_records BEGIN SELECT RAISE(ABORT, 'kayıt reddedildi'); END");
  auto saved = zs::CalculateAndSaveHakedisRecord(store(), contract_, "1", {}, {FuelRow("1")}, "Excel Oluşturuldu", "");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().Text(), "kayıt reddedildi");
}

// Linking a file also renews updated_at. A work file id of 0 means none and is stored as NULL,
// while 5 is stored as given.
TEST_F(HakedisRecordsTest, RecordFileLinksTheDocumentAndWorkFile) {
  int64_t id = Save("1", {});
  At(21, 7, 0, 0);
  ASSERT_TRUE(zs::SetHakedisRecordFile(store(), id, "/d/h.xlsx", 0).ok());
  EXPECT_EQ(Col(id, "file_path || '|' || COALESCE(file_id, 'NULL') || '|' || updated_at"),
            "/d/h.xlsx|NULL|2026-03-21T07:00:00");
  ASSERT_TRUE(zs::SetHakedisRecordFile(store(), id, "/d/h.xlsx", 5).ok());
  EXPECT_EQ(Col(id, "file_id"), "5");
  // An unknown record changes no row and still counts as success, so callers cannot use the result
  // to learn whether the record exists.
  EXPECT_TRUE(zs::SetHakedisRecordFile(store(), 999, "x", 1).ok());
}
