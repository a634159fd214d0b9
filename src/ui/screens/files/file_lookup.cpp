/*
 * Builds the card that looks a work file up on every change of the year or code field and lists
 * what was found. Refresh passes both texts to LookupTyped, sets the status line and replaces the
 * summary widgets. The summary found is kept in found_, so that Open can use its file number and
 * falls back to the typed one otherwise. Open works from local copies, since its callback may take
 * the card away.
 */
#include "ui/screens/files/file_lookup.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/files/file_lookup_logic.hpp"
#include "ui/screens/files/files_screen.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/screens/open_by_number/open_by_number.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Plain text is forced because a QLabel otherwise guesses the format, and a stored name holding
// something like <b> would be read as markup instead of shown.
FlexText* PlainWrapped(const QString& text, QWidget* parent = nullptr) {
  auto* label = new FlexText(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Each row a captioned field holding its value, at most three to a line.
QWidget* SummaryGrid(const Palette& p, const std::vector<SummaryRow>& rows) {
  QWidget* grid = NewAdaptiveGrid({}, 3, 12, 0);
  for (const auto& row : rows) {
    grid->layout()->addWidget(FieldWithHint(p,
                                            TopAligned({Q(row.label), QString(),
                                                        [&row](QWidget* at) -> QWidget* {
                                                          // The row is captured by reference, so this maker
                                                          // may run only while the view's rows are alive;
                                                          // Refresh passes a temporary view.
                                                          FlexText* value = PlainWrapped(Q(row.value), at);
                                                          // The name is built from the row's label, as in
                                                          // "summary:Vergi No", so a changed label also
                                                          // changes the name by which the value can be found.
                                                          value->setObjectName(Q("summary:" + row.label));
                                                          value->setAccessibleDescription(Q(row.label));
                                                          return value;
                                                        }}),
                                            grid));
  }
  return grid;
}

// Returns the parts from top to bottom. The headline and the grids are made without a parent, so
// the caller must put them in a layout, which gives them their owner.
std::vector<QWidget*> SummaryWidgets(const Palette& p, const FileSummaryView& view) {
  QLabel* headline = StrongText(p, Q(view.headline), 14);
  headline->setObjectName(QStringLiteral("summaryHeadline"));
  return {DividerLine(p),
          TransparentSpacer(8),
          headline,
          SectionHeader(p, QStringLiteral("İŞ VE SÖZLEŞME")),
          SummaryGrid(p, view.work_rows),
          SectionHeader(p, QStringLiteral("DOSYA DURUMU VE İLERLEME")),
          SummaryGrid(p, view.progress_rows)};
}

}  // namespace

FileLookupCard::FileLookupCard(PageContext& app, std::function<void()> on_open, QWidget* parent)
    : QWidget(parent), app_(app), on_open_(std::move(on_open)) {
  setObjectName(QStringLiteral("fileLookupCard"));
  const Palette p = app.Palette();
  // The card in place before it is filled, each part made in it: a filled
  // widget added to a parent is walked again with all it holds.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("DOSYA NUMARASI İLE İŞ ÇAĞIR"),
                                QStringLiteral("Dosya kodunu yazdığınız anda o dosyanın bilgileri aşağıda görünür."));
  box->setSpacing(0);
  QWidget* body = box->parentWidget();
  // EntryField is handed year_ and code_ to fill, so both pointers are usable only after this
  // statement. The year starts as the current one and the code starts empty.
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("YIL / DOSYA KODU"), 2,
      {EntryField(QStringLiteral("Yıl"), year_, "LookupYear", std::to_string(app.TimeSource().Today().year), "",
                  QStringLiteral("Otomatik gelir, değiştirilebilir")),
       EntryField(QStringLiteral("Dosya Kodu"), code_, "LookupCode", "", "Dosya kodu", QStringLiteral("örn. 12"))},
      body));
  status_ = PlainWrapped(Q(kLookupPrompt));
  status_->setObjectName(QStringLiteral("lookupStatus"));
  info_ = new QWidget(body);
  info_->setObjectName(QStringLiteral("lookupInfo"));
  info_box_ = new QVBoxLayout(info_);
  info_box_->setContentsMargins(0, 0, 0, 0);
  info_box_->setSpacing(0);
  box->addWidget(TransparentSpacer(8));
  box->addWidget(status_);
  box->addWidget(info_);
  box->addWidget(TransparentSpacer(8));

  QPushButton* open_button = PrimaryButton(QStringLiteral("Dosyayı Aç"), "search", [this] { Open(); });
  // The files page has its own "Dosyayı Aç" for the selected row.
  open_button->setObjectName(QStringLiteral("LookupOpen"));
  open_button->setAccessibleName(QStringLiteral("Bulunan Dosyayı Aç"));
  PageContext* a = &app;
  box->addWidget(ActionBar(
      {
          open_button,
          SecondaryButton(QStringLiteral("Tüm Dosyalar"), "folderOpen", [a] { a->Open(Destination::Files); }),
          SecondaryButton(QStringLiteral("Yeni İş"), "contentAdd", [a] { a->Open(Destination::NewWork); }),
      },
      body));

  // Connected last, because Refresh writes to status_, info_box_ and info_, which must exist
  // before the first change is reported. Return in either field does the same as the open button.
  for (QLineEdit* entry : {year_, code_}) {
    connect(entry, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(entry, &QLineEdit::returnPressed, this, [this] { Open(); });
  }
}

// takeAt hands the layout item over but not its widget, so the two are freed separately. The
// widget is hidden at once because deleteLater waits for the event loop, and the old summary would
// stay visible beside the new one until then.
void FileLookupCard::ClearInfo() {
  while (QLayoutItem* item = info_box_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

// The old result is dropped before the lookup, so a number that is not found can't leave the
// previous file behind for Open to use.
void FileLookupCard::Refresh() {
  found_.reset();
  ClearInfo();
  LookupOutcome out = LookupTyped(app_.RecordStore(), Text(year_), Text(code_), app_.TimeSource().Today().year);
  status_->setText(Q(out.label));
  // An empty label comes with a found file; the status line is then hidden and the summary takes
  // its place.
  status_->setVisible(!out.label.empty());
  if (out.found) {
    // The widgets are made before out.found is moved into found_, as the view is built from it.
    for (QWidget* w : SummaryWidgets(app_.Palette(), SummaryView(*out.found))) info_box_->addWidget(w);
    found_ = std::move(out.found);
  }
  info_->updateGeometry();
}

void FileLookupCard::Open() {
  // Running the callback may close (and later delete) the dialog holding this card.
  PageContext& app = app_;
  // A found file's own number wins over the typed text. With nothing found, year 2024 and code 12
  // give "2024/12", which is passed on to be opened.
  const std::string number = found_ ? found_->File.FileNo : LookupFileNo(Text(year_), Text(code_));
  // Copied because the callback may destroy the card, and with it on_open_, while it is still
  // running. Past this line no member may be touched.
  const std::function<void()> on_open = on_open_;
  if (on_open) on_open();
  OpenWorkByFileNo(app, number);
}

QWidget* NewFileLookupCard(PageContext& app, std::function<void()> on_open, QWidget* parent) {
  return new FileLookupCard(app, std::move(on_open), parent);
}

}  // namespace zorvet::ui
