// The rows of the period: fuel rows with the liters saved or taken from the
// price-difference work, and work-item rows with their quantities.
#include <gtest/gtest.h>

#include "store/hakedis_records.hpp"
#include "ui/hakedis_fixture.hpp"

namespace zorvet::ui::hakedis::testing {
namespace {

// Checks how a statement's period becomes table rows, and where the figure in a row's entry comes
// from. Tests first store a contract, its prices or work items, and possibly a draft, a record or
// price-difference work; opening the session then fills rows with cells, entries, locks and
// explaining texts. That order matters, since the rows are read right after opening. Some tests go
// on to pass the entries to Calculate, to see that the shown text is read back as the same
// quantity.
class RowsTest : public FlowTest {
 protected:
  // A draft of number 1 whose one row carries the given liters text.
  void SavedDraftLiters(const std::string& liters, const std::string& start = "2026-03-01",
                        const std::string& end = "2026-03-31") {
    core::ValueMap row{{"start_date", start}, {"end_date", end}, {"yakit_tipi", "Motorin"}, {"liters", liters}};
    core::ValueMap payload{{"rows", core::Value(core::MapList{row})}};
    ASSERT_TRUE(store::SaveHakedisAutosaveDraft(store(), contract_id, "S-1", "1", payload, "Taslak", "x").ok());
  }
};

// Neighbouring days of one fuel merge while the price stays equal: Motorin at 60, 60, 61 gives a
// two-day row and a one-day row. Prices are stored with Motorin first, yet the petrol rows come
// first, so the order is made by sorting. A period of one day is shown as a single date.
TEST_F(RowsTest, OneRowPerEqualPricePeriodOrderedByFuelThenDay) {
  FuelContract();
  for (const char* day : {"01.03.2026", "02.03.2026", "03.03.2026"}) {
    Price(day, "Motorin", std::string(day) == "03.03.2026" ? "61" : "60");
    Price(day, "Kurşunsuz Benzin 95 Oktan", std::string(day) == "01.03.2026" ? "55" : "56.5");
  }
  TestHost().SelectPeriod("01.03.2026", "03.03.2026");
  OpenWith(true);
  // The count is asserted, not just expected, because the code below indexes into the cells.
  ASSERT_EQ(rows.cells.size(), 4u);
  std::vector<std::vector<std::string>> firsts;
  for (const auto& r : rows.cells) firsts.push_back({r[0], r[1], r[2]});
  EXPECT_EQ(firsts,
            (std::vector<std::vector<std::string>>{{"01.03.2026", "Kurşunsuz Benzin 95 Oktan", "55"},
                                                   {"02.03.2026 - 03.03.2026", "Kurşunsuz Benzin 95 Oktan", "56,5"},
                                                   {"01.03.2026 - 02.03.2026", "Motorin", "60"},
                                                   {"03.03.2026", "Motorin", "61"}}));
  // A2 at the window's 20 %, B and A1 of a fuel without any setting: zero.
  EXPECT_EQ(rows.cells[2][3], "50,00");
  EXPECT_EQ(rows.headers.back(), "Litre (Fiyat Farkı)");
  EXPECT_EQ(rows.liter_source, "Bu dosya ve dönem için Fiyat Farkı litre kaydı bulunamadı.");
}

TEST_F(RowsTest, PriceDifferenceLitersWinOverTheDraftAndLockTheRow) {
  FuelContract();
  MarchMotorin();
  store::WorkFile file = MakeFile(contract_id);
  // The two sources hold different amounts, 1000 in the draft and twelve hundred in the price
  // work, so the entry reveals which one was used.
  SavedDraftLiters("1000");
  PriceWorkLiters(file.ID, "01.03.2026", "31.03.2026", "1.200");
  Open(file);
  ASSERT_EQ(rows.entries.size(), 1u);
  EXPECT_EQ(rows.entries[0], "1.200");
  EXPECT_TRUE(rows.locked[0]);
  EXPECT_EQ(rows.liter_source, "Fiyat Farkı bağlantısı: 1 satırın litresi otomatik alındı.");
  // The fourth cell is the price of 60 with 20 % VAT taken out: 60 / 1.2 = 50,00.
  EXPECT_EQ(rows.cells[0],
            (std::vector<std::string>{"01.03.2026 - 31.03.2026", "Motorin", "60", "50,00", "48,00", "50,00"}));
}

TEST_F(RowsTest, SavedLitersShownInTurkishNumberText) {
  struct Case {
    const char* saved;
    const char* shown;
  };
  int n = 0;
  // Both decimal marks are accepted in a draft, and the shown text gets thousands dots and at most
  // five decimals, rounded: ,123456 becomes ,12346. Text that is no number is passed through
  // unchanged.
  for (const Case& c : std::vector<Case>{{"12345.5", "12.345,5"},
                                         {"0", "0"},
                                         {"22279,29", "22.279,29"},
                                         {"1234,123456", "1.234,12346"},
                                         {"abc", "abc"}}) {
    SCOPED_TRACE(c.saved);
    // A new contract for each case keeps the draft of the case before out of the lookup.
    FuelContract("S-" + std::to_string(++n));
    MarchMotorin();
    SavedDraftLiters(c.saved);
    OpenWith(true);
    ASSERT_EQ(rows.entries.size(), 1u);
    EXPECT_EQ(rows.entries[0], c.shown);
    // Liters from a draft leave the row open for typing, unlike liters taken from the price work.
    EXPECT_FALSE(rows.locked[0]);
  }
}

// What today's drafts hold (the statement's rows in plain decimals, the price
// work's liters as typed there) is calculated on the same liters again.
TEST_F(RowsTest, StoredLitersAreCalculatedOnTheLitersTheyWereSavedWith) {
  struct Case {
    bool price_work;
    const char* stored;
    const char* liters;
  };
  int n = 0;
  // A dot means different things by source. In a draft 12.5 is twelve and a half, while in the
  // price work 12.500 is twelve thousand five hundred. Mixing up the two readings would change the
  // liters by a factor of a thousand.
  for (const Case& c : std::vector<Case>{{false, "12500", "12500"},
                                         {false, "12.5", "12.5"},
                                         {false, "1250.5", "1250.5"},
                                         {true, "12.500", "12500"},
                                         {true, "5.000", "5000"},
                                         {true, "12,5", "12.5"},
                                         {true, "1.234,567", "1234.567"}}) {
    SCOPED_TRACE(c.stored);
    FuelContract("T-" + std::to_string(++n));
    MarchMotorin();
    store::WorkFile file = MakeFile(contract_id);
    if (c.price_work) {
      PriceWorkLiters(file.ID, "01.03.2026", "31.03.2026", c.stored);
    } else {
      SavedDraftLiters(c.stored);
    }
    Open(file);
    ASSERT_EQ(entries.size(), 1u);
    // Calculate receives the entry texts as shown, so this is a full round trip: a stored 1250.5
    // has to come out as 1250.5 again after its display form.
    ASSERT_TRUE(session->Calculate(form, entries, false));
    EXPECT_EQ(session->EngineRows().at(0).Get("liters"), c.liters);
  }
}

TEST(LitersTextTest, PriceWorkLitersReadAsTypedThere) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Dots are grouping and the comma is the decimal mark, so 1.200 stays twelve hundred. Missing
  // dots are added, a sixth decimal is rounded off, blanks around the number go, and unreadable
  // text is kept as typed.
  for (const Case& c : std::vector<Case>{{"1.200", "1.200"},
                                         {"1250,5", "1.250,5"},
                                         {"1.234,567891", "1.234,56789"},
                                         {" 0 ", "0"},
                                         {"", ""},
                                         {"x", "x"}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TypedLitersForEntry(c.typed), c.shown);
  }
}

TEST_F(RowsTest, RecordPayloadNumbersReadExactly) {
  FuelContract();
  MarchMotorin();
  store::WorkFile file = MakeFile(contract_id);
  // A statement written with JSON numbers (an imported one): no draft exists.
  std::string payload =
      R"({"rows":[{"start_date":"2026-03-01","end_date":"2026-03-31","yakit_tipi":"Motorin","liters":12345678901234567.25}]})";
  // Written by SQL so that the liters stay a bare JSON number inside the payload text.
  store::testing::Raw(path(),
                      "INSERT INTO hakedis_records (contract_id, hakedis_no, payload, created_at, "
                      "updated_at) VALUES (" +
                          std::to_string(contract_id) + ", '1', '" + payload + "', 'x', 'x')");
  Open(file);
  ASSERT_EQ(rows.entries.size(), 1u);
  // Doubles of this size lie 2 apart, so going through one would give ...568 in place of
  // ...567,25.
  EXPECT_EQ(rows.entries[0], "12.345.678.901.234.567,25");  // more digits than a double holds
}

TEST_F(RowsTest, ReadOnlyWindowLocksEveryRowButCountsOnlyTakenLiters) {
  FuelContract();
  // Two different prices keep the days apart as two rows.
  for (const char* day : {"01.03.2026", "02.03.2026"})
    Price(day, "Motorin", std::string(day) == "01.03.2026" ? "60" : "61");
  TestHost().SelectPeriod("01.03.2026", "02.03.2026");
  store::WorkFile file = MakeFile(contract_id);
  store::PriceDraftPayload p;
  p.StartDate = "01.03.2026";
  p.EndDate = "02.03.2026";
  // The work covers both days but carries liters for the first day alone, so just one of the two
  // rows can take its figure from there.
  p.Rows.push_back({"2026-03-01", "2026-03-01", "Motorin", "", "", "300", "", "", "", "", ""});
  ASSERT_TRUE(store::SavePriceDifferenceDraft(store(), file.ID, "01.03.2026", "02.03.2026", "Motorin", "F", "", "",
                                              core::DefaultKDVRate(), p, "Taslak", "")
                  .ok());
  ASSERT_TRUE(store::LockFile(store(), file.ID).ok());
  Open(file);
  ASSERT_EQ(rows.locked.size(), 2u);
  EXPECT_TRUE(rows.locked[0]);
  // This row has no transferred liters; it is locked because the file is. The count in the text
  // below therefore stays at 1 although both rows are locked.
  EXPECT_TRUE(rows.locked[1]);
  EXPECT_EQ(rows.entries[0], "300");
  EXPECT_EQ(rows.liter_source, "Fiyat Farkı bağlantısı: 1 satırın litresi otomatik alındı.");
}

TEST_F(RowsTest, NoPricesForThePeriodGiveTheExplanation) {
  // No price is stored in this test, so a one-day period in either year finds nothing, and the
  // table gives way to the explaining text.
  for (const char* start : {"01.05.2026", "01.03.2025"}) {
    TestHost().SelectPeriod(start, start);
    FuelSession(true, std::string("S-") + start);
    EXPECT_TRUE(rows.cells.empty());
    EXPECT_EQ(rows.empty_text,
              "Dönem için EPDK fiyat kaydı bulunamadı. Önce EPDK sorgusu yapın veya yerel veriyi yükleyin.");
  }
}

TEST_F(RowsTest, WorkItemRowsWithSavedQuantities) {
  WorkContract();
  WorkItem(contract_id, "Kazı", "12,5", "", "");
  WorkItem(contract_id, "Dolgu", "7");
  // Emptied in the table itself, so the row has neither an item number nor a unit; both are shown
  // as "-".
  store::testing::Raw(path(), "UPDATE contract_work_items SET unit = '' WHERE item_name = 'Kazı'");
  // Saved quantities are matched to items by name. Kazı gets 40.5, shown as 40,5, and Dolgu, which
  // the draft does not mention, gets an empty entry.
  core::ValueMap saved{{"item_name", "Kazı"}, {"quantity", "40.5"}};
  core::ValueMap payload{{"rows", core::Value(core::MapList{saved})}};
  ASSERT_TRUE(store::SaveHakedisAutosaveDraft(store(), contract_id, "S-1", "1", payload, "Taslak", "x").ok());
  OpenWith(true);
  ASSERT_EQ(rows.cells.size(), 2u);
  EXPECT_EQ(rows.cells[0], (std::vector<std::string>{"-", "Kazı", "-", "1.000,00", "12,50"}));
  EXPECT_EQ(rows.entries, (std::vector<std::string>{"40,5", ""}));
  EXPECT_EQ(rows.liter_source,
            "Sözleşme cetvelinden 2 iş kalemi listelendi. Bu döneme ait gerçekleşen miktarları girin.");
}

TEST_F(RowsTest, NoWorkItems) {
  WorkContract();
  // With no items there are two texts: a short one in the place of the liter source, and a longer
  // one that says where to enter the items.
  OpenWith(true);
  EXPECT_TRUE(rows.cells.empty());
  EXPECT_EQ(rows.liter_source, "İş kalemi bulunamadı.");
  EXPECT_EQ(rows.empty_text,
            "Bu iş için sözleşme birim fiyat cetveli tanımlı değil. Firma ve Sözleşmeler ekranındaki İŞ KALEMLERİ "
            "bölümünden poz, birim ve birim fiyatları girin.");
}

TEST_F(RowsTest, TwoActiveItemsOfOneNameGetTheSavedQuantityOnce) {
  WorkContract();
  // An older database whose item table lacks the uniqueness of the name.
  store::testing::Raw(path(), R"(
    DROP TABLE contract_work_items;
    CREATE TABLE contract_work_items (id INTEGER PRIMARY KEY AUTOINCREMENT, contract_id INTEGER NOT NULL, poz_no TEXT,
      item_name TEXT NOT NULL, unit TEXT DEFAULT 'Adet', unit_price TEXT, contract_quantity TEXT,
      row_no INTEGER DEFAULT 0, is_active INTEGER DEFAULT 1, notes TEXT, created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL);)");
  // The two items differ in row_no alone, which leaves the name unable to tell them apart when the
  // saved quantity is handed out.
  for (int i = 1; i <= 2; ++i) {
    store::testing::Raw(path(),
                        "INSERT INTO contract_work_items (contract_id, item_name, unit_price, row_no, "
                        "created_at, updated_at) VALUES (" +
                            std::to_string(contract_id) + ", 'Kazı', '10', " + std::to_string(i) + ", 'x', 'x')");
  }
  core::ValueMap saved{{"item_name", "Kazı"}, {"quantity", "100"}};
  ASSERT_TRUE(store::SaveHakedisAutosaveDraft(store(), contract_id, "S-1", "1",
                                              {{"rows", core::Value(core::MapList{saved})}}, "Taslak", "x")
                  .ok());
  OpenWith(true);
  // One saved row fills one entry: the first item uses it up and the second stays blank.
  EXPECT_EQ(rows.entries, (std::vector<std::string>{"100", ""}));
  auto summary = session->Calculate(form, entries, false);
  ASSERT_TRUE(summary);
  // 100 x 10 = 1.000,00; giving the quantity to both items would double the total to 2.000,00.
  EXPECT_EQ(core::MoneyTR(summary->CurrentContractTotal, 2), "1.000,00");
}

}  // namespace
}  // namespace zorvet::ui::hakedis::testing
