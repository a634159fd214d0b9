#pragma once
// The ready-made pieces pages share one look through: cards, figure cards,
// status badges, steps, navigation rows, the secondary windows' banner, the
// calculation tables' rows and coloured texts. Each is built from the palette
// given (the App's, App::Palette()); sizes are fixed units.
#include <functional>
#include <string_view>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/shell/components.hpp"
#include "ui/shell/theme.hpp"
#include "ui/shell/widgets.hpp"

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zorvet::ui {

// A rounded card; the title/subtitle block is left out when both are empty.
// With a parent, the card and its titles are made under it (to be added to
// its layout).
QWidget* PanelCard(const Palette& p, const QString& title, const QString& subtitle, QWidget* content,
                   QWidget* parent = nullptr);
// A PanelCard added to `column` with an empty body, whose column is given to
// be filled: a widget added to a parent is walked with all its children, so a
// card filled first and added later costs its whole content again.
QVBoxLayout* PlacedCard(QBoxLayout* column, const Palette& p, const QString& title, const QString& subtitle,
                        int stretch = 0);
// The same card's body, still without a layout, for a caller that lays it
// out its own way.
QWidget* PlacedCardBody(QBoxLayout* column, const Palette& p, const QString& title, const QString& subtitle,
                        int stretch = 0);
// A dashboard figure card (at least 150 x 96): upper-cased title, icon,
// the caller's value text and a caption.
QWidget* KpiCard(const Palette& p, const QString& title, std::string_view icon, QLabel* value, const QString& caption,
                 QWidget* parent = nullptr);
// The value text of a figure card; the caller keeps it to change its text.
QLabel* KpiValue(const Palette& p, const QString& text);

// Tone colours of a badge: 1 Success, 2 Warning, 3 Danger, 4 Accent, else Muted.
Rgba PillTone(const Palette& p, int tone);
// A fully rounded badge: the text in the tone colour on an 82 % card blend.
QWidget* StatusPill(const Palette& p, const QString& text, int tone);
// Lays out the first child centred; minimum size = its size + 24 x 6.
class PillPadding : public QLayout {
 public:
  explicit PillPadding(QWidget* parent = nullptr);
  ~PillPadding() override;
  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  QSize minimumSize() const override;
  QSize sizeHint() const override { return minimumSize(); }
  void setGeometry(const QRect& r) override;

 private:
  std::vector<QLayoutItem*> items_;
};

// A workflow step chip: "done" green, "current" accent, anything else neutral.
TappableRow* StepChip(const Palette& p, const QString& label, const std::string& state, std::function<void()> on_tap);
QWidget* NumberedStep(const Palette& p, const QString& number, const QString& title, const QString& description);
QWidget* SectionLabel(const Palette& p, const QString& text, std::string_view icon);

// Navigation rows; active when `key` equals `active_key` exactly.
TappableRow* NavItem(const Palette& p, const std::string& key, const std::string& active_key, const QString& label,
                     std::function<void()> on_tap);
TappableRow* NavSubItem(const Palette& p, const std::string& key, const std::string& active_key, const QString& label,
                        std::function<void()> on_tap);
TappableRow* NavGroupHeader(const Palette& p, const QString& title, bool open, std::function<void()> on_tap);
// Restyles a row made by navItem / navSubItem as active or not.
void MarkNavItem(TappableRow* row, const Palette& p, bool active);
void MarkNavSubItem(TappableRow* row, const Palette& p, bool active);

// The dark banner on top of the secondary windows; blank lines are skipped.
QWidget* WindowHeader(const Palette& p, const QString& title, const QString& subtitle, const QStringList& lines);

QWidget* TableHeaderRow(const Palette& p, const QStringList& titles);
QWidget* TableDataRow(const Palette& p, const std::vector<QWidget*>& cells, bool alternate);
QWidget* TotalsBar(const Palette& p, QLabel* label);
QWidget* TotalsRow(const Palette& p, const std::vector<QWidget*>& cells);

}  // namespace zorvet::ui
