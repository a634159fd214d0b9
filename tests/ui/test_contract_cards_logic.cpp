// The last card of the contracts page: the fuel prices of the two official
// fuels and, for other works, the unit-price table of work items.
#include <gtest/gtest.h>

#include "ui/logic_fixture.hpp"
#include "ui/screens/contracts/fuel_logic.hpp"
#include "ui/screens/contracts/workitems_logic.hpp"

namespace zorvet::ui::testing {
namespace {

// The fuel price card and the work-item table are exercised without widgets: each test prepares
// rows in the store, calls a read or save function with texts as a user would type them, then
// compares the returned messages and the raw table rows. Fuel prices go to the general settings
// and, with an active work, to that contract's items as well, fuel by fuel. Work items belong to
// one contract and are replaced as a whole. The two saves therefore leave different things behind
// when they stop halfway, and the tests pin down both.
constexpr const char* kBenzin = "Kurşunsuz Benzin 95 Oktan";
constexpr const char* kMotorin = "Motorin";

class FuelCardTest : public LogicTest {
 protected:
  // The first value() unwraps the store's result and the second the optional contract, so the id
  // must be one that exists.
  store::Contract Contract(int64_t id) { return store::GetContract(store(), id).value().value(); }
  // Sorting by name puts petrol at index 0 and diesel at index 1; tests that read General()[1]
  // rely on this order.
  store::testing::RawRows General() {
    return Sql("SELECT fuel_name, contract_price, a1_net FROM fuel_settings ORDER BY fuel_name");
  }
  // Only the notes are turned from NULL into empty text. The product name is left raw, so a row
  // that never had one can be told from a row with an empty one.
  store::testing::RawRows Items() {
    return Sql(
        "SELECT contract_id, fuel_name, unit, contract_price, a1_net, epdk_product_name, row_no, is_active, "
        "COALESCE(notes, '') FROM contract_fuel_items ORDER BY row_no");
  }
};

TEST_F(FuelCardTest, WithoutAnActiveWorkTheCardShowsAndSavesTheGeneralSettingsOnly) {
  Run("UPDATE fuel_settings SET contract_price = '47,10000', a1_net = '45,00000' WHERE fuel_name = 'Motorin'");
  FuelCardStart start = ReadFuelCard(store(), std::nullopt);
  EXPECT_EQ(start.entries.at(kMotorin), (FuelPriceTexts{"47,10000", "45,00000"}));
  EXPECT_EQ(start.active_note, "Aktif iş seçilmediği için değerler genel ayara yazılır.");
  EXPECT_TRUE(start.messages.Empty());

  // Covers what the parser must accept: blanks around a number, a point as thousands mark and a
  // decimal comma. "1.234,5" is stored as "1.234,50000" with five decimals but shown as
  // "1.234,50"; the messages keep at least two decimals, and "49,905" keeps its third.
  FuelPriceEntries typed = {{kBenzin, {" 49,9 ", "1.234,5"}}, {kMotorin, {"49,905", "48,05"}}};
  Feedbacks out = SaveFuelSettings(store(), 0, typed);
  EXPECT_EQ(out.Items(),
            (Expected{{K::Log,
                       "Yakıt fiyat ayarları güncellendi — Kurşunsuz Benzin 95 Oktan: B=49,90  A1=1.234,50 | "
                       "Motorin: B=49,905  A1=48,05"},
                      {K::Info,
                       "Fiyat ayarları kaydedildi:\n\nKurşunsuz Benzin 95 Oktan: B=49,90  A1=1.234,50\nMotorin: "
                       "B=49,905  A1=48,05"}}));
  EXPECT_EQ(General(),
            (store::testing::RawRows{{kBenzin, "49,90000", "1.234,50000"}, {kMotorin, "49,90500", "48,05000"}}));
  // Contract id 0 stands for no active work, so no contract row may appear.
  EXPECT_EQ(Count("contract_fuel_items"), 0);
}

TEST_F(FuelCardTest, AnActiveWorksOwnPricesShowWhenTheItemHoldsBoth) {
  int64_t c = AddContract("Akaryakıt Alımı", "Akaryakıt Mal Alımı", AddCompany("Alfa"), "2026/1");
  // The rows go in by plain SQL so that petrol can lack its A1, a half-filled state that
  // SaveFuelSettings refuses to write.
  Run("INSERT INTO contract_fuel_items (contract_id, fuel_name, contract_price, a1_net, is_active, row_no, "
      "created_at, updated_at) VALUES (?, 'Motorin', '50,10000', '47,20000', 1, 2, 'x', 'x'), "
      "(?, 'Kurşunsuz Benzin 95 Oktan', '51,00000', '', 1, 1, 'x', 'x')",
      c, c);
  FuelCardStart start = ReadFuelCard(store(), Contract(c));
  EXPECT_EQ(start.entries.at(kMotorin), (FuelPriceTexts{"50,10000", "47,20000"}));
  // The contract's petrol item lacks A1: the general values show for that fuel.
  EXPECT_EQ(start.entries.at(kBenzin), (FuelPriceTexts{"48,00000", "46,15000"}));
  EXPECT_EQ(start.active_note, "Aktif iş: Akaryakıt Alımı (2026/1) — değerler hem bu işe hem genel ayara yazılır.");

  // Both petrol texts are blank, so that fuel is passed over and its stored row stays untouched,
  // missing A1 included. Diesel updates its existing row and gains a product name.
  Feedbacks out = SaveFuelSettings(store(), c, {{kBenzin, {"", ""}}, {kMotorin, {"49,9", "48,05"}}});
  EXPECT_FALSE(out.HasProblem());
  // Petrol, skipped, still counts as row 1.
  EXPECT_EQ(Items(), (store::testing::RawRows{
                         {std::to_string(c), kBenzin, "Litre", "51,00000", "", store::testing::kNull, "1", "1", ""},
                         {std::to_string(c), kMotorin, "Litre", "49,90000", "48,05000", kMotorin, "2", "1", ""}}));
  // With an active work the same diesel prices also reach the general settings, as the note on the
  // card says.
  EXPECT_EQ(General()[1], (std::vector<std::string>{kMotorin, "49,90000", "48,05000"}));
}

// A fuel with just one of its two prices is an error, not a skip, and so is a price of zero or
// below. These checks run when the loop reaches the fuel, so petrol has been written by the time
// diesel is refused. The messages for a missing price end after the colon because there is no
// typed text to quote.
TEST_F(FuelCardTest, EachRefusalStopsTheSaveAfterTheFuelsAlreadySaved) {
  int64_t c = AddContract("Akaryakıt", "Akaryakıt Mal Alımı", AddCompany("Alfa"), "");
  struct Case {
    const char* name;
    FuelPriceTexts motorin;
    std::string error;
  } cases[] = {
      {"only B", {"49,9", " "}, "Motorin A1 değeri okunamadı: "},
      {"only A1", {"", "48,05"}, "Motorin sözleşme fiyatı (B) okunamadı: "},
      {"zero B", {"0", "48,05"}, "Motorin için B ve A1 sıfırdan büyük olmalıdır."},
      {"negative A1", {"49,9", "-1"}, "Motorin için B ve A1 sıfırdan büyük olmalıdır."},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case starts from no contract items and from prices of 1,00000, a value no case types,
    // so a row written by an earlier case cannot pass for a new one.
    Run("DELETE FROM contract_fuel_items");
    Run("UPDATE fuel_settings SET contract_price = '1,00000', a1_net = '1,00000'");
    Feedbacks out = SaveFuelSettings(store(), c, {{kBenzin, {"48", "46,15"}}, {kMotorin, tc.motorin}});
    EXPECT_EQ(out.Items(), (Expected{{K::Error, tc.error}}));
    // Petrol, above the failing fuel, is already stored; nothing of diesel is.
    EXPECT_EQ(General(),
              (store::testing::RawRows{{kBenzin, "48,00000", "46,15000"}, {kMotorin, "1,00000", "1,00000"}}));
    EXPECT_EQ(Count("contract_fuel_items WHERE fuel_name = 'Motorin'"), 0);
    EXPECT_EQ(Count("contract_fuel_items WHERE fuel_name = 'Kurşunsuz Benzin 95 Oktan'"), 1);
  }
}

// A price that does not read the Turkish way is refused before any fuel is
// saved, and names its entry; "49,90" is stored and shown as before.
TEST_F(FuelCardTest, APriceTypedAnotherWayIsRefusedBeforeAnythingIsSaved) {
  int64_t c = AddContract("Akaryakıt", "Akaryakıt Mal Alımı", AddCompany("Alfa"), "");
  const std::string how = " Tutarları Türkçe yazın: 12.500 ya da 12.500,75.";
  struct Case {
    const char* name;
    FuelPriceTexts motorin;
    // Tells which of the fuel's two entries the refusal must point to: true for A1, false for B.
    bool a1;
    std::string error;
  } cases[] = {
      {"point as decimal mark", {"49.90", "48,05"}, false, "Motorin sözleşme fiyatı (B) okunamadı: \"49.90\"." + how},
      {"unreadable B", {"49,9x", "48,05"}, false, "Motorin sözleşme fiyatı (B) okunamadı: \"49,9x\"." + how},
      {"space in A1", {"49,9", "48 05"}, true, "Motorin A1 değeri okunamadı: \"48 05\"." + how},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Run("DELETE FROM contract_fuel_items");
    Run("UPDATE fuel_settings SET contract_price = '1,00000', a1_net = '1,00000'");
    // Declared inside the loop so that a value left by one case cannot satisfy the next.
    std::optional<RefusedFuelEntry> refused;
    Feedbacks out = SaveFuelSettings(store(), c, {{kBenzin, {"48", "46,15"}}, {kMotorin, tc.motorin}}, &refused);
    EXPECT_EQ(out.Items(), (Expected{{K::Error, tc.error}}));
    // Petrol is valid and comes first, yet it keeps 1,00000: the texts of all fuels are read
    // before the first write. This is the difference from the missing and non-positive prices,
    // which are found only during the save.
    EXPECT_EQ(General(), (store::testing::RawRows{{kBenzin, "1,00000", "1,00000"}, {kMotorin, "1,00000", "1,00000"}}));
    EXPECT_EQ(Count("contract_fuel_items"), 0);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->fuel, kMotorin);
    EXPECT_EQ(refused->a1, tc.a1);
  }
  std::optional<RefusedFuelEntry> refused;
  Feedbacks out = SaveFuelSettings(store(), c, {{kBenzin, {"", ""}}, {kMotorin, {"49,90", "48,05"}}}, &refused);
  EXPECT_FALSE(out.HasProblem());
  // A save that succeeds leaves the refused entry unset, so its presence alone marks a refusal.
  EXPECT_FALSE(refused.has_value());
  EXPECT_EQ(General()[1], (std::vector<std::string>{kMotorin, "49,90000", "48,05000"}));
  // Reading the card again gives the five-decimal form, not the "49,90" that was typed.
  EXPECT_EQ(ReadFuelCard(store(), Contract(c)).entries.at(kMotorin), (FuelPriceTexts{"49,90000", "48,05000"}));
}

TEST_F(FuelCardTest, AStoreFailureOnTheSecondFuelShowsTheStoresErrorAndNoSummary) {
  int64_t c = AddContract("Akaryakıt", "Akaryakıt Mal Alımı", AddCompany("Alfa"), "");
  // Inserts of contract items are blocked for diesel alone, so petrol goes through and the failure
  // falls in the middle of the save.
  RefuseInserts("contract_fuel_items", "NEW.fuel_name = 'Motorin'");
  Feedbacks out = SaveFuelSettings(store(), c, {{kBenzin, {"48", "46,15"}}, {kMotorin, {"49,9", "48,05"}}});
  // The single message is the error: neither the log line nor the summary may claim success for
  // the petrol that was saved.
  ASSERT_EQ(out.Items().size(), 1u);
  EXPECT_EQ(out.Items()[0].kind, K::Error);
  EXPECT_NE(out.Items()[0].text.find("engel"), std::string::npos) << out.Items()[0].text;
  // The petrol item survives, since the fuels do not share one transaction.
  EXPECT_EQ(Count("contract_fuel_items"), 1);
  // The general setting of diesel was written before its contract item failed.
  EXPECT_EQ(General()[1], (std::vector<std::string>{kMotorin, "49,90000", "48,05000"}));
}

TEST_F(FuelCardTest, NothingFilledSavesNothing) {
  auto before = General();
  // Blanks count as empty, so both fuels are skipped. With nothing left to save the user gets an
  // information message, not an error.
  Feedbacks out = SaveFuelSettings(store(), 0, {{kBenzin, {" ", ""}}, {kMotorin, {"", ""}}});
  EXPECT_EQ(out.Items(),
            (Expected{{K::Info, "Kaydedilecek fiyat girilmedi. En az bir yakıt için B ve A1 değerlerini doldurun."}}));
  EXPECT_EQ(General(), before);
}

TEST_F(FuelCardTest, SectionTitlesUseTheTurkishUpperCaseAndDefaultsAreTheOfficialExamples) {
  EXPECT_EQ(FuelSectionTitle(kBenzin), "KURŞUNSUZ BENZİN 95 OKTAN");
  EXPECT_EQ(FuelSectionTitle(kMotorin), "MOTORİN");
  EXPECT_EQ(FuelSectionTitle("ılık içki"), "ILIK İÇKİ");
  // The petrol pair is also what the card falls back to in the test of a contract's own prices,
  // where nothing has changed the general settings.
  EXPECT_EQ(DefaultFuelPrices(),
            (FuelPriceEntries{{kBenzin, {"48,00000", "46,15000"}}, {kMotorin, {"49,90000", "48,05000"}}}));
}

class WorkItemsCardTest : public LogicTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the contract is added to the store it prepares.
    LogicTest::SetUp();
    contract_ = AddContract("Yol Bakımı", "Yapım İşi", AddCompany("Alfa"), "");
  }
  // Reads the contract afresh on each call, so every save gets its current stored state.
  store::Contract Active() { return store::GetContract(store(), contract_).value().value(); }
  // A missing poz_no is read as empty text, so the expected rows need no NULL marker. Quantities
  // and prices are compared as the texts they are stored as.
  store::testing::RawRows Stored() {
    return Sql(
        "SELECT row_no, COALESCE(poz_no, ''), item_name, unit, contract_quantity, unit_price, is_active "
        "FROM contract_work_items ORDER BY row_no");
  }
  int64_t contract_ = 0;
};

TEST_F(WorkItemsCardTest, ACardStartsWithTheStoredItemsThenThreeEmptyRows) {
  WorkItemsStart none = ReadWorkItems(store(), std::nullopt);
  // With no active work there is nothing to load, and only the three empty rows remain.
  EXPECT_EQ(none.rows, std::vector<WorkItemRowTexts>(3));
  EXPECT_EQ(none.active_note, "Aktif iş seçilmediği için cetvel kaydedilemez. Önce iş / sözleşme seçin.");

  ASSERT_TRUE(
      store::ReplaceContractWorkItems(store(), contract_, {{0, 0, "Y.1", "Kazı", "m³", "845,75", "1.250,00"}}).ok());
  WorkItemsStart start = ReadWorkItems(store(), Active());
  ASSERT_EQ(start.rows.size(), 4u);
  // The order of the last two fields differs: the store's item takes the unit price before the
  // quantity, a card row the quantity before the unit price. 845,75 is the price and 1.250,00 the
  // quantity in both.
  EXPECT_EQ(start.rows[0], (WorkItemRowTexts{"Y.1", "Kazı", "m³", "1.250,00", "845,75"}));
  // The contract was added without a number, so the note shows a dash in the brackets.
  EXPECT_EQ(start.active_note, "Aktif iş: Yol Bakımı (-) — hakediş satırları bu cetvelden üretilir.");
  EXPECT_EQ(WorkItemSectionTitle(4), "4. İŞ KALEMİ");
}

TEST_F(WorkItemsCardTest, SaveSkipsBlankNamesRenumbersAndStoresTextsAsTyped) {
  // The middle row has a quantity and a price but only blanks for a name, so it is dropped and
  // "Dolgu" moves up from third place to row number 2. Its empty unit becomes "Adet". Numbers lose
  // their outer blanks but are not reformatted: "20,5" stays "20,5", unlike the fuel prices, which
  // are padded to five decimals.
  std::vector<WorkItemRowTexts> rows = {
      {" Y.16.050/03 ", " Kazı ", " m³ ", " 1.250,00 ", " 845,75 "},
      {"Y.2", "   ", "kg", "5", "6"},
      {"", "Dolgu", "", "10", "20,5"},
  };
  WorkItemsSave out = SaveWorkItems(store(), Active(), rows);
  EXPECT_EQ(out.messages.Items(), (Expected{{K::Log, "İş kalemi cetveli kaydedildi: 2 kalem (Yol Bakımı)"},
                                            {K::Status, "2 iş kalemi kaydedildi."}}));
  EXPECT_TRUE(out.rebuild);
  EXPECT_EQ(Stored(), (store::testing::RawRows{{"1", "Y.16.050/03", "Kazı", "m³", "1.250,00", "845,75", "1"},
                                               {"2", "", "Dolgu", "Adet", "10", "20,5", "1"}}));

  // All names cleared: the table becomes empty.
  WorkItemsSave cleared = SaveWorkItems(store(), Active(), {{"", "", "", "", ""}});
  EXPECT_EQ(cleared.messages.Items()[1], (Feedback{K::Status, "0 iş kalemi kaydedildi."}));
  EXPECT_EQ(Count("contract_work_items"), 0);
}

TEST_F(WorkItemsCardTest, AQuantityOrPriceTypedAnotherWayIsRefusedBeforeAnythingIsWritten) {
  // The old row is there to show that a refusal comes before the replacement has deleted anything.
  ASSERT_TRUE(store::ReplaceContractWorkItems(store(), contract_, {{0, 0, "", "Eski", "", "", ""}}).ok());
  const auto before = Stored();
  const std::string how = " Tutarları Türkçe yazın: 12.500 ya da 12.500,75.";
  struct Case {
    WorkItemRowTexts second;
    bool unit_price;
    std::string error;
  } cases[] = {
      {{"", "Dolgu", "", "1.5", "20,5"}, false, "2. satırın miktarı okunamadı: \"1.5\"." + how},
      {{"", "Dolgu", "", "10", "845.75"}, true, "2. satırın birim fiyatı okunamadı: \"845.75\"." + how},
      {{"", "Dolgu", "", "10", "-5"}, true, "2. satırın birim fiyatı okunamadı: \"-5\"." + how},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.error);
    WorkItemsSave out = SaveWorkItems(store(), Active(), {{"", "Kazı", "m³", "1.250", "845,75"}, tc.second});
    EXPECT_EQ(out.messages.Items(), (Expected{{K::Error, tc.error}}));
    EXPECT_FALSE(out.rebuild);
    ASSERT_TRUE(out.refused.has_value());
    // The refused row counts from 0, whereas the message counts from 1: index 1 is the "2. satır"
    // of the text.
    EXPECT_EQ(out.refused->row, 1u);
    EXPECT_EQ(out.refused->unit_price, tc.unit_price);
    EXPECT_EQ(Stored(), before);
  }
  // A row without a name is no item: what it holds is not read.
  EXPECT_TRUE(SaveWorkItems(store(), Active(), {{"", "Kazı", "", "1.250", "845,75"}, {"", "", "", "x", "y"}}).rebuild);
}

// Names are compared after trimming and with Turkish letter pairs: "Kazı" matches "KAZI" through ı
// and I, "İnce" matches "ince" through İ and i. The message quotes the later of the two names,
// trimmed but in the case it was typed in.
TEST_F(WorkItemsCardTest, ANameRepeatedTheTurkishWayIsRefusedBeforeAnythingIsWritten) {
  ASSERT_TRUE(store::ReplaceContractWorkItems(store(), contract_, {{0, 0, "", "Eski", "", "", ""}}).ok());
  struct Case {
    std::string first, second, error;
  } cases[] = {
      {"Kazı", "KAZI", "KAZI iş kalemi cetvelde birden fazla kez var. Adlar benzersiz olmalıdır."},
      {"İnce Sıva", "ince sıva", "ince sıva iş kalemi cetvelde birden fazla kez var. Adlar benzersiz olmalıdır."},
      {"Dolgu", " Dolgu ", "Dolgu iş kalemi cetvelde birden fazla kez var. Adlar benzersiz olmalıdır."},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.second);
    WorkItemsSave out = SaveWorkItems(store(), Active(), {{"", tc.first, "", "", ""}, {"", tc.second, "", "", ""}});
    EXPECT_EQ(out.messages.Items(), (Expected{{K::Error, tc.error}}));
    EXPECT_FALSE(out.rebuild);
    // The first name was valid on its own, yet it is not stored either: the whole list is checked
    // before the table is touched.
    EXPECT_EQ(Sql("SELECT item_name FROM contract_work_items"), (store::testing::RawRows{{"Eski"}}));
  }
  // "KAZI" and "Kazi" differ in Turkish (I is dotless): both are kept.
  EXPECT_TRUE(SaveWorkItems(store(), Active(), {{"", "KAZI", "", "", ""}, {"", "Kazi", "", "", ""}}).rebuild);
  EXPECT_EQ(Count("contract_work_items"), 2);
}

TEST_F(WorkItemsCardTest, WithoutAnActiveWorkOrWhenTheStoreFailsTheOldTableStays) {
  ASSERT_TRUE(store::ReplaceContractWorkItems(store(), contract_, {{0, 0, "", "Eski", "", "", ""}}).ok());
  // A missing contract gives a request to choose one, not an error. The row check at the end of
  // the test covers this save as well as the failing one.
  WorkItemsSave none = SaveWorkItems(store(), std::nullopt, {{"", "Yeni", "", "", ""}});
  EXPECT_EQ(none.messages.Items(),
            (Expected{{K::Info, "İş kalemlerini kaydetmek için önce bir iş / sözleşme seçin."}}));

  // The second item fails: the replacement is one transaction, so the old table is kept whole.
  RefuseInserts("contract_work_items", "NEW.item_name = 'İkinci'");
  WorkItemsSave failed = SaveWorkItems(store(), Active(), {{"", "Birinci", "", "", ""}, {"", "İkinci", "", "", ""}});
  // Only the error is reported; the log and status lines of a normal save must not appear.
  ASSERT_EQ(failed.messages.Items().size(), 1u);
  EXPECT_EQ(failed.messages.Items()[0].kind, K::Error);
  EXPECT_FALSE(failed.rebuild);
  EXPECT_EQ(Sql("SELECT item_name FROM contract_work_items"), (store::testing::RawRows{{"Eski"}}));
}

}  // namespace
}  // namespace zorvet::ui::testing
