/*
 * Checks how companies, contracts and fuel items are saved, found again and read back, and how a
 * fuel's price setting is chosen for a contract. Saves go through the store's upsert functions and
 * the results are read both through its getters and with plain SQL, which shows the stored text
 * itself. The fixture's clock stands still until a test calls At, so exact timestamps can be
 * compared. Several tests move it between two saves to tell creation from update.
 */
#include <gtest/gtest.h>

#include "store/contracts.hpp"
#include "store/store.hpp"
#include "store_fixture.hpp"
#include "support/decimals.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::kNull;

namespace {

using zorvet::testing::Dec;

class ContractsTest : public zs::testing::StoreTest {
 protected:
  // The assertion at the end returns from this helper only, so a refused item is reported but the
  // calling test carries on. An empty product leaves it to the store to fill one in.
  void AddFuelItem(int64_t contract, const std::string& name, const std::string& price, const std::string& a1,
                   int64_t row, bool active = true, const std::string& product = "") {
    zs::ContractFuelItem item;
    item.ContractID = contract;
    item.FuelName = name;
    item.ContractPrice = price;
    item.A1Net = a1;
    item.RowNo = row;
    item.IsActive = active;
    item.EpdkProductName = product;
    auto id = zs::UpsertContractFuelItem(store(), item);
    ASSERT_TRUE(id.ok()) << id.error().Text();
  }
};

}  // namespace

TEST_F(ContractsTest, CompanySavedTwiceUnderTheTrimmedNameKeepsOneRowWithTheSecondDetails) {
  zs::Company c{0, "Akın Petrol", "123", "Adres", "555", "a@b", "Ali", "not"};
  auto first = zs::UpsertCompany(store(), c);
  ASSERT_TRUE(first.ok());
  // Moving the clock before the second save is what lets created_at and updated_at differ in the
  // row checked below.
  At(15, 10, 0, 0);
  // The id 99 has no say in which row is written: the trimmed name finds the first company. Blank
  // details replace the old ones too, so address and phone end up empty and are not kept from the
  // first save.
  zs::Company again{99, "  Akın Petrol  ", "456", "", "", "", "", ""};
  auto second = zs::UpsertCompany(store(), again);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*first, *second);
  auto rows = Sql("SELECT name, tax_no, address, phone, created_at, updated_at FROM companies");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"Akın Petrol", "456", "", "", "2026-03-14T09:05:07", "2026-03-15T10:00:00"}));
  auto blank = zs::UpsertCompany(store(), zs::Company{0, "   "});
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error().Text(), "Firma adı boş olamaz.");
  EXPECT_TRUE(blank.error().Is(zc::ErrorKind::UserInput));
}

TEST_F(ContractsTest, CompaniesListInByteOrderAndMissingOnesAreAbsent) {
  // In UTF-8 the letters Ç and İ start with the bytes C3 and C4, above the ASCII letters, so they
  // sort after Zeta. A Turkish collation would put Çınar between Alfa and Zeta.
  for (const char* name : {"Zeta", "Çınar", "Alfa", "İnci"}) ASSERT_TRUE(zs::UpsertCompany(store(), {0, name}).ok());
  auto list = zs::ListCompanies(store());
  ASSERT_TRUE(list.ok());
  std::vector<std::string> names;
  for (const auto& c : *list) names.push_back(c.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alfa", "Zeta", "Çınar", "İnci"}));
  auto none = zs::GetCompany(store(), 999);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

TEST_F(ContractsTest, BlankContractTakesTheDefaultNamesAndReadsTheDefaults) {
  int64_t id = ContractBuilder().Company("  ").Work("  ").Add(store());
  // A builder left untouched must land on the contract saved with blank names. Both are stored
  // under the same default names, so the second save finds the first row and adds none.
  EXPECT_EQ(ContractBuilder().Add(store()), id);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM contracts"), "1");
  auto c = zs::GetContract(store(), id);
  ASSERT_TRUE(c.ok() && *c);
  EXPECT_EQ((*c)->CompanyName, "Tanımsız Firma");
  EXPECT_EQ((*c)->WorkName, "Tanımsız İş / Sözleşme");
  EXPECT_EQ((*c)->HakedisType, "Akaryakıt Mal Alımı");
  EXPECT_EQ((*c)->KDVRate, "0.20");
  EXPECT_EQ((*c)->Status, "Aktif");
  EXPECT_EQ((*c)->ContractAmountVATMode, "KDV Hariç");
  for (const std::string* v : {&(*c)->AdvanceGivenTotal, &(*c)->AdvanceDeductedTotal, &(*c)->ContractIncreaseAmount,
                               &(*c)->AdditionalContractAmount, &(*c)->ExtensionDays, &(*c)->IncomeTaxRate,
                               &(*c)->StampTaxRate, &(*c)->VATWithholdingRate}) {
    EXPECT_EQ(*v, "0");
  }
  // Reads the columns directly, to show that these defaults are written to the row and not just
  // filled in by the getter.
  EXPECT_EQ(SqlOne("SELECT advance_given_total || '|' || kdv_rate || '|' || contract_amount_vat_mode FROM contracts"),
            "0|0.20|KDV Hariç");
}

TEST_F(ContractsTest, ContractIdentityIsNumberWorkNameAndCompany) {
  int64_t first = ContractBuilder().Company("Akın").Number("K-45").Work("Yakıt Alımı").Add(store());
  zs::Contract update;
  update.CompanyName = " Akın ";
  // Number, work name and company are trimmed before the contract is looked up, so these spaced
  // values still find the first row. The advance is no part of the identity and is stored as
  // typed, spaces included.
  update.ContractNo = " K-45 ";
  update.WorkName = "Yakıt Alımı ";
  update.KDVRate = "0.18";
  update.AdvanceGivenTotal = " 100 ";
  At(15, 9, 0, 0);
  auto same = zs::UpsertContract(store(), update);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(*same, first);
  EXPECT_EQ(SqlOne("SELECT kdv_rate || '|' || advance_given_total || '|' || created_at FROM contracts WHERE id=" +
                   std::to_string(first)),
            "0.18| 100 |2026-03-14T09:05:07");
  // Changing just one part of the identity makes a new contract: first the work name, then the
  // company. With the original that makes three rows.
  int64_t renamed = ContractBuilder().Company("Akın").Number("K-45").Work("Yakıt Alımı 2026").Add(store());
  EXPECT_NE(renamed, first);
  EXPECT_NE(ContractBuilder().Company("Başka Firma").Number("K-45").Work("Yakıt Alımı").Add(store()), first);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM contracts"), "3");
}

TEST_F(ContractsTest, SavingAContractKeepsTheDetailsOfAnExistingCompany) {
  ASSERT_TRUE(zs::UpsertCompany(store(), {0, "Akın", "123", "", "555"}).ok());
  // The contract brings only the company's name. Were its empty details written as in a direct
  // company save, the tax number and phone would be wiped.
  ContractBuilder().Company("Akın").Number("1").Work("İş").Add(store());
  EXPECT_EQ(SqlOne("SELECT tax_no || '|' || phone FROM companies WHERE name='Akın'"), "123|555");
}

TEST_F(ContractsTest, ListContractsFiltersAndOrdersMostRecentFirst) {
  int64_t a = ContractBuilder().Company("A").Number("1").Work("Bir").Add(store());
  int64_t b = ContractBuilder().Company("A").Number("2").Work("İki").Add(store());
  At(15, 9, 0, 0);
  int64_t c = ContractBuilder().Company("B").Number("3").Work("Üç").Add(store());
  // A contract without a status still belongs in the unfiltered list, but must not match the
  // filter for 'Aktif' further down.
  Sql("UPDATE contracts SET status=NULL WHERE id=" + std::to_string(b));
  auto all = zs::ListContracts(store(), 0, "");
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].ID, c);
  EXPECT_EQ((*all)[1].ID, b);  // equal time: higher id first
  EXPECT_EQ((*all)[2].ID, a);
  // Company A owns contracts a and b. The status filter drops b, whose status is NULL, and leaves
  // a alone.
  auto company_a = zs::ListContracts(store(), (*all)[2].CompanyID, "Aktif");
  ASSERT_TRUE(company_a.ok());
  ASSERT_EQ(company_a->size(), 1u);
  EXPECT_EQ((*company_a)[0].ID, a);
}

TEST_F(ContractsTest, ActiveContractIsTheStoredIdOrNothing) {
  int64_t id = ContractBuilder().Company("A").Number("1").Work("Bir").Add(store());
  EXPECT_EQ(zs::GetActiveContractID(store()), 0);
  ASSERT_TRUE(zs::SetActiveContract(store(), id).ok());
  EXPECT_EQ(SqlOne("SELECT value FROM app_settings WHERE key='active_contract_id'"), std::to_string(id));
  auto active = zs::GetActiveContract(store());
  ASSERT_TRUE(active.ok() && *active);
  EXPECT_EQ((*active)->ID, id);
  // The setting is free text, so it may hold anything. Spaces around a number are accepted, while
  // letters, an empty text or a number with a tail such as 7a count as no active contract, which
  // is 0.
  for (const char* text : {" 7 ", "x", "", "7a"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(zs::SaveAppSetting(store(), "active_contract_id", text).ok());
    EXPECT_EQ(zs::GetActiveContractID(store()), std::string(text) == " 7 " ? 7 : 0);
  }
  // Zero or a negative id is an absent contract, not an error, so a caller can pass on the 0 that
  // stands for no active contract.
  for (int64_t bad : {0, -3}) {
    auto none = zs::GetContract(store(), bad);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
  }
}

TEST(ContractRate, KDVRateDecimalReadsFractionsAndPercentages) {
  // A value above 1 is read as a percentage, so 18 gives 0.18, while 1 stays 1, the whole amount.
  // Empty, zero and unreadable texts give 0.2. A decimal comma works like a point, and a negative
  // fraction passes through unchanged.
  struct Case {
    const char* text;
    const char* rate;
  } cases[] = {{"", "0.2"},      {"0", "0.2"},     {"abc", "0.2"}, {"18", "0.18"},
               {"0,18", "0.18"}, {"0.18", "0.18"}, {"1", "1"},     {"-0.1", "-0.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    zs::Contract k;
    k.KDVRate = c.text;
    EXPECT_EQ(k.KDVRateDecimal(), Dec(c.rate));
  }
}

TEST_F(ContractsTest, FuelItemUpsertDefaultsUnitAndProductAndRewritesTheLine) {
  int64_t id = ContractBuilder().Company("A").Number("1").Work("Bir").Add(store());
  AddFuelItem(id, " Motorin ", "49,00000", "47,00000", 2);
  EXPECT_EQ(SqlOne("SELECT fuel_name || '|' || unit || '|' || epdk_product_name FROM contract_fuel_items"),
            "Motorin|Litre|Motorin");
  At(16, 8, 0, 0);
  // The same fuel name in the same contract rewrites the line: price, product, row number and
  // active flag change, and the creation time stays.
  AddFuelItem(id, "Motorin", "50,00000", "48,00000", 1, false, "Özel");
  auto rows =
      Sql("SELECT contract_price, epdk_product_name, row_no, is_active, created_at, updated_at "
          "FROM contract_fuel_items");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"50,00000", "Özel", "1", "0", "2026-03-14T09:05:07", "2026-03-16T08:00:00"}));
  // The last argument asks for active items only, and the one line was just made inactive.
  auto active = zs::ListContractFuelItems(store(), id, true);
  ASSERT_TRUE(active.ok());
  EXPECT_TRUE(active->empty());
  zs::ContractFuelItem blank;
  blank.ContractID = id;
  blank.FuelName = " ";
  auto refused = zs::UpsertContractFuelItem(store(), blank);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text(), "Yakıt adı boş olamaz.");
}

TEST_F(ContractsTest, FirstMatchingItemDecidesTheContractSetting) {
  int64_t id = ContractBuilder().Company("A").Number("1").Work("Bir").Add(store());
  // This item matches by name and comes first, but has no A1 net price. It settles the matter
  // anyway: the complete second item, which matches by product, is not tried, so the contract
  // gives no setting and ResolveFuelSetting falls back to the global one.
  AddFuelItem(id, "Motorin", "49,00000", "", 1);
  AddFuelItem(id, "Motorin (Dizel)", "50,00000", "48,00000", 2, true, "Motorin");
  auto own = zs::GetContractFuelSetting(store(), id, "Motorin");
  ASSERT_TRUE(own.ok());
  EXPECT_FALSE(own->has_value());
  auto resolved = zs::ResolveFuelSetting(store(), id, "Motorin");
  ASSERT_TRUE(resolved.ok() && *resolved);
  EXPECT_EQ((*resolved)->ContractPrice, "49,90000");  // the global setting
  EXPECT_FALSE((*resolved)->UpdatedAt.empty());
}

TEST_F(ContractsTest, ItemsMatchByOfficialProductOrByFoldedName) {
  int64_t id = ContractBuilder().Company("A").Number("1").Work("Bir").Add(store());
  // No product is given, so the name itself has to lead to the official product, despite its
  // capitals and the ending that the official name lacks.
  AddFuelItem(id, "KURŞUNSUZ BENZİN 95 OKTANLI", "52,00000", "50,00000", 1);
  AddFuelItem(id, "Özel Yakıt", "10,00000", "9,00000", 2);
  auto benzin = zs::GetContractFuelSetting(store(), id, "Kurşunsuz Benzin 95 Oktan");
  ASSERT_TRUE(benzin.ok() && *benzin);
  EXPECT_EQ((*benzin)->FuelName, "KURŞUNSUZ BENZİN 95 OKTANLI");
  EXPECT_EQ((*benzin)->FuelKey, "kursunsuz benzin 95 oktanli");
  EXPECT_EQ((*benzin)->ContractPrice, "52,00000");
  // A setting taken from a contract item carries no update time, whereas the global one in the
  // test above has one.
  EXPECT_EQ((*benzin)->UpdatedAt, "");
  // Folding lowers the case and turns Turkish letters into plain ones, so ÖZEL and OZEL compare
  // equal.
  auto folded = zs::GetContractFuelSetting(store(), id, "OZEL YAKIT");
  ASSERT_TRUE(folded.ok() && *folded);
  EXPECT_EQ((*folded)->ContractPrice, "10,00000");
  // Part of a name is not a match: 'Özel' finds neither the item 'Özel Yakıt' nor a global
  // setting.
  auto other = zs::ResolveFuelSetting(store(), id, "Özel");
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(other->has_value());
  // With contract 0 there are no items to look at, and the global setting answers directly.
  auto no_contract = zs::ResolveFuelSetting(store(), 0, "Motorin");
  ASSERT_TRUE(no_contract.ok() && *no_contract);
  EXPECT_EQ((*no_contract)->FuelKey, "motorin");
}

namespace {
// SQLite calls this at each commit with the pointer given at registration. A return value other
// than zero would turn the commit into a rollback.
int CountCommit(void* counter) {
  ++*static_cast<int*>(counter);
  return 0;  // let the commit go ahead
}
}  // namespace

TEST_F(ContractsTest, AnUpsertIsOneCommitWithItsCompany) {
  int commits = 0;
  auto hook = [&](bool on) {
    return store().Locked([&](zs::Db& db) {
      return db.WithHandle([&](sqlite3* h) { sqlite3_commit_hook(h, on ? CountCommit : nullptr, &commits); });
    });
  };
  ASSERT_TRUE(hook(true).ok());
  ContractBuilder contract;
  contract.Company("Yeni Firma").Number("K-1").Work("Akaryakıt Alımı").Amount("1000");
  auto id = zs::UpsertContract(store(), contract.Build());
  ASSERT_TRUE(id.ok()) << id.error().Text();
  // The company is new as well, so saving it and the contract in separate transactions would count
  // 2 here.
  EXPECT_EQ(commits, 1);
  auto again = zs::UpsertContract(store(), contract.Notes("ikinci kayıt").Build());
  ASSERT_TRUE(again.ok()) << again.error().Text();
  EXPECT_EQ(*again, *id);
  EXPECT_EQ(commits, 2);
  // The hook holds a pointer to the local counter, while the store belongs to the fixture and
  // outlives this function. It is therefore taken off before the test ends.
  ASSERT_TRUE(hook(false).ok());
  auto stored = zs::GetContract(store(), *id);
  ASSERT_TRUE(stored.ok() && stored->has_value());
  EXPECT_EQ((*stored)->Notes, "ikinci kayıt");
  EXPECT_EQ((*stored)->CompanyName, "Yeni Firma");
}
