/*
 * Checks the storage of fuel prices, of the log of operations and of the snapshots taken from
 * price queries. Prices go in through UpsertMany and come back by date range, either whole or
 * narrowed to the known fuels; reports and queries become operations, a report with its rows;
 * snapshots are kept per file, period and filter. Many tests compare raw columns read with SQL,
 * because the stored text (plain decimals, ISO days, NULL for a missing file) is itself under
 * test. Triggers make a chosen row fail, to show that a call is stored whole or not at all.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/pricediff.hpp"
#include "store/priceflow.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"
#include "support/decimals.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::kNull;

namespace {

using zorvet::testing::Dec;

// A price for a day in January 2026. The hash repeats the price exactly as typed, so a stored row
// shows which of several inputs it came from: "48.50" is stored as 48.5, but its hash stays
// "h48.50".
zc::FuelPrice Price(int day, const char* product, const char* price, const char* unit = "TL/LT") {
  zc::FuelPrice p;
  p.Tarih = zc::Date{2026, 1, day};
  p.YakitTipi = product;
  p.Birim = unit;
  p.Fiyat = Dec(price);
  p.Kaynak = "EPDK";
  p.SorguNo = 71;
  p.RawHash = std::string("h") + price;
  return p;
}

// The base fixture's clock stands at 2026-03-14T09:05:07 until a test calls At, which is where the
// expected timestamps come from.
class PriceflowTest : public zs::testing::StoreTest {};

}  // namespace

TEST_F(PriceflowTest, UpsertManyWritesPlainTextAndTheLaterEqualKeyWins) {
  ASSERT_TRUE(zs::UpsertMany(store(), {}).ok());
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "0");
  // Both prices share day, product and unit, so the second overwrites the first within one call.
  ASSERT_TRUE(zs::UpsertMany(store(), {Price(5, "Motorin", "47.1200"), Price(5, "Motorin", "48.50")}).ok());
  auto rows = Sql("SELECT tarih, yakit_tipi, birim, fiyat, kaynak, sorgu_no, raw_hash, updated_at FROM prices");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2026-01-05", "Motorin", "TL/LT", "48.5", "EPDK", "71", "h48.50",
                                               "2026-03-14T09:05:07"}));
  At(20, 1, 2, 3);
  zc::FuelPrice again = Price(5, "Motorin", "49");
  again.Kaynak = "EPDK-2";
  again.SorguNo = 72;
  // The unit is part of the key: the TL/KG price becomes a second row and leaves the TL/LT one
  // alone, even for the same day and product.
  ASSERT_TRUE(zs::UpsertMany(store(), {again, Price(5, "Motorin", "1", "TL/KG")}).ok());
  // Joins five columns into one text, so a single comparison shows that the update replaced price,
  // source, query number, hash and time together.
  EXPECT_EQ(SqlOne("SELECT fiyat || kaynak || sorgu_no || raw_hash || updated_at FROM prices WHERE birim='TL/LT'"),
            "49EPDK-272h492026-03-20T01:02:03");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "2");
}

TEST_F(PriceflowTest, UpsertManyStoresNothingWhenOneRowFails) {
  // ABORT by itself undoes just the statement that raised it. The count of 0 below therefore also
  // covers the valid price given before the refused one, which must not remain, and the one after
  // it.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON prices WHEN NEW.yakit_tipi='Bozuk' "
      "BEGIN SELECT RAISE(ABORT, 'fiyat reddedildi'); END");
  auto st = zs::UpsertMany(store(), {Price(1, "Motorin", "1"), Price(2, "Bozuk", "1"), Price(3, "Motorin", "1")});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "fiyat reddedildi");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM prices"), "0");
}

TEST_F(PriceflowTest, LoadPricesBetweenReadsEveryBoundFormAndFilters) {
  ASSERT_TRUE(zs::UpsertMany(store(), {Price(4, "Motorin", "1"), Price(5, "Motorin", "47.12"),
                                       Price(5, "Kurşunsuz Benzin 95 Oktan", "50"), Price(6, "Motorin", "47.2"),
                                       Price(7, "Motorin", "9")})
                  .ok());
  // Two kinds of odd rows. Query number 0 and an unreadable price are read as 71 and zero. The day
  // '2026-1-5' lacks its zeros and as text sorts after '2026-01-06', so it falls outside the
  // range, which is why the size below is 3 and not 4.
  Sql("UPDATE prices SET sorgu_no=0, fiyat='yok' WHERE tarih='2026-01-06';"
      "INSERT INTO prices VALUES('2026-1-5', 'Motorin', 'TL/LT', '1', 'x', 71, NULL, 't')");
  auto iso = zs::LoadPricesBetween(store(), "2026-01-05", "2026-01-06", "");
  // The bounds are accepted as ISO, dotted or slashed dates, with spaces around them. They must be
  // turned into ISO text first, since the stored days are compared in that form.
  auto tr = zs::LoadPricesBetween(store(), " 05.01.2026 ", "06/01/2026", "");
  ASSERT_TRUE(iso.ok() && tr.ok());
  ASSERT_EQ(iso->size(), 3u);
  ASSERT_EQ(tr->size(), 3u);
  EXPECT_EQ((*iso)[0].YakitTipi, "Kurşunsuz Benzin 95 Oktan");
  EXPECT_EQ((*iso)[2].SorguNo, 71);
  EXPECT_EQ((*iso)[2].Fiyat, zc::Zero());
  auto diesel = zs::LoadPricesBetween(store(), "05.01.2026", "06.01.2026", "Motorin");
  ASSERT_TRUE(diesel.ok());
  ASSERT_EQ(diesel->size(), 2u);
  EXPECT_EQ((*diesel)[0].Fiyat, Dec("47.12"));
  EXPECT_EQ((*diesel)[0].Tarih, (zc::Date{2026, 1, 5}));
  // A blank bound gives no rows; it does not open the range on that side.
  auto blank = zs::LoadPricesBetween(store(), "", "06.01.2026", "");
  ASSERT_TRUE(blank.ok());
  EXPECT_TRUE(blank->empty());
}

TEST_F(PriceflowTest, KnownFuelPricesAreTheFullReadsPricesTheMergeKeepsInItsOrder) {
  // Spellings of one fuel on one day, units, other products, days outside and a broken day.
  ASSERT_TRUE(zs::UpsertMany(store(), {Price(4, "Motorin", "1"), Price(5, "Motorin", "47.12"),
                                       Price(5, "MOTORİN", "47.5"), Price(5, "motorin", "47.7", "TL/KG"),
                                       Price(5, "Kurşunsuz Benzin 95 Oktanlı", "50"),
                                       Price(5, "Kurşunsuz Benzin 95 Oktan", "51"), Price(5, "Gazyağı", "30"),
                                       Price(6, "Motorin (Diğer)", "31"), Price(6, "Motorin", "47.2"),
                                       Price(6, "Fuel Oil", "20"), Price(8, "Motorin", "9")})
                  .ok());
  Sql("UPDATE prices SET sorgu_no=0, fiyat='yok' WHERE tarih='2026-01-06' AND yakit_tipi='Motorin';"
      "INSERT INTO prices VALUES('2026-1-5', 'Motorin', 'TL/LT', '1', 'x', 71, NULL, 't')");
  // The full read is the reference. The expected list is built from it with MergeKeepsProduct, so
  // the narrower query is held to the rule the merge applies and not to a second copy of that
  // rule.
  auto all = zs::LoadPricesBetween(store(), "05.01.2026", "07.01.2026", "");
  ASSERT_TRUE(all.ok());
  for (const char* filter : {"", "Motorin", "Kurşunsuz Benzin", "Benzin & Motorin", "Tüm Yakıtlar"}) {
    SCOPED_TRACE(filter);
    std::vector<zc::FuelPrice> want;
    for (const zc::FuelPrice& p : *all)
      if (zc::MergeKeepsProduct(p.YakitTipi, filter)) want.push_back(p);
    auto got = zs::LoadKnownFuelPricesBetween(store(), "2026-01-05", "07/01/2026", filter);
    ASSERT_TRUE(got.ok());
    ASSERT_EQ(got->size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const zc::FuelPrice &g = (*got)[i], &w = want[i];
      // std::tie compares the six fields in one step; the price is checked apart, as a decimal.
      EXPECT_EQ(std::tie(g.Tarih, g.YakitTipi, g.Birim, g.Kaynak, g.SorguNo, g.RawHash),
                std::tie(w.Tarih, w.YakitTipi, w.Birim, w.Kaynak, w.SorguNo, w.RawHash))
          << i;
      EXPECT_EQ(g.Fiyat, w.Fiyat) << i;
    }
  }
  // Nine stored prices fall between 5 and 7 January, and six remain even with an empty filter: no
  // filter still means known fuels, not every product.
  EXPECT_EQ(zs::LoadKnownFuelPricesBetween(store(), "05.01.2026", "07.01.2026", "")->size(), 6u);
  EXPECT_TRUE(zs::LoadKnownFuelPricesBetween(store(), "05.01.2026", "", "")->empty());
}

// Looks at SQLite's plan for both queries, the one for the product names and the one for their
// days.
TEST_F(PriceflowTest, KnownFuelPricesSeekTheirProductsDaysOnly) {
  const std::string names = "EXPLAIN QUERY PLAN " + std::string(zs::kPriceProductsQuery);
  const std::string days = "EXPLAIN QUERY PLAN " + zs::KnownFuelPricesQuery(2);
  for (const std::string& sql : {names, days}) {
    SCOPED_TRACE(sql);
    bool seeks = false;
    for (const auto& row : Sql(sql)) {
      // Here any line containing "SCAN prices" fails, including a scan through an index, since
      // that too would read entries of products and days nobody asked for.
      EXPECT_EQ(row.back().find("SCAN prices"), std::string::npos) << row.back();
      // && binds tighter than ||, so a single line must name both the search and the index, and
      // once one is found the flag stays true.
      seeks = seeks || row.back().find("SEARCH prices USING") != std::string::npos &&
                           row.back().find("idx_prices_product_day") != std::string::npos;
    }
    EXPECT_TRUE(seeks);
  }
}

TEST_F(PriceflowTest, PriceQueryEntryHasItsTitleDaysAndNoFileWhenNoneIsActive) {
  auto id = zs::SavePriceQuery(store(), {2026, 1, 5}, {2026, 2, 4}, "Motorin", 31, 2, 0);
  ASSERT_TRUE(id.ok());
  auto row =
      Sql("SELECT operation_type, title, start_date, end_date, fuel_filter, record_count, error_count, "
          "file_id, created_at, firma FROM operations");
  // The title shows the days in dotted form while the columns keep ISO. File 0 is stored as NULL,
  // and so is the firm, which was not given; the listing below turns them back into 0 and an empty
  // text.
  EXPECT_EQ(row[0], (std::vector<std::string>{"price_query", "EPDK Fiyat Sorgusu | 05.01.2026 - 04.02.2026 | Motorin",
                                              "2026-01-05", "2026-02-04", "Motorin", "31", "2", kNull,
                                              "2026-03-14T09:05:07", kNull}));
  auto list = zs::ListOperations(store(), 0);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].FileID, 0);
  EXPECT_EQ((*list)[0].Firma, "");
  EXPECT_EQ((*list)[0].RecordCount, 31);
}

TEST_F(PriceflowTest, PriceDiffReportStoresTheEntryAndItsRowsAsPlainText) {
  zc::PriceGroup g{{2026, 1, 1}, {2026, 1, 3}, "Motorin", "TL/LT", Dec("50.40")};
  std::vector<zc::PriceDiffRow> rows;
  for (const char* liters : {"100", "200.50", "300"}) {
    rows.push_back(zc::CalculatePriceDiffRow(g, Dec(liters), Dec("40"), Dec("38"), Dec("0.20")));
  }
  // The prices are passed with extra zeros to show that these are dropped: "40.00" is stored as 40
  // and "38.000" as 38. The period texts, in contrast, are kept as given.
  auto id = zs::SavePriceDiffReport(store(), "01.01.2026", "31.01.2026", "Motorin", "Akın", Dec("40.00"), Dec("38.000"),
                                    Dec("0.20"), rows, "/r/a.xlsx", 7);
  ASSERT_TRUE(id.ok()) << id.error().Text();
  auto entry =
      Sql("SELECT title, start_date, end_date, contract_price, a1_net, kdv_rate, total_liters, "
          "record_count, file_id FROM operations");
  // Total liters are 100 + 200.50 + 300 = 600.5, and the record count is the number of rows.
  EXPECT_EQ(entry[0], (std::vector<std::string>{"Fiyat Farkı Hakediş | 01.01.2026 - 31.01.2026 | Motorin", "01.01.2026",
                                                "31.01.2026", "40", "38", "0.2", "600.5", "3", "7"}));
  // The totals are compared with the core's own sum, so the stored figures cannot drift from what
  // the calculation shows.
  auto sums = zc::SumPriceDiffRows(rows);
  EXPECT_EQ(SqlOne("SELECT price_diff_total || '|' || vat_total || '|' || grand_total FROM operations"),
            sums.PriceDiff.PlainText() + "|" + sums.VAT.PlainText() + "|" + sums.Total.PlainText());
  auto stored =
      Sql("SELECT row_no, start_date, end_date, yakit_tipi, epdk_gross, liters FROM operation_rows "
          "ORDER BY row_no");
  ASSERT_EQ(stored.size(), 3u);
  // Row numbers start at 1, so the second element is row 2. Its days come from the price group in
  // ISO form, unlike the dotted period of the entry.
  EXPECT_EQ(stored[1], (std::vector<std::string>{"2", "2026-01-01", "2026-01-03", "Motorin", "50.4", "200.5"}));
}

TEST_F(PriceflowTest, PriceDiffReportFailingOnTheThirdRowLeavesNothing) {
  zc::PriceGroup g{{2026, 1, 1}, {2026, 1, 1}, "Motorin", "TL/LT", Dec("50")};
  std::vector<zc::PriceDiffRow> rows(3, zc::CalculatePriceDiffRow(g, Dec("1"), Dec("40"), Dec("38"), Dec("0.2")));
  // Lets the entry and two rows through and refuses the third, so there is something to undo. The
  // sum of both tables' counts is 0 only if neither keeps a row.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON operation_rows WHEN NEW.row_no=3 "
      "BEGIN SELECT RAISE(ABORT, 'satır reddedildi'); END");
  auto id = zs::SavePriceDiffReport(store(), "a", "b", "Motorin", "F", Dec("1"), Dec("1"), Dec("0.2"), rows, "", 0);
  ASSERT_FALSE(id.ok());
  EXPECT_EQ(SqlOne("SELECT (SELECT COUNT(*) FROM operations) + (SELECT COUNT(*) FROM operation_rows)"), "0");
}

TEST_F(PriceflowTest, ListOperationsNewestFirstWithTiesByIdAndTheDefaultLimit) {
  // The clock does not move in this loop, so the 205 entries share one time and only the id can
  // order them. The counter is stored as the record count, which tells the entries apart: the last
  // one has 204.
  for (int i = 0; i < 205; ++i) {
    ASSERT_TRUE(zs::SavePriceQuery(store(), {2026, 1, 1}, {2026, 1, 1}, "Motorin", i, 0, 3).ok());
  }
  At(15, 9, 0, 0);
  ASSERT_TRUE(zs::SavePriceQuery(store(), {2026, 1, 1}, {2026, 1, 1}, "Motorin", 999, 0, 3).ok());
  auto list = zs::ListOperations(store(), 0);
  ASSERT_TRUE(list.ok());
  // 206 entries are stored; limit 0 means the default of 200.
  ASSERT_EQ(list->size(), 200u);
  EXPECT_EQ((*list)[0].RecordCount, 999);
  EXPECT_EQ((*list)[1].RecordCount, 204);
  EXPECT_GT((*list)[1].ID, (*list)[2].ID);
  EXPECT_EQ((*list)[0].FileID, 3);
  EXPECT_EQ(zs::ListOperations(store(), 5)->size(), 5u);

  // The ids alone come in the same order, and their rows in the order asked,
  // without one no longer stored.
  auto ids = zs::ListOperationIds(store(), 0);
  ASSERT_TRUE(ids.ok());
  ASSERT_EQ(ids->size(), list->size());
  for (size_t i = 0; i < ids->size(); ++i) EXPECT_EQ((*ids)[i], (*list)[i].ID) << i;
  // The id is copied before the delete. The list itself was read earlier and still holds that
  // entry, so its other positions remain usable below.
  const int64_t gone = (*list)[1].ID;
  Sql("DELETE FROM operations WHERE id = " + std::to_string(gone));
  auto some = zs::GetOperations(store(), {(*list)[2].ID, gone, (*list)[0].ID});
  ASSERT_TRUE(some.ok());
  ASSERT_EQ(some->size(), 2u);
  EXPECT_EQ((*some)[0].ID, (*list)[2].ID);
  EXPECT_EQ((*some)[1].ID, (*list)[0].ID);
  EXPECT_EQ((*some)[1].RecordCount, 999);
  EXPECT_EQ((*some)[1].FileID, 3);
}

TEST_F(PriceflowTest, SnapshotSavedTwiceKeepsItsIdAndCreationWithTheSecondRows) {
  auto first = zs::SaveEpdkSnapshot(store(), 4, "01.01.2026", "2026-01-31", " Motorin ", 1,
                                    {Price(1, "Motorin", "1"), Price(2, "Motorin", "2")});
  ASSERT_TRUE(first.ok());
  At(16, 10, 0, 0);
  // Dotted and ISO dates trade places and the filter loses its spaces, yet it is the same key. The
  // header is updated in place, keeping id and creation time, and the old rows are replaced: one
  // row is left, numbered from 1 again, not three.
  auto second =
      zs::SaveEpdkSnapshot(store(), 4, "2026-01-01", "31.01.2026", "Motorin", 0, {Price(3, "Motorin", "3.50")});
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*first, *second);
  auto head =
      Sql("SELECT start_date, end_date, fuel_filter, record_count, error_count, created_at, updated_at "
          "FROM epdk_query_snapshots");
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0], (std::vector<std::string>{"2026-01-01", "2026-01-31", "Motorin", "1", "0", "2026-03-14T09:05:07",
                                               "2026-03-16T10:00:00"}));
  EXPECT_EQ(SqlOne("SELECT group_concat(row_no || ':' || price_date || ':' || gross_price || ':' || query_no) "
                   "FROM epdk_query_snapshot_rows"),
            "1:2026-01-03:3.5:71");
  // Saving without rows empties the snapshot but keeps its header, so a count of 0 matches the
  // rows really stored.
  ASSERT_TRUE(zs::SaveEpdkSnapshot(store(), 4, "2026-01-01", "2026-01-31", "Motorin", 0, {}).ok());
  EXPECT_EQ(SqlOne("SELECT record_count || '/' || (SELECT COUNT(*) FROM epdk_query_snapshot_rows) "
                   "FROM epdk_query_snapshots"),
            "0/0");
}

TEST_F(PriceflowTest, SnapshotNeedsAnActiveFile) {
  auto id = zs::SaveEpdkSnapshot(store(), 0, "2026-01-01", "2026-01-31", "Motorin", 0, {Price(1, "Motorin", "1")});
  ASSERT_FALSE(id.ok());
  EXPECT_TRUE(id.error().Is(zc::ErrorKind::PriceWorkflow));
  EXPECT_EQ(id.error().Text(), "EPDK verisini kaydetmek için aktif dosya gerekir.");
  // The refusal must come before anything is written, so the header table stays empty.
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM epdk_query_snapshots"), "0");
}

TEST_F(PriceflowTest, BestSnapshotPrefersTheExactPeriodWithMostRecordsElseTheWidest) {
  auto none = zs::LoadBestEpdkSnapshot(store(), 4, "2026-01-01", "2026-01-31");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());

  // The vectors hold copies of one price. A snapshot keeps such duplicates as separate rows, and
  // its record count is what the choice below goes by.
  std::vector<zc::FuelPrice> thirty(30, Price(1, "Motorin", "1")), forty(40, Price(2, "Motorin", "2"));
  ASSERT_TRUE(zs::SaveEpdkSnapshot(store(), 4, "2026-01-01", "2026-01-31", "Motorin", 0, thirty).ok());
  ASSERT_TRUE(zs::SaveEpdkSnapshot(store(), 4, "2026-01-01", "2026-01-31", "Benzin & Motorin", 0, forty).ok());
  ASSERT_TRUE(
      zs::SaveEpdkSnapshot(store(), 4, "2025-01-01", "2025-12-31", "Motorin", 0, {Price(9, "Motorin", "9")}).ok());
  // File 5 has the widest period and as many rows as the best match, so it would show up below if
  // the search were not limited to file 4.
  ASSERT_TRUE(zs::SaveEpdkSnapshot(store(), 5, "2020-01-01", "2029-12-31", "Motorin", 0, forty).ok());

  // Two snapshots of file 4 have exactly this period, with 30 and 40 records; the larger wins
  // whatever its filter.
  auto exact = zs::LoadBestEpdkSnapshot(store(), 4, "01.01.2026", "31.01.2026");
  ASSERT_TRUE(exact.ok() && *exact);
  EXPECT_EQ((*exact)->FuelFilter, "Benzin & Motorin");
  EXPECT_EQ((*exact)->Rows.size(), 40u);

  // No snapshot covers February 2026, so the period's length decides: the whole of 2025 beats the
  // 31 days of January, even with one record against 40.
  auto widest = zs::LoadBestEpdkSnapshot(store(), 4, "2026-02-01", "2026-02-28");
  ASSERT_TRUE(widest.ok() && *widest);
  EXPECT_EQ((*widest)->StartDate, "2025-01-01");  // another period stands in
  auto prices = (*widest)->ToFuelPrices();
  ASSERT_EQ(prices.size(), 1u);
  // The price keeps the day of its own row, 9 January 2026, although the snapshot's period lies in
  // 2025.
  EXPECT_EQ(prices[0].Tarih, (zc::Date{2026, 1, 9}));
  EXPECT_EQ(prices[0].Fiyat, Dec("9"));

  // The three snapshots of file 4 were saved at the same clock time. A period plays no part in
  // this choice.
  auto latest = zs::LoadLatestEpdkSnapshot(store(), 4);
  ASSERT_TRUE(latest.ok() && *latest);
  EXPECT_EQ((*latest)->StartDate, "2025-01-01");  // equal times: the higher id
  EXPECT_FALSE(zs::LoadLatestEpdkSnapshot(store(), 0)->has_value());
}

TEST(SnapshotPrices, RowsWithUnreadableDaysAreSkippedAndQueryNumberDefaults) {
  zs::EpdkSnapshot snap;
  // Needs no store, as the conversion works on the rows alone. The second row's day is not in ISO
  // form and the third names 30 February, so both are skipped. The fourth has a good day and an
  // unreadable price, so it stays with zero.
  snap.Rows = {{1, "2026-01-05", "Motorin", "TL/LT", "47.1", "EPDK", 0, "h"},
               {2, "05.01.2026", "Motorin", "TL/LT", "1", "", 71, ""},
               {3, "2026-02-30", "Motorin", "TL/LT", "1", "", 71, ""},
               {4, "2026-01-06", "Motorin", "TL/LT", "yok", "", 70, ""}};
  auto prices = snap.ToFuelPrices();
  ASSERT_EQ(prices.size(), 2u);
  // A missing query number, stored as 0, becomes 71, while the explicit 70 of the last row is left
  // alone.
  EXPECT_EQ(prices[0].SorguNo, 71);
  EXPECT_EQ(prices[0].Fiyat, Dec("47.1"));
  EXPECT_EQ(prices[0].RawHash, "h");
  EXPECT_EQ(prices[1].SorguNo, 70);
  EXPECT_EQ(prices[1].Fiyat, zc::Zero());
}
