// What a screen reader is told: buttons that do different things have
// different names, a value label reads its value (its caption is the
// description), and the navigation rows are buttons that can be pressed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/screen_helpers.hpp"
#include "ui/screens/files/file_lookup.hpp"
#include "ui/screens/files/files_screen.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui::testing {
namespace {

// The interface belongs to Qt's accessibility cache, so callers don't delete it. A null object,
// such as a failed findChild, gives null.
QAccessibleInterface* Reader(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

// Each test starts with one active fuel contract that has the file 2026/12. The lookup test
// depends on that number and on the company name.
class AccessibilityTest : public ScreenTest {
 protected:
  void SetUp() override {
    const int64_t id =
        ContractBuilder().Company("Alfa Petrol").Work("Akaryakıt Alımı").Number("K-1").Fuel().Add(RecordStore());
    ASSERT_NE(id, 0);
    ASSERT_TRUE(store::CreateOrUpdateFile(RecordStore(), id, "2026/12", "Ana depo", "Devam Ediyor", false).ok());
    ASSERT_TRUE(store::SetActiveContract(RecordStore(), id).ok());
    // The writes above went straight to the store, so the App has to be told before its navigation
    // can reflect them.
    Shell().Context().StoreChanged();  // a fuel work: its group shows
  }
};

TEST_F(AccessibilityTest, TheTwoOpenButtonsOfTheFilesPageSayWhichFileTheyOpen) {
  Shell().Context().Open(Destination::Files);
  QWidget* page = Shell().Frame()->CurrentPage();
  ASSERT_NE(page, nullptr);
  QStringList names;
  for (QPushButton* b : page->findChildren<QPushButton*>()) {
    // Both buttons show the same text, so the visible label selects them and the accessible name
    // must tell them apart.
    if (b->text() == "Dosyayı Aç") names << Reader(b)->text(QAccessible::Name);
  }
  // Sorting makes the comparison independent of the order in which the page creates its children.
  names.sort();
  EXPECT_EQ(names, (QStringList{"Bulunan Dosyayı Aç", "Seçili Dosyayı Aç"}));
}

TEST_F(AccessibilityTest, ValueLabelsReadTheirValueWithTheCaptionAsDescription) {
  Shell().Context().Open(Destination::Files);
  QWidget* page = Shell().Frame()->CurrentPage();
  auto* card = dynamic_cast<FileLookupCard*>(page->findChild<QWidget*>("fileLookupCard"));
  ASSERT_NE(card, nullptr);
  // "12" finds the file 2026/12 from SetUp; the summary label checked below then carries that
  // contract's company.
  card->CodeEntry()->setText("12");
  ASSERT_TRUE(card->Found());
  struct Case {
    const char* name;
    const char* value;
    const char* caption;
  } cases[] = {
      {"summary:Yüklenici", "Alfa Petrol", "Yüklenici"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* label = page->findChild<QLabel*>(c.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Reader(label)->text(QAccessible::Name), c.value);
    EXPECT_EQ(Reader(label)->text(QAccessible::Description), c.caption);
  }

  // Any label handed to a form field is a value, not a control.
  const Palette p = Shell().Context().Palette();
  // The label is built without any accessible text of its own, so the name and description read
  // below must come from FieldWithHint.
  auto* value = new QLabel("1.250,00 TL");
  std::unique_ptr<QWidget> field(FieldWithHint(p, "Sözleşme Bedeli", "", value));
  EXPECT_EQ(Reader(value)->text(QAccessible::Name), "1.250,00 TL");
  EXPECT_EQ(Reader(value)->text(QAccessible::Description), "Sözleşme Bedeli");
  // A figure card's value is described by the card's title.
  QLabel* figure = KpiValue(p, "12");
  // The title, not the icon name or the note under the figure, is expected as the description.
  std::unique_ptr<QWidget> card_widget(KpiCard(p, "Aktif sözleşme", "document", figure, "kayıtlı iş"));
  EXPECT_EQ(Reader(figure)->text(QAccessible::Name), "12");
  EXPECT_EQ(Reader(figure)->text(QAccessible::Description), "Aktif sözleşme");
}

// The rows are looked up as plain QWidget by object name, so the role and the press action are
// checked through the accessibility interface rather than assumed from a button class. A group
// heading such as SİSTEM has to meet the same contract as a page row.
TEST_F(AccessibilityTest, NavigationRowsAreButtonsThatCanBePressed) {
  QWidget* column = Shell().Frame()->NavColumn();
  ASSERT_NE(column, nullptr);
  struct Case {
    const char* object;
    const char* name;
  } cases[] = {
      {"nav_files", "Dosyalar"},
      {"nav_epdk", "EPDK Fiyatları"},
      {"navgroup_SİSTEM", "SİSTEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    QWidget* row = column->findChild<QWidget*>(c.object);
    ASSERT_NE(row, nullptr);
    QAccessibleInterface* reader = Reader(row);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    EXPECT_EQ(reader->text(QAccessible::Name), c.name);
    // Checked for null before use, since an accessible object need not offer actions.
    ASSERT_NE(reader->actionInterface(), nullptr);
    EXPECT_TRUE(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  // Pressing through the reader does what a click does.
  QAccessibleInterface* files = Reader(column->findChild<QWidget*>("nav_files"));
  files->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Runs whatever the press queued before the active page is read.
  f_.Drain();
  EXPECT_EQ(Shell().Context().ActivePage(), Destination::Files);
}

}  // namespace
}  // namespace zorvet::ui::testing
