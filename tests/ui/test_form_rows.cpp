// The forms of the pages and windows at 1366 x 768: within one row of a form
// grid every caption starts on one line and every entry on another, whether
// a neighbour has a hint line under its entry or not.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMainWindow>
#include <QVBoxLayout>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/pages.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/support/app_fixture.hpp"
#include "ui/screens/prices/epdk_screen.hpp"
#include "ui/windows/hakedis_window.hpp"
#include "ui/windows/pricediff_window.hpp"

namespace zorvet::ui {
namespace {

// A form field: a caption label above its control.
struct FieldParts {
  QLabel* caption = nullptr;
  QWidget* control = nullptr;
};

// The entry of a control: itself, or the first entry of a row of them (a
// date entry with its calendar button).
QWidget* EntryOf(QWidget* control) {
  auto is_entry = [](QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w);
  };
  if (is_entry(control)) return control;
  for (QWidget* w : control->findChildren<QWidget*>()) {
    if (is_entry(w)) return w;
  }
  return control;
}

FieldParts PartsOf(QWidget* cell) {
  auto* box = qobject_cast<QVBoxLayout*>(cell->layout());
  if (box == nullptr || box->count() < 2) return {};
  auto* caption = qobject_cast<QLabel*>(box->itemAt(0)->widget());
  QWidget* control = box->itemAt(1)->widget();
  if (caption == nullptr || control == nullptr || qobject_cast<QLabel*>(control) != nullptr) return {};
  return {caption, EntryOf(control)};
}

// Every row of every visible form grid under `root` whose captions or
// controls do not share their top line, named by their captions.
std::vector<std::string> MisalignedRows(QWidget* root) {
  std::vector<std::string> out;
  for (QWidget* holder : root->findChildren<QWidget*>()) {
    auto* grid = dynamic_cast<AdaptiveGridLayout*>(holder->layout());
    if (grid == nullptr || !holder->isVisible()) continue;
    std::map<int, std::vector<FieldParts>> rows;  // by the cell's top
    for (int i = 0; i < grid->count(); ++i) {
      QWidget* cell = grid->itemAt(i)->widget();
      if (cell == nullptr || cell->isHidden()) continue;
      FieldParts parts = PartsOf(cell);
      if (parts.caption != nullptr) rows[cell->geometry().top()].push_back(parts);
    }
    for (const auto& [top, fields] : rows) {
      if (fields.size() < 2) continue;
      auto y = [holder](QWidget* w) { return w->mapTo(holder, QPoint(0, 0)).y(); };
      bool same = true;
      for (const FieldParts& f : fields) {
        same = same && y(f.caption) == y(fields[0].caption) && y(f.control) == y(fields[0].control);
      }
      if (same) continue;
      std::string names;
      for (const FieldParts& f : fields) {
        names += f.caption->text().toStdString() + " (" + std::to_string(y(f.caption)) + "/" +
                 std::to_string(y(f.control)) + ") ";
      }
      out.push_back(names);
    }
  }
  return out;
}

class FormRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorvet::testing::AppFixtureOptions o;
    o.now = {{2026, 3, 14}, 9, 5, 7, 0};
    o.show_dashboard = false;
    o.register_actions = RegisterAllPages;
    fx_ = std::make_unique<zorvet::testing::AppFixture>(std::move(o));
    fx_->ActivateWork(
        zorvet::testing::ContractBuilder().Number("S-1").Work("Akaryakıt Alımı").Company("Deneme Petrol").Fuel());
    Shell().Context().MainWindow()->resize(1366, 768);
    Shell().Context().MainWindow()->show();
  }
  App& Shell() { return fx_->Shell(); }
  // Lets the layouts settle at the window's size.
  static void Settle(QWidget* w) {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    (void)w;
  }
  std::unique_ptr<zorvet::testing::AppFixture> fx_;
};

TEST_F(FormRowsTest, CaptionsAndEntriesOfARowShareTheirTopLines) {
  struct Case {
    const char* name;
    std::function<QWidget*(App&)> show;  // gives the window to look at
  } cases[] = {
      {"new work", [](App& a) -> QWidget* { return a.Context().Open(Destination::NewWork), a.Context().MainWindow(); }},
      {"contracts",
       [](App& a) -> QWidget* { return a.Context().Open(Destination::Contracts), a.Context().MainWindow(); }},
      {"official prices",
       [](App& a) -> QWidget* { return a.Context().Open(Destination::Prices), a.Context().MainWindow(); }},
      {"files", [](App& a) -> QWidget* { return a.Context().Open(Destination::Files), a.Context().MainWindow(); }},
      {"settings",
       [](App& a) -> QWidget* { return a.Context().Open(Destination::Settings), a.Context().MainWindow(); }},
      {"hakediş window", [](App& a) -> QWidget* { return OpenHakedisWindow(a); }},
      {"price-difference window", [](App& a) -> QWidget* { return OpenPriceDifferenceWindow(a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.show(Shell());
    ASSERT_NE(w, nullptr);
    std::vector<std::string> misaligned;
    auto look = [&] {
      Settle(w);
      for (const std::string& row : MisalignedRows(w)) misaligned.push_back(row);
    };
    if (w != Shell().Context().MainWindow()) {
      w->resize(1366, 768);
      // The panels have no meta-object of their own: found as widgets.
      for (QWidget* child : w->findChildren<QWidget*>()) {
        if (auto* panel = dynamic_cast<CollapsiblePanel*>(child); panel != nullptr && !panel->Expanded()) panel->Flip();
      }
      // Each item of an accordion in turn: some close the others.
      for (QWidget* child : w->findChildren<QWidget*>()) {
        auto* section = dynamic_cast<CollapsibleSection*>(child);
        for (int i = 0; section != nullptr && i < section->Count(); ++i) {
          section->SetOpen(i, true);
          look();
        }
      }
    }
    look();
    EXPECT_EQ(misaligned, std::vector<std::string>{});
    if (w != Shell().Context().MainWindow()) w->close();
    fx_->Drain();
  }
}

}  // namespace
}  // namespace zorvet::ui
