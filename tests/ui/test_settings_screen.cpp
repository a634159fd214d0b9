// The page "Ayarlar": the thirteen entries, their save and the data folders.
#include <gtest/gtest.h>

#include <QLabel>

#include "config/paths.hpp"
#include "core/paths.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/settings/settings_screen.hpp"

namespace zorvet::ui::testing {
namespace {

// Drives the settings page as a user would: the shell opens it, entries are typed into and buttons
// clicked by their captions, and the results are read from messages, the log, the store and the
// recorded desktop calls. Tests that use the page pointer more than once get it from Open() first.
class SettingsScreenTest : public ScreenTest {
 protected:
  SettingsScreen* Open() {
    Shell().Context().Open(Destination::Settings);
    SettingsScreen* page = Shown<SettingsScreen>();
    // An ASSERT macro cannot be used in a function that returns a value, so a missing page is only
    // recorded here and the caller must stop on null itself.
    EXPECT_NE(page, nullptr);
    return page;
  }
};

TEST_F(SettingsScreenTest, DefaultsShowOnAFreshStoreAndTheSaveStoresEveryKeyTrimmed) {
  SettingsScreen* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Shell().Frame()->Breadcrumb()->text().toStdString(), "Ayarlar");
  EXPECT_EQ(EntryText(page, "realization_title"), "Destek Hizmetleri Müdürü");
  EXPECT_EQ(EntryText(page, "prepared_by"), "");
  Type(page, "report_place", "  Ankara  ");
  Click(page, "Ayarları Kaydet");
  EXPECT_EQ(Said(Kind::Information), std::vector<std::string>{"Ayarlar kaydedildi."});
  // The exact time in the text holds only while the fixture's clock is fixed.
  EXPECT_EQ(Shell().LogLines().back(), "09:05:07  İmza ve rapor ayarları kaydedildi.");
  // Naming the keys keeps other rows out of the count, and entries left empty must have a row too
  // to reach 13.
  EXPECT_EQ(Count("app_settings WHERE key IN ('prepared_by', 'prepared_title', 'realization_officer', "
                  "'realization_title', 'spending_officer', 'spending_title', 'purchase_officer', "
                  "'purchase_officer_title', 'contractor_official', 'contractor_official_title', 'idare_name', "
                  "'department_name', 'report_place')"),
            13);
  EXPECT_EQ(Setting("report_place"), "Ankara");
  EXPECT_EQ(Setting("prepared_by"), "");
  EXPECT_EQ(Setting("contractor_official_title"), "Yüklenici");

  // Shown again, a stored empty title stays empty.
  Type(page, "spending_title", "");
  Click(page, "Ayarları Kaydet");
  EXPECT_EQ(EntryText(Open(), "spending_title"), "");
}

TEST_F(SettingsScreenTest, TheDataCardNamesTheFoldersAndOpensTheUserDataRoot) {
  SettingsScreen* page = Open();
  auto* db = Find<QLabel>(page, "locationDatabase");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->text().toStdString(), core::ShownPath(f_.Folders().DBPath));
  // The backups label shows the user data root itself, the same folder the button below opens.
  EXPECT_EQ(Find<QLabel>(page, "locationBackups")->text().toStdString(), core::ShownPath(f_.Folders().UserDataRoot));
  Click(page, "Veri Klasörünü Aç");
  ASSERT_EQ(f_.Desktop().opened.size(), 1u);
  // The desktop receives the folder's real path, whereas the labels show the text made by
  // ShownPath.
  EXPECT_EQ(f_.Desktop().opened[0], f_.Folders().UserDataRoot);
  EXPECT_TRUE(Said(Kind::Error).empty());
}

}  // namespace
}  // namespace zorvet::ui::testing
