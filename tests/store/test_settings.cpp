/*
 * Runs the settings calls against a fresh store for each test and checks both sides: what the
 * calls return, and what raw SQL finds in the tables. The fixture's clock is fixed, so every saved
 * row carries an exact time, and At() moves it before a save whose time is checked. The fuel tests
 * start from the two fuel rows that opening the store seeds. The last test needs no store, since
 * it parses the price texts of a bare struct.
 */
#include <gtest/gtest.h>

#include "store/settings.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"
#include "support/decimals.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::kNull;

namespace {

using zorvet::testing::Dec;

class SettingsTest : public zs::testing::StoreTest {};

}  // namespace

TEST_F(SettingsTest, AppSettingRoundTripsUntrimmedValueUnderTrimmedKey) {
  ASSERT_TRUE(zs::SaveAppSetting(store(), "  report_place ", " Ankara ").ok());
  EXPECT_EQ(SqlOne("SELECT value || '|' || updated_at FROM app_settings WHERE key='report_place'"),
            " Ankara |2026-03-14T09:05:07");
  EXPECT_EQ(zs::GetAppSetting(store(), "report_place", "x"), " Ankara ");
  EXPECT_EQ(zs::GetAppSetting(store(), " report_place", "x"), "x");  // reading does not trim

  // The second save comes a day later under the same key, so the one row must show both the new
  // value and the new time.
  At(15, 8, 0, 0);
  ASSERT_TRUE(zs::SaveAppSetting(store(), "report_place", "İzmir").ok());
  EXPECT_EQ(SqlOne("SELECT value || '|' || updated_at FROM app_settings WHERE key='report_place'"),
            "İzmir|2026-03-15T08:00:00");
}

TEST_F(SettingsTest, BlankKeyDoesNothingAndStoredEmptyOrNullTextAreTold) {
  // A key that trims to nothing is reported as success, yet no row is written.
  ASSERT_TRUE(zs::SaveAppSetting(store(), "   ", "v").ok());
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM app_settings"), "0");
  ASSERT_TRUE(zs::SaveAppSetting(store(), "deduction_note", "").ok());
  EXPECT_EQ(zs::GetAppSetting(store(), "deduction_note", "varsayılan"), "");
  // A stored NULL counts as absent and gives the fallback, whereas the stored empty text above is
  // returned as it is.
  Sql("INSERT INTO app_settings VALUES('ui_scale', NULL, 't')");
  EXPECT_EQ(zs::GetAppSetting(store(), "ui_scale", "1.0"), "1.0");
  EXPECT_EQ(zs::GetAppSetting(store(), "missing", "d"), "d");
}

TEST_F(SettingsTest, SaveFuelSettingTrimsTheNameAndWritesFiveDecimalTurkishText) {
  At(16, 10, 0, 0);
  // The sixth decimal is rounded, not cut: 48.123456 is stored as 48,12346.
  ASSERT_TRUE(zs::SaveFuelSetting(store(), "  Motorin ", Dec("1234.5"), Dec("48.123456")).ok());
  auto row = Sql("SELECT fuel_name, contract_price, a1_net, updated_at FROM fuel_settings WHERE fuel_key='motorin'");
  EXPECT_EQ(row[0], (std::vector<std::string>{"Motorin", "1.234,50000", "48,12346", "2026-03-16T10:00:00"}));
  auto read = zs::GetFuelSetting(store(), "Motorin");
  ASSERT_TRUE(read.ok() && *read);
  EXPECT_EQ((*read)->ContractPrice, "1.234,50000");
  EXPECT_EQ((*read)->ContractPriceDecimal(), Dec("1234.5"));
}

TEST_F(SettingsTest, SaveFuelSettingRefusesOtherNames) {
  // Only the full display name is accepted for saving. The key "motorin" is refused, and so is
  // "Kurşunsuz Benzin", although GetMatchingFuelSetting finds a row for it.
  for (const char* name : {"motorin", "Benzin", "Kurşunsuz Benzin", ""}) {
    SCOPED_TRACE(name);
    auto st = zs::SaveFuelSetting(store(), name, Dec("1"), Dec("1"));
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.error().Is(zc::ErrorKind::UserInput));
    EXPECT_EQ(st.error().Text(), "Yalnızca Kurşunsuz Benzin 95 Oktan ve Motorin için fiyat ayarı yapılabilir.");
  }
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM fuel_settings"), "2");
}

TEST_F(SettingsTest, ListFuelSettingsOnlyTheTwoSupportedKeysWithNullsAsEmpty) {
  // The third row stays in the table but must not reach the list.
  Sql("INSERT INTO fuel_settings VALUES('dizel / motorin', 'Dizel', '1', '1', 't');"
      "UPDATE fuel_settings SET a1_net=NULL WHERE fuel_key='motorin'");
  auto list = zs::ListFuelSettings(store());
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].FuelKey, "kursunsuz benzin 95 oktan");
  EXPECT_EQ((*list)[1].FuelKey, "motorin");
  EXPECT_EQ((*list)[1].A1Net, "");
  EXPECT_EQ((*list)[1].A1NetDecimal(), zc::Zero());
}

TEST_F(SettingsTest, MatchingFuelSettingFollowsProductAndFilterNames) {
  struct Case {
    const char* text;
    // A text naming both fuels matches neither, and having no match is still a successful result
    // holding no value.
    const char* key;  // nullptr: absent
  } cases[] = {{"Motorin", "motorin"},
               {"Kurşunsuz Benzin 95 Oktan", "kursunsuz benzin 95 oktan"},
               {"Kurşunsuz Benzin", "kursunsuz benzin 95 oktan"},
               {"Benzin & Motorin", nullptr},
               {"", nullptr},
               {"Gazyağı", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto s = zs::GetMatchingFuelSetting(store(), c.text);
    ASSERT_TRUE(s.ok());
    if (!c.key) {
      EXPECT_FALSE(s->has_value());
    } else {
      ASSERT_TRUE(s->has_value());
      EXPECT_EQ((*s)->FuelKey, c.key);
    }
  }
}

TEST(FuelSettingDecimals, EveryStoredFormReads) {
  struct Case {
    const char* text;
    // With a comma present the dot groups thousands, so "1.234,50000" is 1234.5; without one it is
    // the decimal point, so "48.00" is 48. Empty or unreadable text gives zero.
    const char* value;
  } cases[] = {{"48.00", "48"}, {"48,00000", "48"}, {"1.234,50000", "1234.5"}, {"", "0"}, {"abc", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    zs::FuelSetting f;
    f.ContractPrice = c.text;
    f.A1Net = c.text;
    EXPECT_EQ(f.ContractPriceDecimal().PlainText(), c.value);
    EXPECT_EQ(f.A1NetDecimal().PlainText(), c.value);
  }
}
