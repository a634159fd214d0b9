#pragma once
// Layouts that follow the window's width (the adaptive grid, the wrap box),
// the clickable row, the collapsible panel and accordion, and the form
// elements every page is made of.
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include <QLayout>
#include <QString>
#include <QWidget>

#include "ui/shell/components.hpp"
#include "ui/shell/theme.hpp"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zorvet::ui {

// As many equal columns as the width allows (one per target width, at most
// maxColumns), rows as high as their tallest item.
class AdaptiveGridLayout : public QLayout {
 public:
  AdaptiveGridLayout(int max_columns, int spacing, int target_width, QWidget* parent = nullptr);
  ~AdaptiveGridLayout() override;

  // Columns for a width: 1 for a width of 0 or less, else
  // min(max(maxColumns, 1), max(width / target, 1)).
  static int ColumnsFor(int max_columns, int target_width, int width);
  int ColumnsFor(int width) const { return ColumnsFor(max_columns_, target_, width); }
  // The grid's own count: maxColumns before the first layout, then for the last width.
  int Columns() const;
  int LastWidth() const { return last_width_; }
  int Target() const { return target_; }
  // Height of the visible items in c columns (row heights at their hints).
  int HeightForColumns(int c) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int LayoutRows(const QRect& inner, bool place) const;
  std::vector<QLayoutItem*> Visible() const;

  std::vector<QLayoutItem*> items_;
  int max_columns_;
  int spacing_;
  int target_;
  int last_width_ = 0;
};

// Items flowing left to right into rows at their own size, top-aligned.
class WrapBoxLayout : public QLayout {
 public:
  explicit WrapBoxLayout(int spacing = 8, QWidget* parent = nullptr);
  ~WrapBoxLayout() override;

  // The visible items split into rows for a width (all in one row for a
  // width of 0 or less).
  std::vector<std::vector<QLayoutItem*>> WrapRows(int width) const;
  int LastWidth() const { return last_width_; }

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int RowsHeight(const std::vector<std::vector<QLayoutItem*>>& rows) const;

  std::vector<QLayoutItem*> items_;
  int spacing_;
  int last_width_ = 0;
};

// A widget laid out by an adaptive grid of the given items (made under
// `parent` when given, as the holders below).
QWidget* NewAdaptiveGrid(const std::vector<QWidget*>& items, int max_columns, int spacing, int target_width,
                         QWidget* parent = nullptr);
// Forms: spacing 12, a column per 300 units.
QWidget* FormGrid(const std::vector<QWidget*>& items, int max_columns, QWidget* parent = nullptr);
// The dashboard's figure cards: at most 7 columns, spacing 12, 190 units.
QWidget* MetricGrid(const std::vector<QWidget*>& items, QWidget* parent = nullptr);
// A wrap box (spacing 8) and the row of action buttons built on it.
QWidget* NewWrapBox(const std::vector<QWidget*>& items, QWidget* parent = nullptr);
QWidget* ActionBar(const std::vector<QWidget*>& buttons, QWidget* parent = nullptr);

// The clickable row of the navigation and the workflow chips. Its text
// follows the interface scale; with the keyboard focus it draws a ring in
// FocusColor; screen readers see it as a button they can press.
class TappableRow : public QWidget {
 public:
  TappableRow(const QString& text, std::function<void()> on_tapped, QWidget* parent = nullptr);

  QString text;
  float text_size = 12;
  QColor text_color;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft;
  QColor background;    // invalid: transparent
  QColor hover_color;   // invalid: no hover fill
  QColor border_color;  // invalid: no outline
  float border_width = 0;
  float corner_radius = 0;
  QColor accent_bar;   // invalid: no bar
  QColor focus_color;  // invalid: the palette's highlight
  float indent = 12;
  float min_height = 34;
  std::function<void()> on_tapped;

  // Call after changing fields.
  void Refresh();
  void Tap();
  bool Hovered() const { return hovered_; }
  // Where the label starts (Indent plus the accent bar for a leading label).
  int LabelX() const;
  QColor CurrentFill() const;
  // The font the text is drawn in (TextSize at the interface scale).
  QFont TextFont() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  bool hovered_ = false;
};

// A card whose body a "▾ Gizle" / "▸ Göster" button shows or hides; the
// header object is always shown.
class CollapsiblePanel : public Surface {
 public:
  CollapsiblePanel(const Palette& p, const QString& title, const QString& subtitle, QWidget* header, QWidget* body,
                   bool expanded, QWidget* parent = nullptr);
  // The part always shown and the folding body, for a panel made without
  // them: each made under Container() is not walked again when it goes in.
  void SetParts(QWidget* header, QWidget* body);
  void Flip();
  bool Expanded() const { return expanded_; }
  QPushButton* Toggle() const { return toggle_; }
  QWidget* Container() const { return container_; }

 private:
  void ApplyToggleLabel();
  void ApplyVisibility();

  QWidget* header_;
  QWidget* body_;
  bool expanded_;
  QPushButton* toggle_;
  QWidget* container_;
  QVBoxLayout* container_box_;
};

// An accordion column whose items can all be closed (unlike QToolBox).
class CollapsibleSection : public QWidget {
 public:
  explicit CollapsibleSection(const Palette& p, bool multi_open = false, QWidget* parent = nullptr);
  int AddItem(const QString& title, QWidget* body, bool open = false);
  void SetOpen(int index, bool open);
  bool IsOpen(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  QPushButton* HeaderButton(int index) const { return items_[static_cast<size_t>(index)].header; }

 private:
  struct Item {
    QString title;
    QPushButton* header;
    QWidget* body;
  };
  void ApplyItem(const Item& item, bool open);

  Palette palette_;
  bool multi_open_;
  std::vector<Item> items_;
  QVBoxLayout* box_;
};

// Form elements. The field gets the label as objectName/accessibleName when
// it has no name yet.
QWidget* FieldWithHint(const Palette& p, const QString& label, const QString& hint, QWidget* field);
QWidget* FieldWithLabel(const Palette& p, const QString& label, QWidget* field);
QWidget* SectionHeader(const Palette& p, const QString& title, QWidget* parent = nullptr);
// With a parent, the section is made under it (to be added to its layout):
// each level a filled widget is added to walks all of it again.
QWidget* TitledFormGrid(const Palette& p, const QString& title, int max_columns, const std::vector<QWidget*>& fields,
                        QWidget* parent = nullptr);

// A field whose control is made in its place: `make` gets the field's box as
// the control's parent. A control made first and moved in is walked again
// under the program's style sheet with everything it holds (a select makes
// its popup list for it).
struct FormField {
  QString label;
  QString hint;
  std::function<QWidget*(QWidget* box)> make;
  // Room below the field: its caption and control stay at the top of a
  // taller grid row (a neighbour with a hint makes the row taller).
  bool top_aligned = false;
};
// FieldWithHint made under `parent`, caption, control and hint in place.
QWidget* FieldWithHint(const Palette& p, const FormField& field, QWidget* parent);
// TitledFormGrid made top-down under `parent`: every widget of the section
// is made once, where it stays.
QWidget* TitledFormGrid(const Palette& p, const QString& title, int max_columns,
                        std::initializer_list<FormField> fields, QWidget* parent);
QWidget* TitledFormGrid(const Palette& p, const QString& title, int max_columns, std::span<const FormField> fields,
                        QWidget* parent);
// A bold caption above a control.
QWidget* Labeled(const QString& caption, QWidget* control);
// The same made under `parent`, the control made in its place by `make`
// (which gets the caption's box as the control's parent).
QWidget* Labeled(const QString& caption, const std::function<QWidget*(QWidget* box)>& make, QWidget* parent);

// Buttons named by their text; the icon by its toolkit name ("" for none).
QPushButton* NewButton(const QString& text, std::string_view icon, std::function<void()> on_tap);
QPushButton* PrimaryButton(const QString& text, std::string_view icon, std::function<void()> on_tap);
QPushButton* SecondaryButton(const QString& text, std::string_view icon, std::function<void()> on_tap);
// The content filling the row with the action at its right end.
QWidget* SplitActionBar(QWidget* content, QWidget* action);

// A single-line entry holding a first text.
QLineEdit* EntryWith(const QString& text, QWidget* parent = nullptr);
QLineEdit* EntryWith(std::string_view text, QWidget* parent = nullptr);
QLineEdit* EntryWith(const char* text, QWidget* parent = nullptr);

}  // namespace zorvet::ui
