// "Hesapla": the engine rows, the store's summary, the lines A ... NET, the
// draft it stores and every message that stops it with nothing stored.
#include <gtest/gtest.h>

#include "core/hakedis.hpp"
#include "store/hakedis_records.hpp"
#include "ui/hakedis_fixture.hpp"

namespace zorvet::ui::hakedis::testing {
namespace {

class CalcTest : public FlowTest {
 protected:
  int64_t Drafts() { return std::stoll(SqlOne("SELECT COUNT(*) FROM hakedis_drafts")); }
  int64_t Records() { return std::stoll(SqlOne("SELECT COUNT(*) FROM hakedis_records")); }
};

TEST_F(CalcTest, WorkItemExampleGivesTheSummaryAndFillsTheInvoice) {
  WorkSession();
  ASSERT_EQ(entries.size(), 1u);
  entries[0] = "100";
  auto summary = session->Calculate(form, entries, true);
  ASSERT_TRUE(summary);
  EXPECT_TRUE(TestHost().shown.empty());
  EXPECT_EQ(session->TotalText(), "Hakediş Toplamı: 1.200,00 TL");
  EXPECT_EQ(form[Field::InvoiceAmount], "1.200,00");

  std::vector<std::pair<std::string, std::string>> lines;
  for (const SummaryLine& l : session->Summary()) lines.emplace_back(l.label, l.amount);
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                       {"A - Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)", "1.000,00 TL"},
                       {"B - Fiyat farkı tutarı (kümülatif)", "0,00 TL"},
                       {"C - Toplam tutar (A+B)", "1.000,00 TL"},
                       {"D - Bir önceki hakediş toplamı", "0,00 TL"},
                       {"E - Bu hakedişin KDV hariç tutarı (C-D)", "1.000,00 TL"},
                       {"F - KDV (%20)", "200,00 TL"},
                       {"G - Tahakkuk tutarı", "1.200,00 TL"},
                       {"H - Toplam Kesintiler / Mahsuplar", "0,00 TL"},
                       {"NET - Yükleniciye ödenecek", "1.200,00 TL"}}));
  EXPECT_TRUE(session->Summary().back().total);

  // The row as the engine, the store and the documents read it.
  const core::Row& row = session->EngineRows().at(0);
  EXPECT_EQ(row.Get("start_date"), "01.03.2026");
  EXPECT_EQ(row.Get("item_name"), "Kazı");
  EXPECT_EQ(row.Get("quantity"), "100");
  EXPECT_EQ(row.Get("contract_amount"), "1000");
  EXPECT_EQ(row.Get("contract_vat"), "200");
  EXPECT_EQ(row.Get("row_total"), "1200");
  EXPECT_EQ(row.size(), 15u);

  // The draft: "Hesaplandı", with the filled invoice amount and the row.
  auto draft = store::LoadHakedisAutosaveDraft(store(), contract_id, "S-1", "1");
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_EQ((*draft)->Status, "Hesaplandı");
  EXPECT_EQ((*draft)->LastAction, "Hakediş hesaplandı");
  EXPECT_EQ(core::Meta((*draft)->Payload).Get("invoice_amount"), "1.200,00");
  EXPECT_EQ(session->AutosaveText(), "Son kayıt: 14.03.2026 09:05 / Hesaplandı");
  EXPECT_EQ(SqlOne("SELECT last_section || '|' || current_hakedis_no || '|' || last_action FROM work_files"),
            "Hakediş|1|Hakediş hesaplandı");
  EXPECT_EQ(Records(), 0);

  // A typed invoice amount stays.
  form[Field::InvoiceAmount] = "999,00";
  ASSERT_TRUE(session->Calculate(form, entries, false));
  EXPECT_EQ(form[Field::InvoiceAmount], "999,00");
}

// A work's own period fields are plain entries: the statement, its rows and
// its draft carry them trimmed, as typed, even when they do not read as dates.
TEST_F(CalcTest, TypedPeriodOfAWorkGoesIntoTheStatementAsTyped) {
  WorkSession();
  entries[0] = "100";
  form[Field::PeriodStart] = "  Şubat başı ";
  form[Field::PeriodEnd] = " 2026-02-28 ";
  ASSERT_TRUE(session->Calculate(form, entries, true));
  EXPECT_TRUE(TestHost().shown.empty());
  EXPECT_EQ(session->PeriodLine(form), "Dönem: Şubat başı - 2026-02-28");
  EXPECT_EQ(session->EngineRows().at(0).Get("start_date"), "Şubat başı");
  EXPECT_EQ(session->EngineRows().at(0).Get("end_date"), "2026-02-28");
  auto draft = store::LoadHakedisAutosaveDraft(store(), contract_id, "S-1", "1");
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_EQ((*draft)->PeriodStart, "Şubat başı");
  EXPECT_EQ((*draft)->PeriodEnd, "2026-02-28");
}

TEST_F(CalcTest, FuelStatementFromThePriceWorksLitersMatchesTheCoreToTheKurus) {
  FuelContract();
  MarchMotorin();
  store::WorkFile file = MakeFile(contract_id);
  PriceWorkLiters(file.ID, "01.03.2026", "31.03.2026", "1.234,567");
  Open(file);
  ASSERT_TRUE(rows.locked.at(0));
  form[Field::VAT] = "18";
  auto summary = session->Calculate(form, entries, true);
  ASSERT_TRUE(summary);

  core::PriceGroup g = session->Groups().at(0);
  core::Decimal rate = *core::Decimal::Parse("0.18");
  core::HakedisCalcRow expected =
      core::CalculateHakedisRow(g, *core::Decimal::Parse("1234.567"), core::Decimal(48), core::Decimal(50), rate);
  core::Meta meta = BuildMeta(store(), session->Context(), form, session->StatementPeriod(form), clock_);
  core::HakedisSummary core_summary = core::CalculateHakedisSummary({expected.ToEngineRow()}, &meta, {});
  EXPECT_EQ(session->EngineRows().at(0), expected.ToEngineRow());
  EXPECT_EQ(summary->PayableTotal, core_summary.PayableTotal);
  EXPECT_EQ(summary->CurrentPriceDiffTotal, core_summary.CurrentPriceDiffTotal);
  EXPECT_EQ(session->TotalText(), "Hakediş Toplamı: " + core::MoneyTR(core_summary.PayableTotal, 2) + " TL");
  EXPECT_EQ(session->Summary().at(5).label, "F - KDV (%18)");
  EXPECT_EQ(session->EngineRows().at(0).Get("start_date"), "2026-03-01");
}

TEST_F(CalcTest, LitersAsTyped) {
  FuelSession();
  struct Case {
    const char* typed;
    const char* liters;  // "" when the row is skipped
  };
  for (const Case& c : std::vector<Case>{{"1.250,5", "1250.5"}, {"12.500", "12500"}, {"-20", "-20"}}) {
    SCOPED_TRACE(c.typed);
    entries[0] = c.typed;
    ASSERT_TRUE(session->Calculate(form, entries, false));
    EXPECT_EQ(session->EngineRows().at(0).Get("liters"), c.liters);
  }
  for (const char* skipped : {"0", ""}) {
    SCOPED_TRACE(skipped);
    entries[0] = skipped;
    EXPECT_FALSE(session->Calculate(form, entries, false));
    EXPECT_EQ(TestHost().Only().text, "Hakediş oluşturmak için litre girilmiş satır bulunmalı.");
  }
}

TEST_F(CalcTest, EveryStopShowsItsMessageAndStoresNothing) {
  struct Case {
    std::string name;
    std::function<void(CalcTest&)> arrange;  // builds the session
    std::string kind;
    std::string text;
  };
  std::vector<Case> cases = {
      {"locked file",
       [](CalcTest& t) {
         t.FuelContract("L");
         t.MarchMotorin();
         store::WorkFile f = t.MakeFile(t.contract_id);
         ASSERT_TRUE(store::LockFile(t.store(), f.ID).ok());
         t.Open(f);
         t.entries = {"100"};
       },
       "warning", "Bu dosya kilitlidir. Hesaplama için önce Dosya Yönetimi bölümünden revize açın."},
      {"fuel without A1",
       [](CalcTest& t) {
         t.FuelContract("A");
         t.MarchMotorin();
         store::testing::Raw(t.path(), "UPDATE contract_fuel_items SET a1_net = ''");
         store::testing::Raw(t.path(), "UPDATE fuel_settings SET a1_net = ''");
         t.OpenWith(true);
         t.entries = {"100"};
       },
       "error",
       "Motorin için Sözleşme Fiyatı B / A1 ayarı bulunamadı. Önce Sözleşme ve Fiyat Ayarları ekranından kaydedin."},
      {"no liters",
       [](CalcTest& t) {
         t.FuelContract("N");
         t.MarchMotorin();
         t.OpenWith(true);
       },
       "warning", "Hakediş oluşturmak için litre girilmiş satır bulunmalı."},
      {"item without unit price",
       [](CalcTest& t) {
         t.WorkContract();
         t.WorkItem(t.contract_id, "Beton", "0");
         t.OpenWith(true);
         t.entries = {"5"};
       },
       "error",
       "Beton için sözleşme birim fiyatı tanımlı değil. Firma ve Sözleşmeler ekranındaki İŞ KALEMLERİ bölümünden "
       "birim fiyatı girin."},
      {"items without quantity", [](CalcTest& t) { t.WorkSession(); }, "warning",
       "Hakediş oluşturmak için miktar girilmiş en az bir iş kalemi bulunmalı."},
      {"no items",
       [](CalcTest& t) {
         t.WorkContract();
         t.OpenWith(true);
       },
       "warning", "Hakediş oluşturmak için önce sözleşmenin iş kalemlerini tanımlayın."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::testing::Raw(path(), "DELETE FROM contract_work_items; DELETE FROM contract_fuel_items");
    c.arrange(*this);
    TestHost().shown.clear();
    EXPECT_FALSE(session->Calculate(form, entries, true));
    Shown s = TestHost().Only();
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(Drafts(), 0);
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(session->TotalText(), "Hakediş Toplamı: 0,00 TL");
    EXPECT_TRUE(session->Summary().empty());
  }
}

// A typed amount that does not read the Turkish way stops the calculation
// and the draft with the refusal: no row is left out, nothing is stored, and
// the entry it was typed in is named for the focus.
TEST_F(CalcTest, RefusedAmountsStopTheCalculationAndStoreNothing) {
  const std::string how = " Tutarları Türkçe yazın: 12.500 ya da 12.500,75.";
  struct Case {
    std::string name;
    bool fuel;
    std::optional<Field> field;  // else the first row
    std::string typed;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"liters", true, std::nullopt, "12,5O", "1. satırın litresi okunamadı: \"12,5O\"." + how},
      {"liters with a point", true, std::nullopt, "1.5", "1. satırın litresi okunamadı: \"1.5\"." + how},
      {"quantity", false, std::nullopt, "1 250", "1. satırın miktarı okunamadı: \"1 250\"." + how},
      {"deduction", true, Field::MachineRental, "1.250.00",
       "İdare Makinesi / Araç Kirası okunamadı: \"1.250.00\"." + how},
      {"invoice", false, Field::InvoiceAmount, "₺1.200", "Fatura Tutarı okunamadı: \"₺1.200\"." + how},
      {"rate", true, Field::StampTaxRate, "0.948", "Damga Vergisi (%) okunamadı: \"0.948\"." + how},
      {"negative rate", true, Field::IncomeTaxRate, "-3", "Gelir/Kurumlar Vergisi (%) okunamadı: \"-3\"." + how},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::testing::Raw(path(), "DELETE FROM contract_work_items; DELETE FROM hakedis_drafts");
    if (c.fuel) {
      FuelSession(true, "R-" + std::to_string(++n));
    } else {
      WorkSession();
    }
    ASSERT_EQ(entries.size(), 1u);
    entries[0] = "100";
    if (c.field) {
      form[*c.field] = c.typed;
    } else {
      entries[0] = c.typed;
    }
    TestHost().shown.clear();
    EXPECT_FALSE(session->Calculate(form, entries, true));
    Shown s = TestHost().Only();
    EXPECT_EQ(s.kind, "error");
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(Drafts(), 0);
    EXPECT_TRUE(session->EngineRows().empty());
    EXPECT_TRUE(session->Summary().empty());
    ASSERT_TRUE(session->Refused().has_value());
    EXPECT_EQ(session->Refused()->field, c.field);
    EXPECT_EQ(session->Refused()->row, 0u);
    EXPECT_EQ(c.field ? form[*c.field] : entries[0], c.typed);  // kept as typed

    // "Taslağı Kaydet" refuses a header amount the same way.
    if (c.field) {
      session->SaveDraft(form, "Kullanıcı taslağı kaydetti", "Taslak");
      EXPECT_EQ(TestHost().Only().text, c.text);
      EXPECT_EQ(Drafts(), 0);
    }
  }
}

// Header amounts typed the Turkish way count in full in the summary, the
// header the engine reads and the draft.
TEST_F(CalcTest, HeaderAmountsTypedWithGroupsCountInFull) {
  WorkSession();
  entries[0] = "1.000";  // 10 000 TL, 12 000 TL with VAT
  form[Field::MachineRental] = "1.250";
  form[Field::DelayPenalty] = "1.250,5";
  form[Field::OtherDeduction] = "";
  form[Field::StampTaxRate] = "1,5";
  auto summary = session->Calculate(form, entries, true);
  ASSERT_TRUE(summary) << (TestHost().shown.empty() ? "" : TestHost().shown.back().text);
  EXPECT_TRUE(TestHost().shown.empty());
  std::map<std::string, std::string> lines;
  for (const SummaryLine& l : session->Summary()) lines[l.label] = l.amount;
  EXPECT_EQ(lines["H - İdare Makinesi / Araç Kirası"], "1.250,00 TL");
  EXPECT_EQ(lines["H - Gecikme Cezası"], "1.250,50 TL");
  EXPECT_EQ(lines["H - Damga Vergisi"], "150,00 TL");
  EXPECT_EQ(lines["H - Toplam Kesintiler / Mahsuplar"], "2.650,50 TL");
  EXPECT_EQ(lines["NET - Yükleniciye ödenecek"], "9.349,50 TL");
  // The header hands on a text that every reader of it reads the same.
  auto draft = store::LoadHakedisAutosaveDraft(store(), contract_id, "S-1", "1");
  ASSERT_TRUE(draft.ok() && draft->has_value());
  core::Meta stored((*draft)->Payload);
  EXPECT_EQ(stored.Get("machine_rental_deduction"), "1.250,00");
  EXPECT_EQ(core::DDefault(core::Value(stored.Get("machine_rental_deduction")), core::Decimal()), core::Decimal(1250));
  EXPECT_EQ(form[Field::MachineRental], "1.250");  // the entry keeps what was typed
}

TEST_F(CalcTest, FailedSummaryIsLoggedAndMarksTheTotal) {
  WorkSession();
  entries[0] = "100";
  // The earlier statements cannot be read: the summary fails.
  store::testing::Raw(path(), "ALTER TABLE hakedis_records RENAME TO hakedis_records_gone");
  EXPECT_FALSE(session->Calculate(form, entries, true));
  EXPECT_TRUE(TestHost().shown.empty());
  ASSERT_FALSE(TestHost().logs.empty());
  EXPECT_EQ(TestHost().logs.back().rfind("Hakediş özet hesaplama hatası: ", 0), 0u) << TestHost().logs.back();
  EXPECT_EQ(session->TotalText(), "Hakediş Toplamı: Hesaplanamadı");
  EXPECT_EQ(Drafts(), 0);
}

TEST_F(CalcTest, DraftButtonSavesTheLastCalculationsRowsAndNothingWhenReadOnly) {
  FuelSession();
  entries[0] = "100";
  ASSERT_TRUE(session->Calculate(form, entries, false));
  Rebuild();  // the same period: the calculated rows stay
  session->SaveDraft(form, "Kullanıcı taslağı kaydetti", "Taslak");
  auto draft = store::LoadHakedisAutosaveDraft(store(), contract_id, "S-1", "1");
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_EQ((*draft)->Status, "Taslak");
  const auto* saved_rows = (*draft)->Payload.at("rows").As<core::ValueList>();
  ASSERT_TRUE(saved_rows);
  EXPECT_EQ(saved_rows->size(), 1u);

  // Another period at the rebuild: the old rows no longer belong to it.
  TestHost().SelectPeriod("01.02.2026", "28.02.2026");
  Rebuild();
  session->SaveDraft(form, "Kullanıcı taslağı kaydetti", "Taslak");
  draft = store::LoadHakedisAutosaveDraft(store(), contract_id, "S-1", "1");
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_TRUE((*draft)->Payload.at("rows").As<core::ValueList>()->empty());
  EXPECT_EQ((*draft)->PeriodStart, "01.02.2026");

  FuelContract("RO");
  store::WorkFile f = MakeFile(contract_id);
  ASSERT_TRUE(store::LockFile(store(), f.ID).ok());
  Open(f);
  int64_t before = Drafts();
  session->SaveDraft(form, "Kullanıcı taslağı kaydetti", "Taslak");
  EXPECT_EQ(Drafts(), before);
  EXPECT_TRUE(TestHost().shown.empty());
}

TEST_F(CalcTest, PeriodIsTheOneTheRowsWereBuiltFor) {
  FuelSession();
  entries[0] = "100";
  // Another window moves the shared period after the rows were built.
  TestHost().SelectPeriod("01.04.2026", "30.04.2026");
  ASSERT_TRUE(session->Calculate(form, entries, true));
  auto draft = store::LoadHakedisAutosaveDraft(store(), contract_id, "S-1", "1");
  ASSERT_TRUE(draft.ok() && draft->has_value());
  EXPECT_EQ((*draft)->PeriodStart, "01.03.2026");
  EXPECT_EQ((*draft)->PeriodEnd, "31.03.2026");
  EXPECT_EQ(session->PeriodLine(form), "Dönem: 01.03.2026 - 31.03.2026");
}

}  // namespace
}  // namespace zorvet::ui::hakedis::testing
