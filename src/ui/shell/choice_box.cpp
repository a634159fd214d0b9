/*
 * Adds just the chosen entry and keeps the full list in pending_ until the popup, focus or a key
 * calls Fill, which empties pending_ so that later calls return at once.
 */
#include "ui/shell/choice_box.hpp"

#include <QSignalBlocker>

namespace zorvet::ui {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {}

void ChoiceBox::SetChoices(QStringList choices, int current) {
  clear();
  pending_.clear();
  if (choices.isEmpty()) return;
  if (current < 0 || current >= choices.size()) current = 0;
  current_ = current;
  addItem(choices[current]);
  setCurrentIndex(0);
  if (choices.size() > 1) pending_ = std::move(choices);
}

void ChoiceBox::Fill() {
  if (pending_.isEmpty()) return;
  const QStringList all = std::move(pending_);
  pending_.clear();
  // The chosen row moves from 0 to current_, say from 0 to 2 in a list of four, and that must not
  // look like a new choice.
  const QSignalBlocker quiet(this);
  // The chosen entry is already in place; the others go around it.
  insertItems(0, all.mid(0, current_));
  addItems(all.mid(current_ + 1));
  setCurrentIndex(current_);
}

void ChoiceBox::showPopup() {
  Fill();
  QComboBox::showPopup();
}

void ChoiceBox::focusInEvent(QFocusEvent* event) {
  Fill();
  QComboBox::focusInEvent(event);
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
  Fill();
  QComboBox::keyPressEvent(event);
}

}  // namespace zorvet::ui
