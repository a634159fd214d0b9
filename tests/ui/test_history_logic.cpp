// The statements tab and the chain repair as plain code, on a temporary store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store/archive.hpp"
#include "store/company_documents.hpp"
#include "store/hakedis_repair.hpp"
#include "ui/logic_fixture.hpp"
#include "ui/screens/history/chain_logic.hpp"
#include "ui/screens/history/records_logic.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui::testing {
namespace {

namespace fs = std::filesystem;
using store::testing::StatementRow;

// Adds statements through plain table rows, so tests can set up broken or incomplete records, and
// reads them back through the same listing the screen's rows are made from.
class HistoryLogicTest : public LogicTest {
 protected:
  int64_t Statement(int64_t contract, const std::string& no, const std::string& start, const std::string& end,
                    const std::string& net, const std::string& cumulative, const std::string& path = "") {
    // Fills the columns that tests vary; the others keep the defaults of StatementRow, such as the
    // status "Excel Oluşturuldu" that the first row test reads back.
    StatementRow r;
    r.contract_id = contract;
    r.hakedis_no = no;
    r.period_start = start;
    r.period_end = end;
    r.net_total = net;
    r.cumulative_net = cumulative;
    r.file_path = path;
    return AddStatement(r);
  }
  std::vector<store::CompanyDocument> Documents() {
    // The 0 means no filter, so statements without a contract or company are listed as well.
    auto docs = store::ListCompanyDocuments(store(), 0);
    EXPECT_TRUE(docs.ok()) << docs.error().Text();
    return docs.ok() ? *docs : std::vector<store::CompanyDocument>{};
  }
};

TEST_F(HistoryLogicTest, RowsShowDashesZeroAmountsAndTheDocumentState) {
  // This file really exists, while "gone.xlsx" below is not created. Together with the blank path
  // they give the three document states: "Var", "Eksik" and "Yok".
  fs::path kept = dir_ / "h1.xlsx";
  std::ofstream(kept) << "x";
  int64_t company = AddCompany("  Acar Petrol  ");
  int64_t contract = AddContract("Akaryakıt alımı", "Akaryakıt Mal Alımı", company, "S-1");
  Statement(contract, "1", "01.01.2026", "31.01.2026", "1234.5", "1234.5", kept.string());
  Statement(contract, "2", "01.02.2026", "28.02.2026", "", "", (dir_ / "gone.xlsx").string());
  StatementRow orphan;  // no contract, blank texts
  orphan.hakedis_no = "3";
  orphan.status = " ";
  orphan.net_total = "";
  orphan.payable_total = "";
  orphan.file_path = "   ";
  AddStatement(orphan);

  std::vector<std::vector<std::string>> rows;
  for (const auto& doc : Documents()) rows.push_back(records::TableRow(doc));
  ASSERT_EQ(rows.size(), 3u);
  std::map<std::string, std::vector<std::string>> by_no;
  // Keyed by statement number, the first column, so the checks do not depend on the order of the
  // listing.
  for (const auto& r : rows) by_no[r[0]] = r;
  // The spaces round the company name are trimmed, and 1234.5 is shown in Turkish notation with
  // two decimals as 1.234,50.
  EXPECT_EQ(by_no["1"], (std::vector<std::string>{"1", "Acar Petrol", "Akaryakıt alımı", "01.01.2026 - 31.01.2026",
                                                  "Excel Oluşturuldu", "1.234,50", "0,00", "Var"}));
  EXPECT_EQ(by_no["2"][7], "Eksik");
  // Blank texts count as absent even when they hold spaces: they become "-", blank amounts become
  // 0,00 and a blank path means no document.
  EXPECT_EQ(by_no["3"], (std::vector<std::string>{"3", "-", "-", "-", "-", "0,00", "0,00", "Yok"}));
  EXPECT_EQ(records::CountText(rows.size()), "3 hakediş listeleniyor.");
}

TEST_F(HistoryLogicTest, CompanyChoicesStartWithAllAndSkipBlankNames) {
  int64_t acar = AddCompany(" Acar ");
  // A name of spaces would give an empty choice, so it is skipped: three companies yield two names
  // plus "Tüm Firmalar".
  AddCompany("   ");
  int64_t birlik = AddCompany("Birlik");
  Feedbacks out;
  auto choices = records::CompanyChoices(store(), out);
  EXPECT_TRUE(out.Empty());
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].name, "Tüm Firmalar");
  EXPECT_EQ(records::CompanyIdOf(choices, "Acar"), acar);
  EXPECT_EQ(records::CompanyIdOf(choices, "Birlik"), birlik);
  EXPECT_EQ(records::CompanyIdOf(choices, "Tüm Firmalar"), 0);
  // An unknown name gives 0, the same id as all companies, so it leaves the list unfiltered
  // instead of empty.
  EXPECT_EQ(records::CompanyIdOf(choices, "Yabancı"), 0);
}

TEST_F(HistoryLogicTest, DetailShowsFiveLinesOrTheUnreadableText) {
  int64_t contract = AddContract("İş", "Akaryakıt Mal Alımı", 0, "S-9");
  int64_t id = Statement(contract, "4", "01.04.2026", "30.04.2026", "100", "100");
  // Sets the amounts directly, since Statement() does not take them. The empty deduction must come
  // out as 0,00 and the missing file path as "-".
  Sql("UPDATE hakedis_records SET contractor_name = 'Yüklenici A.Ş.', contract_no = 'S-9', contract_total = '12345.6', "
      "price_diff_total = '10', vat_total = '2', gross_total = '1000', deduction_amount = '', payable_total = '998' "
      "WHERE id = " +
      std::to_string(id));
  auto docs = Documents();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(records::DetailText(docs[0], store::GetHakedisRecord(store(), id)),
            "Hakediş No: 4   |   Dönem: 01.04.2026 - 30.04.2026\n"
            "Yüklenici: Yüklenici A.Ş.   |   Sözleşme: S-9\n"
            "Mal Tutarı: 12.345,60 TL   |   Fiyat Farkı: 10,00 TL   |   KDV: 2,00 TL\n"
            "Tahakkuk: 1.000,00 TL   |   Kesinti: 0,00 TL   |   Ödenecek: 998,00 TL\n"
            "Rapor: -");
  // docs was read before the deletion, as when a record disappears while its row is still on
  // screen. A missing record and a failed read then give the same line.
  Sql("DELETE FROM hakedis_records WHERE id = " + std::to_string(id));
  EXPECT_EQ(records::DetailText(docs[0], store::GetHakedisRecord(store(), id)), "Kayıt ayrıntısı okunamadı.");
  EXPECT_EQ(records::DetailText(docs[0], core::NewError("okunamadı")), "Kayıt ayrıntısı okunamadı.");
}

TEST_F(HistoryLogicTest, OpeningADocumentGoesOnlyThroughTheSafeOpener) {
  fs::path xlsx = dir_ / "rapor.xlsx";
  fs::path exe = dir_ / "rapor.exe";
  std::ofstream(xlsx) << "x";
  std::ofstream(exe) << "x";
  struct Case {
    const char* name;
    std::string path;
    // Set by hand, because OpenDocument goes by the listed flag: the network path counts as
    // existing here, so its refusal must come from the path itself and not from a missing file.
    bool exists;
    bool opened;
    std::string warning;  // "" for none; "*" for any refusal
  } cases[] = {
      {"no document", "  ", false, false,
       "Bu hakediş için arşivlenmiş evrak yok. Hakedişi düzenleyip raporu yeniden üretebilirsiniz."},
      {"file gone", "/yok/h.xlsx", false, false, "Evrak kaydı var fakat dosya bulunamadı:\n/yok/h.xlsx"},
      {"workbook", xlsx.string(), true, true, ""},
      {"program", exe.string(), true, false, "*"},
      {"network", "\\\\sunucu\\h.xlsx", true, false, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Notes what would be opened instead of starting a program. It is new for each case, so its
    // count starts at zero.
    zorvet::testing::RecordingPlatform platform;
    store::CompanyDocument doc;
    doc.FilePath = c.path;
    doc.FileExists = c.exists;
    Feedbacks out = records::OpenDocument(platform, doc);
    EXPECT_EQ(platform.opened.size(), c.opened ? 1u : 0u);
    if (c.warning.empty()) {
      EXPECT_TRUE(out.Empty());
    } else {
      ASSERT_EQ(out.Items().size(), 1u);
      EXPECT_EQ(out.Items()[0].kind, K::Warning);
      if (c.warning != "*") {
        // Exact text is compared where it is fixed; for "*" the warning kind above is enough.
        EXPECT_EQ(out.Items()[0].text, c.warning);
      }
    }
  }
}

// ---- the chain ----

TEST(ChainTexts, FindingHeadingsCountFromOneWithTheSeverityInCapitals) {
  // The severity is stored in small letters and shown in capitals, and Turkish "ı" has to become
  // "I": "uyarı" gives "UYARI".
  store::ChainFinding warning{"uyarı", "2", "Kümülatif toplam zincirle uyuşmuyor", "", {}, "", ""};
  store::ChainFinding error{"hata", "3", "Aynı dönem birden çok kez kaydedilmiş", "", {}, "", ""};
  EXPECT_EQ(chain::FindingHeading(1, warning), "1) UYARI — Kümülatif toplam zincirle uyuşmuyor");
  EXPECT_EQ(chain::FindingHeading(2, error), "2) HATA — Aynı dönem birden çok kez kaydedilmiş");
  store::ChainReport report;
  report.RecordCount = 2;
  report.Findings = {warning};
  // The strip repeats the report's own summary and adds a fixed pointer to the details, so the two
  // texts cannot disagree.
  EXPECT_EQ(chain::StripText(report), report.Summary() + "  Ayrıntı için Tutarlılık Denetimi.");
}

TEST(ChainTexts, RepairLinesShowOnlyWhatChanges) {
  // Period, reason and amount are the same in all cases, so a difference between labels comes from
  // the kind of action, the numbers or the cumulatives.
  auto action = [](bool del, const char* old_no, const char* new_no, const char* old_cum, const char* new_cum) {
    store::RepairAction a;
    a.Period = "01.04.2026 - 30.04.2026";
    a.Delete = del;
    a.Reason = "Aynı dönemin belgeli kaydı tutuldu.";
    a.OldHakedisNo = old_no;
    a.NewHakedisNo = new_no;
    a.OldCumulativeNet = old_cum;
    a.NewCumulativeNet = new_cum;
    a.NetTotal = "12345.6";
    return a;
  };
  struct Case {
    const char* name;
    store::RepairAction action;
    // No value means that the action has no visible change. In the last case 1500 and 1500.00
    // differ as text but are equal at two decimals, so no line is shown.
    std::optional<std::string> label;
  } cases[] = {
      {"deletion", action(true, "4", "", "", ""),
       "SİL   01.04.2026 - 30.04.2026  (hakediş no 4, tutar 12.345,60 TL)\n      Aynı dönemin belgeli kaydı tutuldu."},
      {"number and cumulative", action(false, "3", "2", "250", "200"),
       "DÜZELT 01.04.2026 - 30.04.2026\n      hakediş no 3 → 2\n      kümülatif 250,00 → 200,00 TL"},
      {"cumulative only", action(false, "2", "2", "350", "300"),
       "DÜZELT 01.04.2026 - 30.04.2026\n      kümülatif 350,00 → 300,00 TL"},
      {"equal at two decimals", action(false, "2", "2", "1500", "1500.00"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chain::ActionLabel(c.action), c.label);
  }
}

// Starts each test with a chain that has one wrong link, an archive for backups and the repair
// plan made from that chain.
class ChainRepairTest : public HistoryLogicTest {
 protected:
  void SetUp() override {
    // The base has to run first, since the lines below already use the store and the temporary
    // folder.
    HistoryLogicTest::SetUp();
    contract_ = AddContract("Zincir işi");
    first_ = Statement(contract_, "1", "01.01.2026", "31.01.2026", "100", "100");
    // Each net is 100, so the running totals should be 100, 200 and 300. This one is stored 50 too
    // high, and the third, 250 + 100 = 350, carries the error on; the plan therefore corrects two
    // records.
    second_ = Statement(contract_, "2", "01.02.2026", "28.02.2026", "100", "250");
    third_ = Statement(contract_, "3", "01.03.2026", "31.03.2026", "100", "350");
    auto made = store::NewArchive(store(), dir_.path());
    ASSERT_TRUE(made.ok()) << made.error().Text();
    archive_ = std::move(*made);
    auto planned = store::PlanHakedisChainRepair(store(), contract_);
    ASSERT_TRUE(planned.ok()) << planned.error().Text();
    // The plan is made before any repair and kept, so the tests apply exactly what was planned.
    plan_ = *planned;
  }
  // Returns the stored texts in chain order, so comparisons see the exact notation written to the
  // table.
  std::vector<std::string> Cumulatives() {
    std::vector<std::string> out;
    for (int64_t id : {first_, second_, third_}) out.push_back(Column("hakedis_records", "cumulative_net_total", id));
    return out;
  }
  int Backups() {
    int n = 0;
    // The comparison adds 1 for a zip file and 0 for anything else.
    for (const auto& e : fs::directory_iterator(archive_->BackupDir())) n += e.path().extension() == ".zip";
    return n;
  }

  int64_t contract_ = 0, first_ = 0, second_ = 0, third_ = 0;
  std::unique_ptr<store::Archive> archive_;
  store::RepairPlan plan_;
};

TEST_F(ChainRepairTest, AppliesAfterTheSafetyBackupAndLogsWhatChanged) {
  // The first statement is right already and gets no line.
  EXPECT_EQ(chain::ActionLabels(plan_),
            (std::vector<std::string>{"DÜZELT 01.02.2026 - 28.02.2026\n      kümülatif 250,00 → 200,00 TL",
                                      "DÜZELT 01.03.2026 - 31.03.2026\n      kümülatif 350,00 → 300,00 TL"}));
  Feedbacks out;
  ASSERT_TRUE(chain::ApplyWithBackup(store(), archive_.get(), plan_, out));
  EXPECT_EQ(Cumulatives(), (std::vector<std::string>{"100", "200", "300"}));
  // The order tells the sequence: the backup is logged first, then the repair, and the message to
  // the user comes last.
  ASSERT_EQ(out.Items().size(), 3u);
  EXPECT_EQ(out.Items()[0].kind, K::Log);
  // rfind from position 0 tests for a prefix, because the backup's file name follows the folder.
  EXPECT_EQ(out.Items()[0].text.rfind("Onarım öncesi yedek alındı: " + archive_->BackupDir().string(), 0), 0u);
  EXPECT_EQ(out.Items()[1], (Feedback{K::Log,
                                      "Hakediş zinciri onarıldı: 0 silindi, 0 numara değişti, "
                                      "2 kümülatif yeniden hesaplandı."}));
  EXPECT_EQ(out.Items()[2], (Feedback{K::Info, "Hakediş zinciri onarıldı.\n\n" + plan_.Summary()}));
  EXPECT_EQ(Backups(), 1);
  // The note lets the backup be recognised later as the one taken before a repair.
  EXPECT_EQ(SqlOne("SELECT notes FROM backup_history"), "Hakediş zinciri onarımı öncesi");
}

TEST_F(ChainRepairTest, WithoutABackupNothingChanges) {
  struct Case {
    const char* name;
    bool with_archive;
    std::string cause;
  } cases[] = {
      {"no archive service", false, "yedekleme hizmeti kullanılamıyor."},
      {"backup folder unusable", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.with_archive) {  // a plain file where the backups go
      // With a plain file in place of the folder, no backup can be written there, although the
      // archive object itself is available.
      fs::remove_all(archive_->BackupDir());
      std::ofstream(archive_->BackupDir()) << "x";
    }
    Feedbacks out;
    EXPECT_FALSE(chain::ApplyWithBackup(store(), c.with_archive ? archive_.get() : nullptr, plan_, out));
    ASSERT_EQ(out.Items().size(), 1u);
    EXPECT_EQ(out.Items()[0].kind, K::Error);
    // For the unusable folder the cause is left empty, so just the fixed beginning is compared;
    // the rest comes from the file system and may differ.
    EXPECT_EQ(out.Items()[0].text.rfind("Yedek alınamadı, onarım yapılmadı: " + c.cause, 0), 0u) << out.Items()[0].text;
    // The totals are still the unrepaired ones: without a backup the plan is not applied, not even
    // in part.
    EXPECT_EQ(Cumulatives(), (std::vector<std::string>{"100", "250", "350"}));
  }
}

}  // namespace
}  // namespace zorvet::ui::testing
