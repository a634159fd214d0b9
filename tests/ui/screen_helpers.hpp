#pragma once
// Driving the management pages in a real App: the page shown, its controls by
// object name, and what the dialogs said.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <string>
#include <vector>

#include "store/store_fixture.hpp"
#include "ui/pages.hpp"
#include "ui/shell/choice_box.hpp"
#include "ui/shell/main_frame.hpp"
#include "ui/support/app_fixture.hpp"

namespace zorvet::ui::testing {

using Kind = ScriptedDialogs::Kind;
using zorvet::testing::ContractBuilder;

// The fuel work of Yıldız Petrol the dashboard and workflow cases start from.
inline ContractBuilder YildizFuelWork() {
  return ContractBuilder().Company("Yıldız Petrol").Work("Yakıt Alımı").Number("Yakıt Alımı / S").Fuel();
}

inline zorvet::testing::AppFixtureOptions WithPages() {
  zorvet::testing::AppFixtureOptions o;
  o.now = core::DateTime{{2026, 3, 14}, 9, 5, 7, 0};
  o.register_actions = RegisterAllPages;
  return o;
}

class ScreenTest : public ::testing::Test {
 protected:
  zorvet::testing::AppFixture f_{WithPages()};

  App& Shell() { return f_.Shell(); }
  store::Store& RecordStore() { return f_.RecordStore(); }

  // The page in the content area, as its class.
  template <class Page>
  Page* Shown() {
    f_.Drain();
    return dynamic_cast<Page*>(Shell().Frame()->CurrentPage());
  }
  template <class W = QWidget>
  W* Find(QWidget* page, const std::string& name) {
    W* w = page ? page->findChild<W*>(QString::fromStdString(name)) : nullptr;
    EXPECT_NE(w, nullptr) << "no " << name;
    return w;
  }
  void Type(QWidget* page, const std::string& name, const std::string& text) {
    if (auto* e = Find<QLineEdit>(page, name)) e->setText(QString::fromStdString(text));
  }
  void Choose(QWidget* page, const std::string& name, const std::string& option) {
    auto* c = Find<QComboBox>(page, name);
    if (!c) return;
    if (auto* lazy = dynamic_cast<ChoiceBox*>(c)) lazy->Fill();  // as opening it would
    int i = c->findText(QString::fromStdString(option));
    EXPECT_GE(i, 0) << option;
    c->setCurrentIndex(i);
  }
  void Click(QWidget* page, const std::string& button) {
    if (auto* b = Find<QPushButton>(page, button)) b->click();
    f_.Drain();
  }
  // Waits for the long-job slot's work, one task after another, running what each posts.
  void Settle() {
    auto idle = [this] { return Shell().Context().RunningLongJob().empty(); };
    do {
      f_.Drain();
      EXPECT_TRUE(zorvet::testing::AppFixture::WaitUntil(idle));
      f_.Drain();
    } while (!idle());
  }
  std::string EntryText(QWidget* page, const std::string& name) {
    auto* e = Find<QLineEdit>(page, name);
    return e ? e->text().toStdString() : "<none>";
  }

  // Texts of the dialogs of one kind since the last call, then forgets them.
  std::vector<std::string> Said(Kind kind) {
    f_.Drain();
    std::vector<std::string> out;
    for (const auto& r : f_.DialogService().records) {
      if (r.kind == kind) out.push_back(r.text.toStdString());
    }
    f_.DialogService().Clear();
    return out;
  }
  std::string Status() { return Shell().Frame()->StatusLabel()->text().toStdString(); }

  store::testing::RawRows Sql(const std::string& sql) { return store::testing::Raw(RecordStore().Path(), sql); }
  std::string SqlOne(const std::string& sql) { return store::testing::RawOne(RecordStore().Path(), sql); }
  int64_t Count(const std::string& from_where) { return std::stoll(SqlOne("SELECT COUNT(*) FROM " + from_where)); }
  std::string Setting(const std::string& key) {
    return SqlOne("SELECT value FROM app_settings WHERE key = '" + key + "'");
  }
};

}  // namespace zorvet::ui::testing
