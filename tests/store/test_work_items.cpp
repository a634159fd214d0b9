/*
 * Checks how a contract's work items are saved one by one, replaced as a whole list, listed and
 * counted. SetUp adds one contract, and the tests save items under its id, apart from the one that
 * passes id 0 to be refused. The replace tests compare the table through Items(), which reads it
 * with plain SQL and so does not rely on the listing functions under test. Triggers and direct
 * updates put the table into states the tests do not reach through the store's own calls, such as
 * a refused insert or NULL columns.
 */
#include <gtest/gtest.h>

#include "store/contracts.hpp"
#include "store/store.hpp"
#include "store/work_items.hpp"
#include "store_fixture.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

class WorkItemsTest : public zs::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    contract_ = ContractBuilder().Company("A").Work("Bakım").Add(store());
    // A fatal failure in SetUp skips the test's body, so no test runs against a contract id of 0.
    ASSERT_GT(contract_, 0);
  }
  static zs::ContractWorkItem Item(const std::string& name, const std::string& price = "10") {
    zs::ContractWorkItem w;
    w.ItemName = name;
    w.UnitPrice = price;
    w.IsActive = false;  // replacing makes every entry active whatever it carries
    // Positions come from the place in the list, so a 99 in Items() would show that the carried
    // number got through.
    w.RowNo = 99;
    return w;
  }
  // Gives one "name:row_no:is_active:unit:unit_price;" group per row in position order. It reads
  // the whole table without a contract filter, so it suits tests that fill a single contract.
  std::string Items() {
    std::string out;
    for (const auto& r : Sql("SELECT item_name, row_no, is_active, unit, unit_price FROM contract_work_items "
                             "ORDER BY row_no")) {
      out += r[0] + ":" + r[1] + ":" + r[2] + ":" + r[3] + ":" + r[4] + ";";
    }
    return out;
  }
  int64_t contract_ = 0;
};

}  // namespace

TEST_F(WorkItemsTest, UpsertTrimsFieldsDefaultsTheUnitAndRewritesTheSameName) {
  zs::ContractWorkItem w;
  w.ContractID = contract_;
  w.ItemName = " Kazı ";
  w.PozNo = " 15.1 ";
  w.UnitPrice = " 12,50 ";
  w.Notes = " not ";
  auto first = zs::UpsertContractWorkItem(store(), w);
  ASSERT_TRUE(first.ok());
  // Name, number and price lose their outer spaces while the notes keep theirs; the price stays
  // text, decimal comma included.
  EXPECT_EQ(SqlOne("SELECT poz_no || '|' || item_name || '|' || unit || '|' || unit_price || '|' || notes "
                   "FROM contract_work_items"),
            "15.1|Kazı|Adet|12,50| not ");
  w.Unit = "m3";
  auto second = zs::UpsertContractWorkItem(store(), w);
  ASSERT_TRUE(second.ok());
  // w still carries the padded name, so the same id shows that the match is made on the trimmed
  // one.
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(SqlOne("SELECT COUNT(*) || unit FROM contract_work_items"), "1m3");
  w.ItemName = "  ";
  auto blank = zs::UpsertContractWorkItem(store(), w);
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error().Text(), "İş kalemi adı boş olamaz.");
}

TEST_F(WorkItemsTest, ReplaceKeepsPositionsOfBlankEntriesAndMakesEveryItemActive) {
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {Item("Eski")}).ok());
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {Item("A"), Item("  "), Item("B")}).ok());
  // The blank entry is skipped but still uses up position 2, so B lands on 3.
  EXPECT_EQ(Items(), "A:1:1:Adet:10;B:3:1:Adet:10;");
  auto count = zs::ContractWorkItemCount(store(), contract_);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(*count, 2);
}

TEST_F(WorkItemsTest, ReplaceWithTheSameNameTwiceKeepsTheLaterEntry) {
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {Item("A", "1"), Item("A", "2")}).ok());
  // The second A replaces the first whole: its position 2 and its price 2 remain.
  EXPECT_EQ(Items(), "A:2:1:Adet:2;");
}

TEST_F(WorkItemsTest, ReplaceWithAnEmptyListDeletesEveryItem) {
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {Item("A")}).ok());
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {}).ok());
  EXPECT_EQ(Items(), "");
}

TEST_F(WorkItemsTest, AFailurePartWayKeepsTheOldItems) {
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {Item("A"), Item("B")}).ok());
  // Refuses only the middle entry of the next list, so C comes before the failure and D after it;
  // the old rows must come back whatever had run by then.
  Sql("CREATE TRIGGER refuse BEFORE INSERT ON contract_work_items WHEN NEW.item_name='Bozuk' "
      "BEGIN SELECT RAISE(ABORT, 'kalem reddedildi'); END");
  auto st = zs::ReplaceContractWorkItems(store(), contract_, {Item("C"), Item("Bozuk"), Item("D")});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "kalem reddedildi");
  EXPECT_EQ(Items(), "A:1:1:Adet:10;B:2:1:Adet:10;");
}

TEST_F(WorkItemsTest, ReplaceRefusesAnUnsavedContract) {
  auto st = zs::ReplaceContractWorkItems(store(), 0, {Item("A")});
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(st.error().Is(zc::ErrorKind::UserInput));
  EXPECT_EQ(st.error().Text(), "İş kalemlerini kaydetmek için önce sözleşmeyi kaydedin.");
}

TEST_F(WorkItemsTest, ListAndCountSeeOnlyActiveItemsWhenAsked) {
  ASSERT_TRUE(zs::ReplaceContractWorkItems(store(), contract_, {Item("A"), Item("B"), Item("C")}).ok());
  Sql("UPDATE contract_work_items SET is_active=0 WHERE item_name='B';"
      "UPDATE contract_work_items SET unit=NULL, is_active=NULL, row_no=NULL WHERE item_name='C'");
  auto all = zs::ListContractWorkItems(store(), contract_, false);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].ItemName, "C");  // row number NULL reads 0
  EXPECT_EQ((*all)[0].Unit, "Adet");
  EXPECT_TRUE((*all)[0].IsActive);
  auto active = zs::ListContractWorkItems(store(), contract_, true);
  ASSERT_TRUE(active.ok());
  // A and C: a NULL active flag counts as active, and the count below follows the same rule. Its
  // fallback of -1 keeps a failed call apart from a true zero.
  EXPECT_EQ(active->size(), 2u);
  EXPECT_EQ(zs::ContractWorkItemCount(store(), contract_).value_or(-1), 2);
  EXPECT_EQ(zs::ContractWorkItemCount(store(), 0).value_or(-1), 0);
}
