// The files page, the file lookup card and opening by number, as plain code
// on a temporary store.
#include <gtest/gtest.h>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/logic_fixture.hpp"
#include "ui/screens/files/file_lookup_logic.hpp"
#include "ui/screens/files/files_logic.hpp"
#include "ui/screens/open_by_number/open_by_number_logic.hpp"

namespace zorvet::ui::testing {
namespace {

namespace zs = zorvet::store;

// The three refusal texts are compared whole, and both the lookup table and the opening table use
// them. Both ways in must therefore answer a bad shape, a bad year and a bad sequence in the same
// words.
const char* kFormat = "Dosya numarası 2026/1 biçiminde olmalıdır.";
const char* kYear = "Dosya yılını dört haneli ve geçerli girin.";
const char* kSeq = "Dosya sıra numarası 1 veya daha büyük olmalıdır.";

// Each test puts its contracts and files into the store first, calls one or more of the page's
// plain functions, and compares what comes back. Message lists are mostly compared whole, so an
// extra message fails as surely as a wrong one. Where a call is meant to write or to refuse, the
// store is read again afterwards, because the returned outcome alone does not show what was saved.
class FilesLogic : public LogicTest {
 protected:
  // A helper that returns a value cannot use the ASSERT macros, so a refused save is recorded as a
  // failure and the test runs on with an empty WorkFile. Callers that need no ID can ignore the
  // result.
  zs::WorkFile File(int64_t contract_id, const std::string& number, const std::string& name = "") {
    auto r = zs::CreateOrUpdateFile(store(), contract_id, number, name, "Devam Ediyor", false);
    if (!r.ok()) ADD_FAILURE() << r.error().Text();
    return r.ok() ? r->File : zs::WorkFile{};
  }
  // Ordered by id, so back() is the event written last.
  std::vector<std::string> Events(int64_t file_id) {
    std::vector<std::string> out;
    for (const auto& row :
         Sql("SELECT action FROM work_file_events WHERE file_id = " + std::to_string(file_id) + " ORDER BY id"))
      out.push_back(row[0]);
    return out;
  }
};

// ---- lookup card ----

TEST_F(FilesLogic, TheLookupFollowsEveryTypedNumber) {
  // The store's only file, so each found case below must have reached 2026/12. It is given a name
  // that differs from its work, which lets the headline show which of the two was taken.
  File(ContractBuilder().Work("Akaryakıt Alımı").Fuel().Company("Yıldız Petrol").Add(store()), "2026/12", "Ana depo");
  // Spaces around either part are dropped and leading zeros do not matter for finding: " 012 "
  // reaches sequence 12. A miss repeats the code as typed, so "013" is reported as 2026/013 and
  // not 2026/13. With a blank year the search still uses 2026, but the text for a miss names the
  // code alone: "7". Year 1999 and sequence 0 are refused by their own rules before being called
  // missing.
  struct Case {
    const char* year;
    const char* code;
    const char* label;  // "" when found
  } cases[] = {
      {"2026", "12", ""},
      {" 2026 ", " 012 ", ""},
      {"", "12", ""},  // a blank year is the current one
      {"2026", "", "Dosya kodunu yazın; bilgiler kendiliğinden gelir."},
      {"2026", "   ", "Dosya kodunu yazın; bilgiler kendiliğinden gelir."},
      {"2026", "13", "2026/13 numaralı dosya bulunamadı."},
      {"2026", "013", "2026/013 numaralı dosya bulunamadı."},
      {"", "7", "7 numaralı dosya bulunamadı."},
      {"1999", "12", kYear},
      {"2026", "0", kSeq},
      {"20a6", "12", kFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "|" + c.code);
    // The current year is an argument, so the blank-year cases give the same answer whatever year
    // the test runs in.
    LookupOutcome out = LookupTyped(store(), c.year, c.code, 2026);
    EXPECT_EQ(out.label, c.label);
    // A label and a found file exclude each other: the text is empty exactly when there is a
    // summary to show.
    EXPECT_EQ(out.found.has_value(), std::string(c.label).empty());
    if (out.found) {
      EXPECT_EQ(SummaryView(*out.found).headline, "Dosya No: 2026/12   •   Ana depo");
    }
  }
}

// Anything that does not read as a whole number falls back to the current year instead of failing.
// "20a6" is not cut down to 20, and 99999999999 is beyond a 32-bit int, whose largest value is
// 2147483647, so it must not wrap round to some other year.
TEST_F(FilesLogic, TheDefaultYearIsTheTypedWholeNumberOrTheCurrentYear) {
  struct Case {
    const char* year;
    int expected;
  } cases[] = {{"2027", 2027}, {" 2025 ", 2025}, {"", 2026}, {"20a6", 2026}, {"99999999999", 2026}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(LookupDefaultYear(c.year, 2026), c.expected);
  }
  // Both parts are trimmed before they are joined. Without a year the code stands alone, with no
  // slash; without a code the result is empty even though a year was typed.
  EXPECT_EQ(LookupFileNo(" 2027 ", " 3 "), "2027/3");
  EXPECT_EQ(LookupFileNo("", "3"), "3");
  EXPECT_EQ(LookupFileNo("2027", " "), "");
}

// The dash is decided on the amount before rounding: "0.004" is not zero and shows as 0,00, while
// "0" shows as a dash, as do blank and unreadable text. A half is rounded away from zero:
// 1234567.125 ends in ,13, where rounding to the even digit would give ,12.
TEST_F(FilesLogic, AmountsShowTwoDecimalsOrADash) {
  struct Case {
    const char* text;
    const char* money;
    const char* quantity;
  } cases[] = {
      {"1234567.125", "1.234.567,13 TL", "1.234.567,13"},
      {"0.004", "0,00 TL", "0,00"},
      {"-12.5", "-12,50 TL", "-12,50"},
      {"0", "-", "-"},
      {"", "-", "-"},
      {"abc", "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MoneyOrDash(c.text), c.money);
    EXPECT_EQ(QuantityOrDash(c.text), c.quantity);
  }
}

TEST_F(FilesLogic, AFuelWorkWithoutStatementsShowsItsContractAndNoStatementRows) {
  // The contract below is given no tax number. 1234567890 is entered only here, under the same
  // company name, and is expected back in the "Vergi No" row.
  ASSERT_TRUE(zs::UpsertCompany(store(), {0, "Yıldız Petrol", "1234567890", "", "", "", "", ""}).ok());
  const int64_t id = ContractBuilder()
                         .Company("Yıldız Petrol")
                         .Work("Akaryakıt Alımı")
                         .Fuel()
                         .Number("K-45")
                         .Administration("Karayolları")
                         .Date("2026-01-05")
                         .Amount("1500000")
                         .VATRate("0.2")
                         .Add(store());
  ASSERT_NE(id, 0);
  File(id, "2026/12");
  // Reading the file straight from the store first separates a failed setup from a failed lookup.
  ASSERT_TRUE(zs::GetFileByNo(store(), "2026/12").ok());

  LookupOutcome out = LookupTyped(store(), "2026", "12", 2026);
  ASSERT_TRUE(out.found);
  FileSummaryView view = SummaryView(*out.found);
  // The file was saved without a name, so the headline falls back to the contract's work.
  EXPECT_EQ(view.headline, "Dosya No: 2026/12   •   Akaryakıt Alımı");
  // Comparing the whole vector fixes the order and the wording of the rows, and shows that an
  // empty field, here "Müdürlük / Birim", keeps its row with a dash.
  EXPECT_EQ(view.work_rows, (std::vector<SummaryRow>{{"İşin Tanımı", "Akaryakıt Alımı"},
                                                     {"Hakediş Türü", "Akaryakıt Mal Alımı"},
                                                     {"Yüklenici", "Yıldız Petrol"},
                                                     {"Sözleşme No", "K-45"},
                                                     {"Vergi No", "1234567890"},
                                                     {"İdare", "Karayolları"},
                                                     {"Müdürlük / Birim", "-"},
                                                     {"Sözleşme Tarihi", "2026-01-05"},
                                                     {"Sözleşme Bedeli", "1.500.000,00 TL"},
                                                     {"KDV Oranı", "20%"}}));
  std::vector<std::string> labels;
  // Labels are compared apart from the values because the last row carries a time. The checks
  // after this pick values by position in this same list: 1 is "Kilit", 6 is "Fiyat Farkı
  // Çalışması" and 9 is "Son İşlem". A new row in the middle moves those numbers too.
  for (const auto& row : view.progress_rows) labels.push_back(row.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Durum", "Kilit", "Revizyon", "Kayıtlı Hakediş", "Son Hakediş No",
                                              "Sıradaki Hakediş No", "Fiyat Farkı Çalışması", "Toplam Litre",
                                              "Yakıt Kalemi", "Son İşlem"}));
  EXPECT_EQ(view.progress_rows[1].value, "Düzenlemeye açık");
  EXPECT_EQ(view.progress_rows[3].value, "0");
  EXPECT_EQ(view.progress_rows[6].value, "0");
  EXPECT_EQ(view.progress_rows[7].value, "-");
  // The last action is followed by its time in brackets. No capital T may be left in the value,
  // which shows that the stored ISO form, such as 2026-03-14T09:05:07, was rewritten for reading.
  EXPECT_NE(view.progress_rows[9].value.find(" ("), std::string::npos);
  EXPECT_EQ(view.progress_rows[9].value.find('T'), std::string::npos);
}

// The counterpart of the fuel test: a construction work has its own rows for totals and work
// items, and the price difference row of fuel works must be absent.
TEST_F(FilesLogic, AnotherWorkWithStatementsShowsTheirTotalsAndItsItemCount) {
  int64_t id = ContractBuilder().Work("Yol Yapımı").Type("Yapım İşi").Company("Kuzey Yapı").Add(store());
  File(id, "2026/3", "Yol");
  // Locking writes an event, which the "Son İşlem" check at the end relies on as the latest
  // action.
  ASSERT_TRUE(zs::LockFile(store(), zs::GetFileForContract(store(), id).value()->ID).ok());
  store::testing::StatementRow row;
  row.contract_id = id;
  row.hakedis_no = "1";
  row.period_start = "2026-01-01";
  row.period_end = "2026-01-31";
  row.cumulative_net = "2500.5";
  row.payable_total = "3000.6";
  AddStatement(row);

  LookupOutcome out = LookupTyped(store(), "2026", "3", 2026);
  ASSERT_TRUE(out.found);
  FileSummaryView view = SummaryView(*out.found);
  auto value = [&](const std::string& label) {
    for (const auto& r : view.progress_rows)
      if (r.label == label) return r.value;
    return std::string("<none>");
  };
  EXPECT_EQ(value("Kilit"), "Kilitli");
  EXPECT_EQ(value("Kayıtlı Hakediş"), "1");
  EXPECT_EQ(value("Kümülatif (KDV Hariç)"), "2.500,50 TL");
  EXPECT_EQ(value("Toplam Ödenen"), "3.000,60 TL");
  // Only the presence of the row is checked, not how the period is written.
  EXPECT_NE(value("Son Hakediş Dönemi"), "<none>");
  EXPECT_EQ(value("İş Kalemi"), "0");
  EXPECT_EQ(value("Fiyat Farkı Çalışması"), "<none>");
  EXPECT_EQ(value("Son İşlem").rfind("Dosya kilitlendi (", 0), 0u);
}

TEST_F(FilesLogic, TheVATRowReadsTheContractRateInPercent) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {{"0.2", "20%"}, {"20", "20%"}, {"0.185", "18,5%"}, {"18,5", "18,5%"}, {"", "20%"}};
  int seq = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new sequence for each case keeps the numbers unique in the one store and lets the lookup
    // fetch just that case's file.
    const std::string number = "2026/" + std::to_string(++seq);
    File(ContractBuilder().Work("İş " + number).Type("Hizmet Alımı").Company("Firma").VATRate(c.stored).Add(store()),
         number);
    LookupOutcome out = LookupTyped(store(), "", std::to_string(seq), 2026);
    ASSERT_TRUE(out.found);
    // back() relies on the VAT row being the last of the work rows.
    EXPECT_EQ(SummaryView(*out.found).work_rows.back(), (SummaryRow{"KDV Oranı", c.shown}));
  }
}

// ---- opening by number ----

TEST_F(FilesLogic, OpeningRefusesWhatIsNotAnExistingNumber) {
  File(ContractBuilder().Work("Akaryakıt Alımı").Fuel().Company("Yıldız Petrol").Add(store()), "2026/1");
  // A bare "12" is completed before the search, so the warning says 2026/12; the lookup card with
  // a blank year names the code alone. Blank and missing numbers are warnings, while input that
  // breaks a rule is an error.
  struct Case {
    const char* typed;
    Expected said;
  } cases[] = {
      {"  ", {{K::Warning, "Dosya numarası girin. Örnek: 2026/12"}}},
      {"12",
       {{K::Warning,
         "2026/12 numaralı dosya bulunamadı.\n\nDosya listesinden arayabilir veya bu numarayla yeni iş "
         "oluşturabilirsiniz."}}},
      {"1999/3", {{K::Error, kYear}}},
      {"2026/0", {{K::Error, kSeq}}},
      {"abc", {{K::Error, kFormat}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    OpenByNoOutcome out = OpenFileByNo(store(), c.typed, 2026);
    EXPECT_FALSE(out.opened);
    EXPECT_EQ(out.messages.Items(), c.said);
  }
  // Checked once after all the cases: a single refusal that had touched either setting or written
  // the activation event would show here.
  EXPECT_EQ(zs::GetActiveFileID(store()), 0);
  EXPECT_EQ(zs::GetActiveContractID(store()), 0);
  EXPECT_EQ(Count("work_file_events WHERE action = 'Dosya aktif yapıldı'"), 0);
}

TEST_F(FilesLogic, OpeningAnExistingNumberMakesItsContractAndFileActive) {
  File(ContractBuilder().Work("Birinci").Fuel().Company("Yıldız Petrol").Add(store()), "2026/1");
  int64_t second = ContractBuilder().Work("Temizlik").Type("Hizmet Alımı").Company("Beta").Add(store());
  zs::WorkFile file = File(second, "2026/7");
  // Spaces around the slash and leading zeros are ignored, so this reaches 2026/7. The messages
  // then use the stored number, not the typed one.
  OpenByNoOutcome out = OpenFileByNo(store(), " 2026 / 007 ", 2026);
  ASSERT_TRUE(out.opened);
  EXPECT_EQ(out.opened->ID, file.ID);
  EXPECT_EQ(out.messages.Items(),
            (Expected{{K::Log, "Dosya çağrıldı: 2026/7 — Temizlik"}, {K::Status, "2026/7 dosyası açıldı: Temizlik"}}));
  // Contract and file are separate settings and must move together, or pages would work on one
  // file under another contract.
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(second));
  EXPECT_EQ(Setting("active_file_id"), std::to_string(file.ID));
  EXPECT_EQ(Events(file.ID).back(), "Dosya aktif yapıldı");
  // Digits alone are the current year's sequence.
  out = OpenFileByNo(store(), "1", 2026);
  ASSERT_TRUE(out.opened);
  EXPECT_EQ(out.opened->FileNo, "2026/1");
}

TEST_F(FilesLogic, AFileThatCannotBeMadeActiveLeavesTheEarlierWorkActive) {
  int64_t first = ContractBuilder().Work("Birinci").Fuel().Company("Yıldız Petrol").Add(store());
  zs::WorkFile before = File(first, "2026/1");
  // An earlier active work has to exist, otherwise there would be nothing to see preserved.
  ASSERT_TRUE(zs::SetActiveFile(store(), before.ID).ok());
  int64_t second = ContractBuilder().Work("İkinci").Fuel().Company("Yıldız Petrol").Add(store());
  File(second, "2026/2");
  // Insert and update are both refused so that the write fails whichever way it is done. The
  // contract key is left writable on purpose: a switch that stored the new contract and then
  // failed on the file would leave a mixed pair, which the last two checks would catch.
  RefuseInserts("app_settings", "NEW.key = 'active_file_id'");
  RefuseUpdates("app_settings", "NEW.key = 'active_file_id'");
  OpenByNoOutcome out = OpenFileByNo(store(), "2026/2", 2026);
  EXPECT_FALSE(out.opened);
  ASSERT_EQ(out.messages.Items().size(), 1u);
  EXPECT_EQ(out.messages.Items()[0].kind, K::Error);
  EXPECT_EQ(Setting("active_contract_id"), std::to_string(first));
  EXPECT_EQ(Setting("active_file_id"), std::to_string(before.ID));
}

// Nine files are made and the three oldest, 1 to 3, drop off. With no file at all the text is a
// dash.
TEST_F(FilesLogic, TheRecentNumbersAreTheSixNewest) {
  EXPECT_EQ(RecentFileNoText(store()), "-");
  for (int i = 1; i <= 9; ++i)
    File(ContractBuilder().Work("İş " + std::to_string(i)).Fuel().Company("Yıldız Petrol").Add(store()),
         "2026/" + std::to_string(i));
  EXPECT_EQ(RecentFileNoText(store()), "2026/9, 2026/8, 2026/7, 2026/6, 2026/5, 2026/4");
}

// ---- files page ----

TEST_F(FilesLogic, CellsDetailAndChoiceTexts) {
  zs::WorkFile f;
  f.FileNo = "2026/4";
  f.WorkName = "Yol";
  f.CompanyName = "Kuzey";
  f.Status = "Devam Ediyor";
  f.IsLocked = true;
  f.RevisionNo = 2;
  f.UpdatedAt = "2026-03-14T09:05:07";
  // An empty last action shows as a dash in its cell. The lock flag becomes "Evet" or "Hayır".
  EXPECT_EQ(FileCells(f), (std::array<std::string, 7>{"2026/4", "Yol", "Kuzey", "Devam Ediyor", "Evet", "2", "-"}));
  // The time loses its seconds and is turned round: 2026-03-14T09:05:07 becomes 14.03.2026 09:05.
  EXPECT_EQ(FileDetailText(f),
            "Dosya No: 2026/4   |   İş: Yol   |   Yüklenici: Kuzey   |   Durum: Devam Ediyor   |   "
            "Bulunulan Bölüm: -   |   Hakediş No: -   |   Son Güncelleme: 14.03.2026 09:05");
  f.IsLocked = false;
  f.LastAction = "Hakediş kaydedildi";
  f.LastSection = "hakedis";
  f.CurrentHakedisNo = "3";
  EXPECT_EQ(FileCells(f)[4], "Hayır");
  EXPECT_EQ(FileCells(f)[6], "Hakediş kaydedildi");
  EXPECT_NE(FileDetailText(f).find("Bulunulan Bölüm: hakedis   |   Hakediş No: 3"), std::string::npos);

  ContractBuilder c;
  c.Work("Yol").Company("Kuzey");
  // With no contract number the text is work and company. Once there is a number it takes the
  // first place and the company is left out, so two contracts can end up with equal texts.
  EXPECT_EQ(ContractChoiceText(c.Build()), "Yol — Kuzey");
  EXPECT_EQ(ContractChoiceText(c.Number("K-1").Build()), "K-1 — Yol");
}

TEST_F(FilesLogic, CreateOrUpdateNumbersTheChosenWork) {
  int64_t work = ContractBuilder().Work("Akaryakıt Alımı").Fuel().Company("Yıldız").Number("K-1").Add(store());
  int64_t other = ContractBuilder().Work("Temizlik").Type("Hizmet Alımı").Company("Beta").Number("K-2").Add(store());
  File(other, "2026/1");
  zs::WorkFile mine = File(work, "2026/2");
  // Moves the status away from its first value, so the update below is seen to set it back to
  // "Devam Ediyor".
  ASSERT_TRUE(zs::UpdateFileProgress(store(), mine.ID, "", "", "", "Onay Bekliyor").ok());
  auto contracts = ReadContractChoices(store());

  // With no work chosen nothing is saved, even though the number is valid. A false rebuild tells
  // the page to stay as it is.
  FilesAction out = CreateOrUpdateFromForm(store(), contracts, "", "2026/5", "x");
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Warning, "Önce bir iş / sözleşme seçin."}}));
  EXPECT_FALSE(out.rebuild);

  out = CreateOrUpdateFromForm(store(), contracts, "K-1 — Akaryakıt Alımı", "2026/1", "");
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Error, "2026/1 dosya numarası zaten kullanılıyor."}}));

  // The bare 7 is completed to 2026/7 and the name is trimmed. This contract already has a file,
  // so that row is renumbered and no second one is made.
  out = CreateOrUpdateFromForm(store(), contracts, "K-1 — Akaryakıt Alımı", "7", "  Ana depo  ");
  EXPECT_TRUE(out.rebuild);
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Log, "Dosya 2026/7 güncellendi."}}));
  EXPECT_EQ(Sql("SELECT file_no, file_name, status FROM work_files WHERE id = " + std::to_string(mine.ID)),
            (store::testing::RawRows{{"2026/7", "Ana depo", "Devam Ediyor"}}));

  int64_t fresh = ContractBuilder().Work("Yeni İş").Type("Hizmet Alımı").Company("Gama").Number("K-3").Add(store());
  // The choices are read again because K-3 was added after the first list was taken, and the text
  // is matched against the list passed in.
  out = CreateOrUpdateFromForm(store(), ReadContractChoices(store()), "K-3 — Yeni İş", "5", "");
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Log, "Dosya 2026/5 oluşturuldu."}}));
  // A blank name is stored as the name of the work.
  EXPECT_EQ(SqlOne("SELECT file_name FROM work_files WHERE contract_id = " + std::to_string(fresh)), "Yeni İş");

  ASSERT_TRUE(zs::LockFile(store(), mine.ID).ok());
  out = CreateOrUpdateFromForm(store(), ReadContractChoices(store()), "K-1 — Akaryakıt Alımı", "2026/8", "");
  EXPECT_EQ(out.messages.Items(),
            (Expected{{K::Error, "Onaylı/kilitli dosyanın üzerine kayıt yapılamaz. Önce revize açılmalıdır."}}));
  EXPECT_EQ(SqlOne("SELECT file_no FROM work_files WHERE id = " + std::to_string(mine.ID)), "2026/7");
}

// The companies differ, but a text with a contract number does not show the company, so the two
// choices cannot be told apart.
TEST_F(FilesLogic, TwoEqualChoiceTextsUseTheFirstContractOfTheList) {
  int64_t a = ContractBuilder().Work("Aynı").Type("Hizmet Alımı").Company("Alfa").Number("K-9").Add(store());
  int64_t b = ContractBuilder().Work("Aynı").Type("Hizmet Alımı").Company("Beta").Number("K-9").Add(store());
  auto contracts = ReadContractChoices(store());
  ASSERT_EQ(contracts.size(), 2u);
  ASSERT_EQ(ContractChoiceText(contracts[0]), ContractChoiceText(contracts[1]));
  FilesAction out = CreateOrUpdateFromForm(store(), contracts, "K-9 — Aynı", "2026/3", "");
  EXPECT_TRUE(out.rebuild);
  EXPECT_EQ(SqlOne("SELECT contract_id FROM work_files"), std::to_string(contracts[0].ID));
  // Which of the two comes first in the list is left open; only the use of the list's first entry
  // is fixed.
  EXPECT_TRUE(contracts[0].ID == a || contracts[0].ID == b);
}

TEST_F(FilesLogic, LockingTwiceLocksAgainAndReopeningRaisesTheRevision) {
  zs::WorkFile f = File(ContractBuilder().Work("İş").Fuel().Company("Yıldız Petrol").Add(store()), "2026/1");
  EXPECT_EQ(LockSelectedFile(store(), std::nullopt).messages.Items(),
            (Expected{{K::Warning, "Önce bir dosya seçin."}}));
  EXPECT_TRUE(LockSelectedFile(store(), f.ID).rebuild);
  At(14, 10, 0, 0);
  // A second lock is not skipped: it succeeds without a message and writes its own event, hence
  // two events below.
  FilesAction again = LockSelectedFile(store(), f.ID);
  EXPECT_TRUE(again.rebuild);
  EXPECT_TRUE(again.messages.Empty());
  EXPECT_EQ(Count("work_file_events WHERE action = 'Dosya kilitlendi'"), 2);
  EXPECT_EQ(Sql("SELECT is_locked, status FROM work_files"), (store::testing::RawRows{{"1", "Kilitli"}}));

  FilesAction reopened = ReopenFile(store(), f.ID);
  EXPECT_TRUE(reopened.rebuild);
  // An open file may be reopened too: another revision.
  EXPECT_TRUE(ReopenFile(store(), f.ID).rebuild);
  // Two reopenings give revision 2, although the second found the file already open.
  EXPECT_EQ(Sql("SELECT is_locked, status, revision_no FROM work_files"),
            (store::testing::RawRows{{"0", "Revize Açıldı", "2"}}));
  EXPECT_EQ(ReopenFile(store(), f.ID + 100).messages.Items(),
            (Expected{{K::Error, "Revize açılacak dosya bulunamadı."}}));
}

TEST_F(FilesLogic, AnUnreadableListIsLoggedAndEmpty) {
  File(ContractBuilder().Work("İş").Fuel().Company("Yıldız Petrol").Add(store()), "2026/1");
  // The list is readable at first, so the empty result further down comes from the renamed table
  // and not from an empty store.
  EXPECT_EQ(ReadFileIds(store(), "").ids.size(), 1u);
  Sql("ALTER TABLE work_files RENAME TO work_files_gone");
  FilesRead read = ReadFileIds(store(), "");
  EXPECT_TRUE(read.ids.empty());
  ASSERT_EQ(read.messages.Items().size(), 1u);
  EXPECT_EQ(read.messages.Items()[0].kind, K::Log);
  // Only the start is compared, since the rest is the database's own error text.
  EXPECT_EQ(read.messages.Items()[0].text.rfind("Dosyalar okunamadı: ", 0), 0u);
}

}  // namespace
}  // namespace zorvet::ui::testing
