#pragma once
// Works made through the store for the management pages' tests.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <string>

#include "store/contracts.hpp"
#include "store/workfiles.hpp"

namespace zorvet::ui::testing {

// A contract of the company and work; gives its id.
inline int64_t AddWork(store::Store& s, const std::string& company, const std::string& work,
                       const std::string& type = "Akaryakıt Mal Alımı") {
  store::Contract c;
  c.CompanyName = company;
  c.WorkName = work;
  c.ContractNo = work + " / S";
  c.HakedisType = type;
  auto id = store::UpsertContract(s, c);
  EXPECT_TRUE(id.ok()) << id.error().Text();
  return id.value_or(0);
}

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
