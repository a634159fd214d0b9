// The settings page's thirteen signature and report settings.
#include <gtest/gtest.h>

#include "ui/logic_fixture.hpp"
#include "ui/screens/settings/settings_logic.hpp"

namespace zorvet::ui::testing {
namespace {

using SettingsLogicTest = LogicTest;

// Runs ReadSettings and SaveSettings directly against a test store, with no page shown. Reading
// fills a key with no row from its default. Saving trims the values, writes them one key at a
// time, and returns the log line and message to show. The tests check the stored rows as well as
// the returned feedback, because a refused key ends the save with earlier keys already written.
TEST_F(SettingsLogicTest, AFreshStoreShowsTheTitleDefaultsAndSavesAllThirteenKeys) {
  SettingValues shown = ReadSettings(store());
  SettingValues want = {
      {"prepared_by", ""},         {"prepared_title", "Gerçekleştirme Görevlisi"},
      {"realization_officer", ""}, {"realization_title", "Destek Hizmetleri Müdürü"},
      {"spending_officer", ""},    {"spending_title", "Harcama Yetkilisi"},
      {"purchase_officer", ""},    {"purchase_officer_title", "Satın Alma Personeli"},
      {"contractor_official", ""}, {"contractor_official_title", "Yüklenici"},
      {"idare_name", ""},          {"department_name", ""},
      {"report_place", ""},
  };
  EXPECT_EQ(shown, want);

  shown["prepared_by"] = "  Ayşe Yılmaz  ";
  Feedbacks out = SaveSettings(store(), shown);
  EXPECT_EQ(out.Items(), (Expected{{K::Log, "İmza ve rapor ayarları kaydedildi."}, {K::Info, "Ayarlar kaydedildi."}}));
  want["prepared_by"] = "Ayşe Yılmaz";
  // Rows whose key begins with "active_" are left out. Any other extra row, or a missing row for
  // an empty value, makes the map comparison below fail.
  store::testing::RawRows stored =
      Sql("SELECT key, value FROM app_settings WHERE key NOT LIKE 'active_%' ORDER BY key");
  SettingValues stored_map;
  for (const auto& row : stored) stored_map[row[0]] = row[1];
  EXPECT_EQ(stored_map, want);
}

TEST_F(SettingsLogicTest, AStoredEmptyValueShowsEmptyNotItsDefault) {
  // A row holding "" counts as a choice, while prepared_title has no row and so still shows its
  // default.
  ASSERT_TRUE(store::SaveAppSetting(store(), "spending_title", "").ok());
  ASSERT_TRUE(store::SaveAppSetting(store(), "report_place", "Ankara").ok());
  SettingValues shown = ReadSettings(store());
  EXPECT_EQ(shown.at("spending_title"), "");
  EXPECT_EQ(shown.at("report_place"), "Ankara");
  EXPECT_EQ(shown.at("prepared_title"), "Gerçekleştirme Görevlisi");
}

TEST_F(SettingsLogicTest, TheFirstFailingKeyStopsTheSaveAndKeepsTheRestAsTheyWere) {
  ASSERT_TRUE(store::SaveAppSetting(store(), "idare_name", "Eski İdare").ok());
  RefuseInserts("app_settings", "NEW.key = 'spending_officer'");
  SettingValues typed = ReadSettings(store());
  for (auto& [key, value] : typed) value = "yeni " + key;
  Feedbacks out = SaveSettings(store(), typed);
  ASSERT_EQ(out.Items().size(), 1u);
  EXPECT_EQ(out.Items()[0].kind, K::Error);
  EXPECT_NE(out.Items()[0].text.find("engel"), std::string::npos);
  // The save keeps an order of its own, not an alphabetical one: idare_name sorts before
  // spending_officer yet is written after it, so it keeps its old value.
  EXPECT_EQ(Setting("realization_title"), "yeni realization_title");  // before the failure
  EXPECT_EQ(Setting("spending_officer"), store::testing::kNull);
  EXPECT_EQ(Setting("idare_name"), "Eski İdare");  // after it
}

}  // namespace
}  // namespace zorvet::ui::testing
