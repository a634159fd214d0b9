/*
 * Reads and writes two small tables: free text settings by key, and the prices of the two
 * supported fuels. Values go in through upserts, so a key keeps a single row. Fuel rows are found
 * by FuelKey of the name, and prices are stored as Turkish text that becomes a decimal only when
 * asked for. Seeding fills in what is missing around prices already saved.
 */
#include "store/settings.hpp"

#include <array>

#include "core/model.hpp"
#include "core/text.hpp"
#include "core/value.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

// The prices here are the last resort; `fallback_keys` are tried in order when the fuel has no row
// under its own key.
struct FuelSeed {
  std::string_view name;
  std::string_view contract_price;
  std::string_view a1_net;
  std::vector<std::string_view> fallback_keys;
};

const std::array<FuelSeed, 2>& Seeds() {
  static const std::array<FuelSeed, 2> seeds = {{
      {core::kBenzin95,
       "48,00000",
       "46,15000",
       {"kursunsuz benzin 95 oktan", "kursunsuz benzin 95 oktanli", "k. benzin 95 oktanli", "benzin 95"}},
      {core::kMotorin, "49,90000", "48,05000", {"motorin", "dizel / motorin"}},
  }};
  return seeds;
}

// Reads by position, so it depends on the column order of kSelectFuel; change the two together.
FuelSetting ScanFuelSetting(const SqlRow& r) {
  return FuelSetting{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4)};
}

constexpr std::string_view kSelectFuel =
    "SELECT fuel_key, fuel_name, contract_price, a1_net, updated_at FROM fuel_settings";

// Replaces the seed's prices by the row's present, non-empty ones.
void TakePresentPrices(const SqlRow& row, std::string& price, std::string& a1) {
  if (!row.IsNull(0) && !row.Text(0).empty()) price = row.Text(0);
  if (!row.IsNull(1) && !row.Text(1).empty()) a1 = row.Text(1);
}

// Settles each price separately, then writes the result back. An own row with an empty
// contract_price and an a1_net of "47,10000" ends for the first seed as "48,00000" and "47,10000".
Status SeedOne(Db& db, const FuelSeed& seed, const std::string& now) {
  std::string price(seed.contract_price), a1(seed.a1_net);
  constexpr std::string_view kPrices = "SELECT contract_price, a1_net FROM fuel_settings WHERE fuel_key=?";
  std::string key = FuelKey(seed.name);
  auto own = QueryRow(db, kPrices, key);
  if (!own) return own.error();
  if (*own) {
    // An own row rules out the older keys, even if its prices are empty: the gaps are then filled
    // from the seed.
    TakePresentPrices(**own, price, a1);
  } else {
    for (std::string_view fallback : seed.fallback_keys) {
      auto row = QueryRow(db, kPrices, fallback);
      if (!row || !*row) continue;
      TakePresentPrices(**row, price, a1);
      // The first older key that has a row decides; its empty prices fall to the seed, not to the
      // next key.
      break;
    }
  }
  // On conflict updated_at is left out on purpose of the update list, so seeding at an opening
  // does not make a saved price look newly changed.
  auto r = Exec(db,
                "INSERT INTO fuel_settings(fuel_key, fuel_name, contract_price, a1_net, updated_at) "
                "VALUES(?,?,?,?,?) ON CONFLICT(fuel_key) DO UPDATE SET fuel_name=excluded.fuel_name, "
                "contract_price=excluded.contract_price, a1_net=excluded.a1_net",
                key, seed.name, price, a1, now);
  return StatusOf(r);
}

}  // namespace

core::Decimal FuelSetting::ContractPriceDecimal() const {
  return core::DDefault(core::Value(ContractPrice), core::Zero());
}

core::Decimal FuelSetting::A1NetDecimal() const { return core::DDefault(core::Value(A1Net), core::Zero()); }

std::string GetAppSetting(Store& s, std::string_view key, std::string_view fallback) {
  auto row = s.Read([&](Db& db) { return QueryRow(db, "SELECT value FROM app_settings WHERE key=?", key); });
  // The key is looked up as given, while SaveAppSetting trims it, so pass it without surrounding
  // space.
  if (!row || !*row || (*row)->IsNull(0)) return std::string(fallback);
  return (*row)->Text(0);
}

core::Status SaveAppSetting(Store& s, std::string_view key, std::string_view value) {
  std::string k = core::TrimSpace(key);
  if (k.empty()) return core::Ok();
  auto r = s.Write([&](Db& db) {
    return Exec(db,
                "INSERT INTO app_settings(key, value, updated_at) VALUES(?,?,?) "
                "ON CONFLICT(key) DO UPDATE SET value=excluded.value, updated_at=excluded.updated_at",
                k, value, s.NowText());
  });
  return StatusOf(r);
}

core::Result<std::vector<FuelSetting>> ListFuelSettings(Store& s) {
  auto rows = s.Read([&](Db& db) {
    // Rows under older keys may remain in the table after seeding; naming the two keys keeps them
    // out of the list.
    return QueryRows(db, std::string(kSelectFuel) + " WHERE fuel_key IN (?, ?) ORDER BY fuel_name",
                     FuelKey(core::kBenzin95), FuelKey(core::kMotorin));
  });
  if (!rows) return rows.error();
  std::vector<FuelSetting> out;
  for (const SqlRow& r : *rows) out.push_back(ScanFuelSetting(r));
  return out;
}

core::Result<std::optional<FuelSetting>> GetFuelSetting(Store& s, std::string_view fuel_name) {
  auto row =
      s.Read([&](Db& db) { return QueryRow(db, std::string(kSelectFuel) + " WHERE fuel_key=?", FuelKey(fuel_name)); });
  if (!row) return row.error();
  // No row is a success with an empty optional, distinct from the failed query above.
  if (!*row) return std::optional<FuelSetting>();
  return std::optional<FuelSetting>(ScanFuelSetting(**row));
}

core::Status SaveFuelSetting(Store& s, std::string_view fuel_name, const core::Decimal& contract_price,
                             const core::Decimal& a1_net) {
  std::string name = core::TrimSpace(fuel_name);
  // Checked before the write, so a refused name leaves the table untouched.
  if (name != core::kBenzin95 && name != core::kMotorin) {
    return core::NewUserInputError("Yalnızca Kurşunsuz Benzin 95 Oktan ve Motorin için fiyat ayarı yapılabilir.");
  }
  // Unlike the seeding, this upsert renews updated_at as well, since the prices really are being
  // set.
  auto r = s.Write([&](Db& db) {
    return Exec(db,
                "INSERT INTO fuel_settings(fuel_key, fuel_name, contract_price, a1_net, updated_at) "
                "VALUES(?,?,?,?,?) ON CONFLICT(fuel_key) DO UPDATE SET fuel_name=excluded.fuel_name, "
                "contract_price=excluded.contract_price, a1_net=excluded.a1_net, updated_at=excluded.updated_at",
                FuelKey(name), name, core::DecimalTR(contract_price, 5, 5), core::DecimalTR(a1_net, 5, 5), s.NowText());
  });
  return StatusOf(r);
}

core::Status SeedDefaultFuelSettings(Store& s) {
  // Taken once, so rows inserted for both seeds carry the same time.
  std::string now = s.NowText();
  // Each seed on its own: the ones before a failure stay.
  return s.Locked([&](Db& db) -> Status {
    for (const FuelSeed& seed : Seeds()) {
      if (Status st = SeedOne(db, seed, now); !st) return st;
    }
    return core::Ok();
  });
}

}  // namespace zorvet::store
