#pragma once
// Works made through the store for the management pages' tests.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <string>

#include "store/workfiles.hpp"
#include "support/contracts.hpp"

namespace zorvet::ui::testing {

using zorvet::testing::ContractBuilder;

// The contract's work file, made active when asked; gives its id.
inline int64_t AddFile(store::Store& s, int64_t contract_id, bool make_active = true) {
  auto file = store::EnsureFileForContract(s, contract_id, 2026);
  EXPECT_TRUE(file.ok()) << file.error().Text();
  if (!file.ok()) return 0;
  if (make_active) {
    EXPECT_TRUE(store::SetActiveFile(s, file->ID).ok());
  }
  return file->ID;
}

// The text of the first label inside a named widget (a badge, a card).
inline std::string LabelIn(QWidget* page, const std::string& name) {
  QWidget* w = page ? page->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
  if (!w) return "<no " + name + ">";
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  auto* l = w->findChild<QLabel*>();
  return l ? l->text().toStdString() : "<no label in " + name + ">";
}

}  // namespace zorvet::ui::testing
