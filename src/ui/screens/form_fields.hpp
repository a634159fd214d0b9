#pragma once
// The entries and selects of the management forms, named by their field key
// (labels repeat across sections, keys do not), and their texts as UTF-8.
// Each is made under `parent` when given: in its field's box (FormField).
#include <string>
#include <string_view>
#include <utility>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/shell/components.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

inline QLineEdit* NamedEntry(std::string_view key, std::string_view start = "", std::string_view placeholder = "",
                             QWidget* parent = nullptr) {
  QLineEdit* e = EntryWith(start, parent);
  e->setObjectName(Q(key));
  if (!placeholder.empty()) e->setPlaceholderText(Q(placeholder));
  return e;
}

template <class Options>
QComboBox* NamedSelect(std::string_view key, const Options& options, QWidget* parent = nullptr) {
  auto* c = new QComboBox(parent);
  c->setObjectName(Q(key));
  for (const auto& o : options) c->addItem(Q(o));
  c->setCurrentIndex(0);
  return c;
}

inline QPlainTextEdit* NamedMultiLine(std::string_view key, QWidget* parent = nullptr) {
  auto* e = new QPlainTextEdit(parent);
  e->setObjectName(Q(key));
  e->setTabChangesFocus(true);
  e->setFixedHeight(64);
  return e;
}

// Form fields whose control is made in its box and kept in `slot`.
inline FormField EntryField(QString label, QLineEdit*& slot, std::string key, std::string start = "",
                            std::string placeholder = "", QString hint = QString()) {
  return {std::move(label), std::move(hint),
          [&slot, key = std::move(key), start = std::move(start), placeholder = std::move(placeholder)](
              QWidget* box) -> QWidget* { return slot = NamedEntry(key, start, placeholder, box); }};
}
// The same kept at the top of a taller grid row.
inline FormField TopAligned(FormField field) {
  field.top_aligned = true;
  return field;
}

template <class Options>
FormField SelectField(QString label, QComboBox*& slot, std::string key, Options options, QString hint = QString()) {
  return {std::move(label), std::move(hint),
          [&slot, key = std::move(key), options = std::move(options)](QWidget* box) -> QWidget* {
            return slot = NamedSelect(key, options, box);
          }};
}

inline std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
inline std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }
inline std::string Text(const QPlainTextEdit* e) { return e->toPlainText().toStdString(); }
inline void SetText(QLineEdit* e, std::string_view t) {
  e->setText(Q(t));
  e->setCursorPosition(0);
}
inline void SetText(QPlainTextEdit* e, std::string_view t) { e->setPlainText(Q(t)); }
// Selects the option of that text; an unknown text leaves the choice as it is.
inline void SetChoice(QComboBox* c, std::string_view t) {
  int i = c->findText(Q(t), Qt::MatchExactly);
  if (i >= 0) c->setCurrentIndex(i);
}

}  // namespace zorvet::ui
