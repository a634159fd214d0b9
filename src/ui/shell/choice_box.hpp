#pragma once
// A select over a long list (thousands of works or companies) that holds only
// the chosen entry until the user reaches for it: the popup, the keyboard
// focus or a key fills in the rest. Every entry in a select is restyled each
// time the page's widgets move to a new parent, so a full list would cost
// a page several frames before it is even seen.
#include <QComboBox>
#include <QStringList>

namespace zorvet::ui {

class ChoiceBox : public QComboBox {
 public:
  explicit ChoiceBox(QWidget* parent = nullptr);

  // The entries, `current` chosen (-1 or out of range: the first); only the
  // chosen one is added now.
  void SetChoices(QStringList choices, int current = 0);
  // Adds the entries not added yet; the chosen one stays chosen, no signal.
  void Fill();
  bool Filled() const { return pending_.isEmpty(); }

  void showPopup() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QStringList pending_;  // every entry while only the chosen one is added
  int current_ = 0;
};

}  // namespace zorvet::ui
