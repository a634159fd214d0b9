// The transcribed record set against its own invariants, and the shared steps
// that prepare the contract, its work file, settings, headers and numbers.
#include <gtest/gtest.h>

#include <regex>

#include "core/model.hpp"
#include "core/text.hpp"
#include "seed/record_set.hpp"
#include "seed_fixture.hpp"
#include "store/settings.hpp"
#include "store/workfiles.hpp"

namespace zorvet::seed {
namespace {

using core::Decimal;
using testing::SeedTest;
namespace fs = std::filesystem;

// These tests recompute the transcribed statements from their litres and prices, then check the
// shared steps that turn them into stored data. The record-set tests need no store: they cover the
// figures, workbook paths, calculation rows and headers. The SharedSteps tests run against the
// fixture's store, where ensureContract has to come first because the work file and the statement
// numbers hang on the contract id it returns. Several steps are called twice to show that
// repeating them adds nothing and keeps what the user may change. The helper here reports an
// unreadable amount and carries on with a default decimal, so one bad text does not hide later
// failures.
Decimal dec(const std::string& text) {
  auto d = Decimal::Parse(text);
  EXPECT_TRUE(d.has_value()) << "not a decimal: " << text;
  return d.value_or(Decimal());
}

// A slip anywhere in the transcription breaks one of these.
TEST(RecordSet, EveryStatementHoldsTheInvariantsOfTheSignedDocuments) {
  const auto& set = OfficialStatements();
  ASSERT_EQ(set.size(), 3u);
  // The fixed prefix followed by exactly nine digits, as in DLM2026000000006.
  const std::regex invoice("DLM2026[0-9]{9}");
  const std::string months[] = {"Mart", "Nisan", "Mayıs"};
  const std::string ascii[] = {"Mart", "Nisan", "Mayis"};
  // These totals live outside the loop, so each statement's cumulative columns are checked against
  // the sum of all statements up to it.
  Decimal cum_goods, cum_diff, cum_net;
  core::Date previous_end;
  for (size_t i = 0; i < set.size(); ++i) {
    const OfficialStatement& st = set[i];
    SCOPED_TRACE(st.Number);
    EXPECT_EQ(st.Number, std::to_string(i + 1));
    EXPECT_EQ(st.Month, months[i]);
    EXPECT_EQ(st.MonthASCII, ascii[i]);
    ASSERT_EQ(st.Rows.size(), 2u);
    EXPECT_EQ(st.Rows[0].FuelName, "Kurşunsuz Benzin 95 Oktan");
    EXPECT_EQ(st.Rows[0].ContractPrice, "48.00");
    EXPECT_EQ(st.Rows[1].FuelName, "Motorin (Diğer)");
    EXPECT_EQ(st.Rows[1].ContractPrice, "49.90");
    Decimal goods, diff;
    for (const OfficialFuelRow& r : st.Rows) {
      EXPECT_EQ(r.Unit, "Litre");
      // The products are added unrounded and rounded once, below. In May the diesel row alone
      // gives 15968.98 x 49.90 = 796852.102, so rounding row by row could end a kuruş away from
      // the document.
      goods += dec(r.Liters) * dec(r.ContractPrice);
      diff += dec(r.PriceDiff);
    }
    EXPECT_EQ(core::QuantizeHalfUp(goods, 2), dec(st.ContractTotal));
    EXPECT_EQ(diff, dec(st.PriceDiffTotal));
    // Goods plus price difference make the net, and VAT is taken from that net, not from the goods
    // alone.
    EXPECT_EQ(dec(st.ContractTotal) + dec(st.PriceDiffTotal), dec(st.NetTotal));
    // For April, 20% of 1418422.88 is 283684.576, which rounds to 283684.58. Added to the net, it
    // gives the gross of 1702107.46.
    EXPECT_EQ(core::QuantizeHalfUp(dec(st.NetTotal) * dec("0.20"), 2), dec(st.VATTotal));
    EXPECT_EQ(dec(st.NetTotal) + dec(st.VATTotal), dec(st.GrossTotal));
    cum_goods += dec(st.ContractTotal);
    cum_diff += dec(st.PriceDiffTotal);
    cum_net += dec(st.NetTotal);
    EXPECT_EQ(cum_goods, dec(st.CumulativeContractTotal));
    EXPECT_EQ(cum_diff, dec(st.CumulativePriceDiffTotal));
    EXPECT_EQ(cum_net, dec(st.CumulativeNetTotal));
    // The invoice covers the goods only; the price difference is not in it. Both fields are
    // compared as text, so they must also be written alike.
    EXPECT_EQ(st.InvoiceAmount, st.ContractTotal);
    EXPECT_TRUE(std::regex_match(st.InvoiceNo, invoice)) << st.InvoiceNo;
    // The report is dated the day after the period ends, so March's is dated 01.04.2026, and the
    // invoice carries the same date.
    EXPECT_EQ(st.ReportDate, core::NextDayTR(st.PeriodEnd, "?"));
    EXPECT_EQ(st.InvoiceDate, st.ReportDate);
    auto start = core::ParseTRDate(st.PeriodStart);
    auto end = core::ParseTRDate(st.PeriodEnd);
    // The parsed dates are dereferenced from here on, so a bad date has to end the test.
    ASSERT_TRUE(start.ok() && end.ok());
    EXPECT_EQ(start->day, 1);
    // If the next day is the 1st, the period ended on the month's last day. This works without
    // knowing how long the month is.
    EXPECT_EQ(end->AddDays(1).day, 1) << "the period ends on the month's last day";
    // The first statement has no predecessor, and previous_end holds no real date until the first
    // pass has set it.
    if (i > 0) {
      EXPECT_EQ(previous_end.AddDays(1), *start) << "periods follow each other";
    }
    previous_end = *end;
    // Every amount has two decimals, "." as the point.
    for (const std::string* t : {&st.ContractTotal, &st.PriceDiffTotal, &st.NetTotal, &st.VATTotal, &st.GrossTotal,
                                 &st.CumulativeContractTotal, &st.CumulativePriceDiffTotal, &st.CumulativeNetTotal}) {
      // Guards the spelling, which decimal comparison would let through: "1125320.57" passes,
      // while "1125320.5" and "1.125.320,57" do not.
      EXPECT_TRUE(std::regex_match(*t, std::regex("[0-9]+\\.[0-9]{2}"))) << *t;
    }
  }
}

// File names take the ASCII month, so Mayıs becomes Mayis, and pad the number to two digits. The
// folder name keeps its Turkish letter, so the expected path has to be built from UTF-8 text.
TEST(RecordSet, WorkbookPathsUseTheNumberAndTheMonthWithoutTurkishLetters) {
  const fs::path root_dir = "/srv/zorvet";
  const char* names[] = {"Zorvet_2026_1_Hakedis_01_Mart.xlsx", "Zorvet_2026_1_Hakedis_02_Nisan.xlsx",
                         "Zorvet_2026_1_Hakedis_03_Mayis.xlsx"};
  for (size_t i = 0; i < 3; ++i) {
    // Compared as paths: Windows joins the parts with backslashes.
    EXPECT_EQ(reportFilePath(root_dir, OfficialStatements()[i]),
              core::PathFromText(std::string("/srv/zorvet/exports/Dolmira_2026_Hakedişleri/") + names[i]));
  }
  OfficialStatement odd = OfficialStatements()[0];
  // A number that is not purely digits falls back to 00. It is not read as 1 up to the letter, and
  // it does not raise an error.
  odd.Number = "1A";
  EXPECT_EQ(core::PathText(reportFilePath(root_dir, odd).filename()), "Zorvet_2026_1_Hakedis_00_Mart.xlsx");
}

// The official price difference travels in the row as a given value. The fuel name is stored under
// two keys, and each row repeats the statement's period.
TEST(RecordSet, StatementRowsCarryTheOfficialPriceDifference) {
  const OfficialStatement& st = OfficialStatements()[2];
  auto rows = statementRows(st);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Get("fuel_name"), "Motorin (Diğer)");
  EXPECT_EQ(rows[1].Get("yakit_tipi"), "Motorin (Diğer)");
  EXPECT_EQ(rows[1].Get("unit"), "Litre");
  EXPECT_EQ(rows[1].Get("liters"), "15968.98");
  EXPECT_EQ(rows[1].Get("contract_price"), "49.90");
  EXPECT_EQ(rows[1].Get("price_diff"), "151146.76");
  EXPECT_EQ(rows[1].Get("start_date"), "01.05.2026");
  EXPECT_EQ(rows[1].Get("end_date"), "31.05.2026");
  // Exactly the eight keys checked above, so a key added to the rows has to be added here as well.
  EXPECT_EQ(rows[1].size(), 8u);
}

// The base header describes the contract and the statement without any computed totals. The
// official header is a copy with the number replaced and the signed totals added.
TEST(RecordSet, HeadersHoldSixtyEntriesAndTheOfficialCopyLeavesTheBaseAlone) {
  store::Contract bare;  // a contract with nothing filled falls back to the set's texts
  bare.ID = 7;
  const OfficialStatement& st = OfficialStatements()[1];
  core::Meta m = baseMeta(0, bare, st);
  EXPECT_EQ(m.size(), 60u);
  EXPECT_EQ(*m.at("file_id").As<int64_t>(), 0);
  EXPECT_EQ(*m.at("contract_id").As<int64_t>(), 7);
  EXPECT_EQ(m.Get("file_no"), "2026/1");
  EXPECT_EQ(m.Get("contract_no"), kContractNo);
  EXPECT_EQ(m.Get("contractor_name"), kContractorLegalName);
  EXPECT_EQ(m.Get("work_name"), kWorkName);
  EXPECT_EQ(m.Get("idare_name"), "Orvakent Belediye Başkanlığı");
  EXPECT_EQ(m.Get("hakedis_no"), "2");
  EXPECT_EQ(m.Get("invoice_no"), "DLM2026000000006");
  // April's goods total, not its net of 1418422.88.
  EXPECT_EQ(m.Get("invoice_amount"), "1096424.27");
  EXPECT_EQ(m.Get("kdv_rate"), "0.20");
  EXPECT_EQ(m.Get("fuel_filter"), "Tüm Yakıtlar");
  EXPECT_EQ(m.Get("prepared_by"), kPreparedBy);
  EXPECT_EQ(m.Get("spending_title"), "Harcama Yetkilisi");
  EXPECT_EQ(m.Get("import_source"), kImportSource);
  EXPECT_EQ(m.Get("original_source_file"), "DOLMİRA AKARYAKIT 2026 Nisan HAKEDİŞ(1).xls");
  // A company name stored on the contract wins over the set's own text, which is only a fallback
  // for an empty field.
  bare.CompanyName = "Başka Firma";
  EXPECT_EQ(baseMeta(3, bare, st).Get("contractor_name"), "Başka Firma");

  core::Meta official = officialMeta(m, "5", st);
  EXPECT_EQ(official.Get("hakedis_no"), "5");
  // The amount payable is the gross: net 1418422.88 plus VAT 283684.58.
  EXPECT_EQ(official.Get("payable_total"), "1702107.46");
  EXPECT_EQ(official.Get("cumulative_net_total"), "2732202.30");
  // Nine more entries than the base. Replacing hakedis_no does not add one, since the base already
  // has it.
  EXPECT_EQ(official.size(), 69u);
  EXPECT_EQ(m.Get("hakedis_no"), "2");
  // The totals belong to the copy only; the base can be used again for another statement.
  EXPECT_EQ(m.Find("net_total"), nullptr);
}

using SharedSteps = SeedTest;

// A second call must find the same contract instead of adding one. It sets the date, amount and
// VAT rate back to the set's values but leaves the status and the fuel prices as the user left
// them.
TEST_F(SharedSteps, ContractIsMadeOnceAndItsFixedFieldsAreSetBack) {
  auto id = ensureContract(store());
  ASSERT_TRUE(id.ok()) << id.error().Text();
  auto c = store::GetContract(store(), *id);
  ASSERT_TRUE(c.ok() && c->has_value());
  EXPECT_EQ((*c)->CompanyName, kContractorLegalName);
  EXPECT_EQ((*c)->WorkName, kWorkName);
  EXPECT_EQ((*c)->HakedisType, "Akaryakıt Mal Alımı");
  EXPECT_EQ((*c)->Status, "Aktif");
  EXPECT_EQ((*c)->ProjectNo, "2026/1");
  EXPECT_EQ((*c)->DurationText, "10 Ay");
  auto items = store::ListContractFuelItems(store(), *id, false);
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].FuelName, "Kurşunsuz Benzin 95 Oktan");
  // Contract items hold prices as Turkish text with five decimals, whereas the statement rows
  // write the same price as "48.00".
  EXPECT_EQ((*items)[0].ContractPrice, "48,00000");
  EXPECT_EQ((*items)[0].A1Net, "46,15000");
  EXPECT_EQ((*items)[1].FuelName, "Motorin");
  EXPECT_EQ((*items)[1].ContractPrice, "49,90000");
  EXPECT_EQ((*items)[1].A1Net, "48,05000");
  // The contract calls this item plain "Motorin". The longer name used in the statement rows is
  // kept in its own field.
  EXPECT_EQ((*items)[1].EpdkProductName, "Motorin (Diğer)");
  EXPECT_EQ((*items)[1].Notes, "Dolmira 2026 sözleşme kalemi");

  // The user changes fixed fields and a free one, and the petrol price.
  store::Contract changed = **c;
  changed.ContractDate = "01.01.2020";
  changed.ContractAmount = "1.00";
  changed.KDVRate = "0.10";
  changed.Status = "Askıda";
  ASSERT_TRUE(store::UpsertContract(store(), changed).ok());
  store::ContractFuelItem petrol = (*items)[0];
  petrol.ContractPrice = "50,00000";
  petrol.A1Net = "47,00000";
  ASSERT_TRUE(store::UpsertContractFuelItem(store(), petrol).ok());

  auto again = ensureContract(store());
  ASSERT_TRUE(again.ok());
  // The same id must come back although the date, amount and rate were changed, so none of those
  // can be what the contract is found by.
  EXPECT_EQ(*again, *id);
  c = store::GetContract(store(), *id);
  EXPECT_EQ((*c)->ContractDate, kContractDate);
  EXPECT_EQ((*c)->ContractAmount, kContractAmount);
  EXPECT_EQ((*c)->KDVRate, "0.20");
  EXPECT_EQ((*c)->Status, "Askıda");
  items = store::ListContractFuelItems(store(), *id, false);
  EXPECT_EQ((*items)[0].ContractPrice, "50,00000");
  EXPECT_EQ((*items)[0].A1Net, "47,00000");
  auto all = store::ListContracts(store(), 0, "");
  EXPECT_EQ(all->size(), 1u);
}

// Another contract already holds file number 2026/1, so the new work file takes the next one,
// 2026/2. A further call returns that same file and does not use up another number.
TEST_F(SharedSteps, WorkFileTakes2026Slash1OnlyWhenItIsFree) {
  const int64_t other_id = ContractBuilder().Company("Orvakent Su").Number("2026/5").Work("Su Alımı").Add(store());
  ASSERT_NE(other_id, 0);
  ASSERT_TRUE(store::CreateOrUpdateFile(store(), other_id, "2026/1", "Su", "Devam Ediyor", false).ok());

  auto id = ensureContract(store());
  ASSERT_TRUE(id.ok());
  auto file = ensureWorkFile(store(), *id);
  ASSERT_TRUE(file.ok()) << file.error().Text();
  EXPECT_EQ(file->FileNo, "2026/2");
  EXPECT_EQ(file->ContractID, *id);
  auto same = ensureWorkFile(store(), *id);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same->ID, file->ID);
  // The header names the set's number whatever the file's is.
  auto c = store::GetContract(store(), *id);
  EXPECT_EQ(baseMeta(file->ID, **c, OfficialStatements()[0]).Get("file_no"), "2026/1");
}

// Blank covers both a setting that was never stored and one holding only spaces. A name the user
// entered stays, even when the title beside it gets filled in.
TEST_F(SharedSteps, SignaturesFillOnlyBlankSettings) {
  ASSERT_TRUE(store::SaveAppSetting(store(), "prepared_by", "Ayşe Demir").ok());
  ASSERT_TRUE(store::SaveAppSetting(store(), "prepared_title", "  ").ok());
  saveDefaultSignatures(store());
  EXPECT_EQ(store::GetAppSetting(store(), "prepared_by", ""), "Ayşe Demir");
  EXPECT_EQ(store::GetAppSetting(store(), "prepared_title", ""), "Gerçekleştirme Görevlisi");
  EXPECT_EQ(store::GetAppSetting(store(), "purchase_officer", ""), kPurchaseOfficer);
  EXPECT_EQ(store::GetAppSetting(store(), "purchase_officer_title", ""), "Satın Alma Personeli");
  EXPECT_EQ(store::GetAppSetting(store(), "realization_officer", ""), kRealizationOfficer);
  EXPECT_EQ(store::GetAppSetting(store(), "realization_title", ""), "Destek Hizmetleri Müdürü");
  EXPECT_EQ(store::GetAppSetting(store(), "report_place", ""), "Orvakent");
}

// A statement is recognised by its period, not its number. For a new number, the statement's own
// is tried first and then the lowest free one counting from 1; a number held by the same period's
// record does not count as taken.
TEST_F(SharedSteps, StoredStatementOfAPeriodAndTheNumberToUse) {
  auto id = ensureContract(store());
  ASSERT_TRUE(id.ok());
  const OfficialStatement& april = OfficialStatements()[1];
  EXPECT_FALSE(recordForSource(store(), *id, april).has_value());
  // Nothing is stored yet, so April keeps its official number.
  EXPECT_EQ(freeHakedisNo(store(), *id, april), "2");

  // Number 2 held by April itself (with spaces around its dates, as a draft).
  int64_t own = storeOther(*id, "2", " 01.04.2026 ", "30.04.2026 ", "10", "Taslak");
  auto found = recordForSource(store(), *id, april);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->ID, own);
  EXPECT_EQ(freeHakedisNo(store(), *id, april), "2");

  // With only 3 taken, May goes to 1 and not to 4, because the search restarts from the bottom. It
  // reaches 4 only when 1, 2 and 3 are all in use.
  struct Case {
    const char* taken;  // numbers held by statements of other periods
    const char* want;   // for statement 3 (May)
  } cases[] = {{"", "3"}, {"3", "1"}, {"1 3", "2"}, {"1 2 3", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken);
    // Each case gets its own contract, with the taken numbers in the contract number, so
    // statements of one case do not occupy numbers in another.
    const int64_t cid =
        ContractBuilder().Company("Numara Firması").Number(std::string("N-") + c.taken).Work("Numara").Add(store());
    ASSERT_NE(cid, 0);
    std::string taken = c.taken;
    // The other statements start in July and move on a month each, so none of them falls in May
    // and counts as May's own record.
    int month = 7;
    // Steps over one digit and one space at a time, so this list can hold single-digit numbers
    // only.
    for (size_t p = 0; p < taken.size(); p += 2, ++month) {
      std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
      storeOther(cid, taken.substr(p, 1), "01." + mm + ".2026", "28." + mm + ".2026", "5");
    }
    EXPECT_EQ(freeHakedisNo(store(), cid, OfficialStatements()[2]), c.want);
  }
}

}  // namespace
}  // namespace zorvet::seed
