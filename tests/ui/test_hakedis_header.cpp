// The form's first texts, the proposed number and the statement header.
#include <gtest/gtest.h>

#include "store/hakedis_records.hpp"
#include "ui/hakedis_fixture.hpp"

namespace zorvet::ui::hakedis::testing {
namespace {

// Runs the path from stored data to a statement's header: settings and a contract go into the
// store, MakeContext ties the contract to an optional file, InitialForm derives the first texts,
// and BuildMeta turns form and period into header keys. Number proposals and the read-only state
// are checked on the same contexts. Store contents have to be in place before the step that reads
// them, because the tests look at the results straight afterwards. Today's date comes from clock_,
// which stands at 14.03.2026 in the expectations.
class HeaderTest : public FlowTest {};

TEST_F(HeaderTest, HeaderHoldsTheSixtySixKeysFromFormSettingsAndContract) {
  ASSERT_TRUE(store::SaveAppSetting(store(), "prepared_by", "Ayşe Kaya").ok());
  ASSERT_TRUE(store::SaveAppSetting(store(), "realization_title", "").ok());  // stored empty stays empty
  FuelSession();
  // The blanks on both sides have to be gone in the header, which expects "F-12".
  form[Field::InvoiceNo] = "  F-12  ";
  core::Meta meta = BuildMeta(store(), session->Context(), form, session->StatementPeriod(form), clock_);

  // The exact count catches an added or dropped key that none of the checks below names.
  EXPECT_EQ(meta.size(), 66u);
  EXPECT_EQ(meta.Get("file_no"), "2026/1");
  // Get hands out text, so the stored type needs its own check: both ids must stay 64-bit integers
  // in the header.
  EXPECT_TRUE(meta.at("file_id").Is<int64_t>());
  EXPECT_EQ(*meta.at("contract_id").As<int64_t>(), contract_id);
  EXPECT_EQ(meta.Get("hakedis_no"), "1");
  EXPECT_EQ(meta.Get("start_date"), "01.03.2026");
  EXPECT_EQ(meta.Get("end_date"), "31.03.2026");
  EXPECT_EQ(meta.Get("report_date"), "01.04.2026");
  EXPECT_EQ(meta.Get("invoice_no"), "F-12");
  // The rate is a fraction with a decimal point, while the deduction below is Turkish amount text
  // with a comma and two decimals.
  EXPECT_EQ(meta.Get("kdv_rate"), "0.2");
  EXPECT_EQ(meta.Get("fuel_filter"), "Tüm Yakıtlar");
  EXPECT_EQ(meta.Get("contractor_name"), "Deniz Akaryakıt Ltd.");
  EXPECT_EQ(meta.Get("sgk_deduction"), "0,00");
  EXPECT_EQ(meta.Get("income_tax_rate"), "0");  // the store's "0" for an unset rate
  EXPECT_EQ(meta.Get("contract_amount_vat_mode"), "KDV Hariç");

  struct Setting {
    const char* key;
    const char* want;
  };
  // Of these keys the test saves prepared_by and realization_title. The unsaved titles fall back
  // to default words, and the unsaved officer and place stay empty.
  for (const Setting& s : std::vector<Setting>{{"prepared_by", "Ayşe Kaya"},
                                               {"prepared_title", "Gerçekleştirme Görevlisi"},
                                               {"realization_officer", ""},
                                               {"realization_title", ""},
                                               {"spending_title", "Harcama Yetkilisi"},
                                               {"purchase_officer_title", "Satın Alma Personeli"},
                                               {"contractor_official_title", "Yüklenici"},
                                               {"report_place", ""}}) {
    SCOPED_TRACE(s.key);
    // Presence is asserted apart from the value, so a key expected to hold "" must still exist.
    ASSERT_TRUE(meta.count(s.key));
    EXPECT_EQ(meta.Get(s.key), s.want);
  }
}

TEST_F(HeaderTest, VATEntryAndRate) {
  struct Case {
    const char* stored;  // contract's VAT rate
    const char* shown;
  };
  // A stored fraction is shown as a percentage (0.18 becomes 18), an empty or zero rate becomes
  // 20, and a decimal point turns into a comma (8.5 becomes 8,5).
  for (const Case& c : std::vector<Case>{{"18", "18"}, {"0.18", "18"}, {"", "20"}, {"0", "20"}, {"8.5", "8,5"}}) {
    SCOPED_TRACE(c.stored);
    // All the contracts land in one store, so the rate is added to the number to keep them apart.
    store::Contract stored =
        DenizContract().Fuel().VATRate(c.stored).Number(std::string("K-") + c.stored).AddAndRead(store());
    StatementContext ctx = MakeContext(store(), stored, std::nullopt);
    EXPECT_EQ(InitialForm(store(), ctx, "1", TestHost().selection.Period(), clock_)[Field::VAT], c.shown);
  }
  struct Typed {
    const char* text;
    const char* fraction;
  };
  // The percent sign and blanks are dropped, the comma is the decimal mark, and the result is
  // divided by 100: 8,5 gives 0.085. Empty text, 150 and letters all fall back to 0.2.
  for (const Typed& t : std::vector<Typed>{{"%18", "0.18"},
                                           {"18 %", "0.18"},
                                           {"20,0", "0.2"},
                                           {"", "0.2"},
                                           {"150", "0.2"},
                                           {"abc", "0.2"},
                                           {"8,5", "0.085"}}) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(VATRate(t.text).PlainText(), t.fraction);
  }
}

TEST_F(HeaderTest, ReportDateIsTheDayAfterThePeriodOrToday) {
  WorkContract();
  StatementContext ctx = MakeContext(store(), contract, std::nullopt);
  struct Case {
    const char* end;
    const char* want;
  };
  // The end date is read day first or in ISO order, and the next day may cross a year: 31.12.2026
  // gives 01.01.2027. 31 February does not exist, so it counts like an empty end and gives today.
  for (const Case& c : std::vector<Case>{{"31.03.2026", "01.04.2026"},
                                         {"2026-12-31", "01.01.2027"},
                                         {"31.02.2026", "14.03.2026"},
                                         {"", "14.03.2026"}}) {
    SCOPED_TRACE(c.end);
    Form f = InitialForm(store(), ctx, "1", std::nullopt, clock_);
    // With the entry blank, BuildMeta has to work out the date from the period passed to it.
    f[Field::ReportDate] = "";
    EXPECT_EQ(BuildMeta(store(), ctx, f, {"01.03.2026", c.end}, clock_).Get("report_date"), c.want);
  }
}

TEST_F(HeaderTest, AdministrationFromContractBeforeSetting) {
  ASSERT_TRUE(store::SaveAppSetting(store(), "idare_name", "Genel İdare").ok());
  ASSERT_TRUE(store::SaveAppSetting(store(), "department_name", "Destek Birimi").ok());
  ASSERT_TRUE(store::SaveAppSetting(store(), "deduction_note", "Not").ok());
  store::Contract c = DenizContract().Fuel().AddAndRead(store());
  // The name is set on the copy in memory after reading and is not saved, so the expected text
  // shows that the form takes it from the context's contract. The department has no such value
  // here and comes from the setting.
  c.IdareName = "Belediye";
  StatementContext ctx = MakeContext(store(), c, std::nullopt);
  Form f = InitialForm(store(), ctx, "1", std::nullopt, clock_);
  EXPECT_EQ(f[Field::Idare], "Belediye");
  EXPECT_EQ(f[Field::Department], "Destek Birimi");
  EXPECT_EQ(f[Field::DeductionNote], "Not");
}

TEST_F(HeaderTest, PeriodFieldsFollowSharedEntriesElseTheCurrentMonth) {
  WorkContract();
  StatementContext ctx = MakeContext(store(), contract, std::nullopt);
  Form without = InitialForm(store(), ctx, "1", std::nullopt, clock_);
  EXPECT_EQ(without[Field::PeriodStart], "01.03.2026");
  EXPECT_EQ(without[Field::PeriodEnd], "31.03.2026");
  // The given period replaces the clock's month, and the report date follows it: the day after
  // 28.02.2026 is 01.03.2026.
  Form with = InitialForm(store(), ctx, "1", core::Period{{2026, 2, 1}, {2026, 2, 28}}, clock_);
  EXPECT_EQ(with[Field::PeriodStart], "01.02.2026");
  EXPECT_EQ(with[Field::PeriodEnd], "28.02.2026");
  EXPECT_EQ(with[Field::ReportDate], "01.03.2026");
}

TEST_F(HeaderTest, NumberFromRecordsWithoutFileAndFromTheFilesTransition) {
  FuelContract();
  core::Meta header;
  header.Set("start_date", "01.01.2026");
  header.Set("end_date", "31.01.2026");
  core::Row row;
  row.Set("liters", "10");
  row.Set("contract_price", "48");
  row.Set("contract_amount", "480");
  // Numbers 1 and 2 are now taken by records of this contract, so without a file the next one is
  // 3.
  for (const char* n : {"1", "2"}) {
    ASSERT_TRUE(store::CalculateAndSaveHakedisRecord(store(), contract_id, n, header, {row}, "Onaylandı", "").ok());
  }
  StatementContext no_file = MakeContext(store(), contract, std::nullopt);
  NumberProposal p = ProposeHakedisNo(store(), no_file);
  EXPECT_EQ(p.number, "3");
  EXPECT_FALSE(p.error);

  // A draft numbered 7 lies well past the 3 that the records alone would give, so the answer shows
  // which source was used.
  ASSERT_TRUE(store::SaveHakedisAutosaveDraft(store(), contract_id, "S-1", "7", {}, "Taslak", "x").ok());
  StatementContext with_file = MakeContext(store(), contract, MakeFile(contract_id));
  EXPECT_EQ(ProposeHakedisNo(store(), with_file).number, "7");  // the open draft is resumed
}

TEST_F(HeaderTest, FailedNumberQueryProposesNoNumberAndShowsTheError) {
  FuelContract();
  StatementContext no_file = MakeContext(store(), contract, std::nullopt);
  StatementContext with_file = MakeContext(store(), contract, MakeFile(contract_id));
  // Both contexts are built while the store is open; closing it afterwards makes the number query
  // itself fail, with and without a file.
  ASSERT_TRUE(store().Close().ok());
  for (const StatementContext* ctx : {&no_file, &with_file}) {
    SCOPED_TRACE(ctx->FileID());
    Opened opened = OpenNewStatement(TestHost(), ctx->contract, ctx->file);
    EXPECT_EQ(opened.form[Field::HakedisNo], "");
    Shown s = TestHost().Only();
    EXPECT_EQ(s.kind, "error");
    EXPECT_NE(s.text.find("Veritabanı bağlantısı kapalı"), std::string::npos) << s.text;
  }
}

TEST_F(HeaderTest, LockedFileMakesTheWindowReadOnly) {
  FuelContract();
  store::WorkFile f = MakeFile(contract_id);
  // Locking goes by id and leaves f as it was, so the read-only state below has to come from the
  // store. The same f opens for editing once a revision is open.
  ASSERT_TRUE(store::LockFile(store(), f.ID).ok());
  Session& s = Open(f);
  EXPECT_TRUE(s.ReadOnly());
  EXPECT_EQ(s.AutosaveText(), "Bu dosya kilitli. Hesaplama için önce revize açın.");
  ASSERT_TRUE(store::OpenRevision(store(), f.ID).ok());
  EXPECT_FALSE(Open(f).ReadOnly());
}

TEST_F(HeaderTest, FormSectionsHoldEveryEntryOnce) {
  for (bool fuel : {true, false}) {
    SCOPED_TRACE(fuel);
    std::vector<int> seen(kFieldCount, 0);
    for (const FormSection& s : FormSections(fuel)) {
      for (Field f : s.fields) ++seen[static_cast<int>(f)];
    }
    for (int i = 0; i < kFieldCount; ++i) {
      bool period = i == static_cast<int>(Field::PeriodStart) || i == static_cast<int>(Field::PeriodEnd);
      // The condition groups as (fuel && period) ? 0 : 1. In the fuel form the two period fields
      // must be absent from the sections; elsewhere a count of 0 means a lost field and 2 a
      // doubled one.
      EXPECT_EQ(seen[i], fuel && period ? 0 : 1) << SpecOf(static_cast<Field>(i)).label;
    }
  }
}

}  // namespace
}  // namespace zorvet::ui::hakedis::testing
