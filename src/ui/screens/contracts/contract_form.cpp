/*
 * Builds the contract form card, either at once or later through Build(), and moves values in and
 * out of its fields. Until the card is built it stands as an empty widget that reports the size an
 * earlier card had under the same font, scale and theme. Each built card records its measurements
 * on resize in a table shared by all forms, which later placeholders read. Values set before the
 * build are queued and replayed after it, while reading values or asking for an entry forces the
 * build.
 */
#include "ui/screens/contracts/contract_form.hpp"

#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/hakedis_types.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// The room a made card took, by theme, interface scale and font: a card
// made after the page's first paint takes it until then, so the page's
// height (and its scroll bar) are what they will be.
struct Room {
  // Both sizes are those of a built card, overwritten at each of its resizes.
  QSize hint;
  QSize minimum;
  // The card's height at each width it was laid out at, kept below 65 entries by resizeEvent.
  QHash<int, int> heights;  // by width
};

// The table lives until the process ends. Entries are added by resizeEvent alone; the other
// readers look up without inserting, so a missing key keeps meaning "never measured".
QHash<QString, Room>& Rooms() {
  static QHash<QString, Room> rooms;  // UI thread only
  return rooms;
}

// Any change of font, scale or theme gives another key, so heights measured under one look are not
// used for another.
QString RoomKey() {
  return QApplication::font().key() + QLatin1Char('@') + QString::number(CurrentScale()) + QLatin1Char('@') +
         Q(CurrentThemeName());
}

// Null when no card was laid out under the current look. The pointer leads into the hash and may
// dangle after the next insertion, so callers use it at once and don't keep it.
const Room* KnownRoom() {
  auto it = Rooms().constFind(RoomKey());
  return it == Rooms().constEnd() ? nullptr : &*it;
}

}  // namespace

// A card asked for later is still made here when no room is known for it, because the placeholder
// would have no size to report and the page would jump once the card appeared.
ContractForm::ContractForm(const Palette& p, std::function<void(bool)> on_save, bool later, QWidget* parent)
    : QWidget(parent), palette_(p), on_save_(std::move(on_save)) {
  setObjectName(QStringLiteral("contractForm"));
  if (!later || !RoomKnown()) MakeSections();
}

bool ContractForm::RoomKnown() { return KnownRoom() != nullptr; }

// Safe to call repeatedly, since only the first call does the work. The order matters: the
// neighbours in the focus chain are found first, then the sections are made, then the new tab
// stops are moved, and last the queued values are filled in.
void ContractForm::Build() {
  if (built_) return;
  // Made now, the card's widgets join the end of the window's tab order:
  // they are moved to where the card stands, after the last stop before it.
  QWidget* before = previousInFocusChain();
  while (before != this && !(before->focusPolicy() & Qt::TabFocus)) before = before->previousInFocusChain();
  // The focus chain is a ring, so the widget before the window is its tail. It has to be taken
  // before MakeSections() appends the new widgets behind it.
  QWidget* last = window()->previousInFocusChain();
  MakeSections();
  std::vector<QWidget*> made;
  // Walks just the part of the chain added after the old tail, stopping when the ring comes back
  // to the window. The moves wait until the walk is over, as relinking during it would change the
  // chain being followed.
  for (QWidget* w = last->nextInFocusChain(); w != window() && w != last; w = w->nextInFocusChain()) {
    if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) made.push_back(w);
  }
  // If the backward search came round to this form, no other tab stop exists and the order is left
  // as made.
  if (before != this) {
    QWidget* previous = before;
    for (QWidget* w : made) {
      QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
  // The queue is emptied before the replay, and built_ is already true, so SetValues() writes to
  // the widgets instead of queueing again. With two queued sets the second is applied over the
  // first, as if both had come after the build.
  for (const ContractFormValues& v : std::exchange(given_, {})) SetValues(v);
}

// Creates the layout and all controls, and fills the member pointers that the getters and setters
// use. It must run once only, as a second run would add another layout and replace those pointers;
// Build() and the constructor see to that.
void ContractForm::MakeSections() {
  const Palette& p = palette_;
  // The save buttons' lambdas each hold their own copy of the callback rather than reaching
  // through the form.
  std::function<void(bool)> on_save = on_save_;
  // The card is in place before its sections, and each control is made in
  // its field's box, in reading order (which is the tab order): a widget
  // added to a parent is walked with all its children, so adding filled ones
  // again and again costs a frame on this page.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* box = PlacedCard(outer, p, QStringLiteral("İş / Sözleşme Bilgileri"),
                                QStringLiteral("Ör No 4 formundaki alanlar. Yüklenici alanı yukarıda kaydettiğiniz "
                                               "firmayla eşleşmelidir."));
  // The grids, divider and action bar get the card's inner widget as parent from the start, so
  // they are not reparented afterwards.
  QWidget* body = box->parentWidget();
  const QString date_hint = QStringLiteral("GG.AA.YYYY");
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("İŞ TANIMI"), 4,
                     {EntryField("Yüklenici Firma", company_, "CompanyName"), EntryField("İşin Adı", work_, "WorkName"),
                      EntryField("Sözleşme No", number_, "ContractNo"),
                      SelectField("Hakediş Türü", type_, "HakedisType", core::kHakedisTypes,
                                  QStringLiteral("Akaryakıt seçilirse EPDK ve fiyat farkı ekranları açılır"))},
                     body));
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("İDARİ BİLGİLER"), 4,
      {EntryField("İdare Adı", idare_, "IdareName"), EntryField("Müdürlük / Birim", department_, "DepartmentName"),
       EntryField("Uygulama Yılı", year_, "ApplicationYr"), EntryField("Proje / Etüt No", project_, "ProjectNo")},
      body));
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("İHALE VE SÖZLEŞME TARİHLERİ"), 4,
                     {EntryField("Sözleşme Tarihi", contract_date_, "ContractDate", "", "", date_hint),
                      EntryField("İhale Tarihi", tender_date_, "TenderDate", "", "", date_hint),
                      EntryField("İhale Karar Tarihi", decision_date_, "TenderDecisionDate", "", "", date_hint),
                      EntryField("İhale Karar No", decision_no_, "TenderDecisionNo")},
                     body));
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("İŞ SÜRESİ"), 4,
                     {EntryField("İşyeri Teslim Tarihi", delivery_, "DeliveryDate", "", "", date_hint),
                      EntryField("İşin Süresi", duration_, "DurationText", "", "", QStringLiteral("Örn: 10 Ay")),
                      EntryField("İş Bitim Tarihi", finish_, "FinishDate", "", "", date_hint),
                      EntryField("Revize İş Bitim", revised_finish_, "RevisedFinishDate", "", "",
                                 QStringLiteral("Süre uzatımı varsa"))},
                     body));
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("BEDEL VE KDV"), 4,
                     {EntryField("Sözleşme Bedeli", amount_, "ContractAmount", "", "", Q(ContractAmountHint())),
                      SelectField("Bedel Niteliği", vat_mode_, "ContractVATMode", kVATModeOptions),
                      EntryField("KDV Oranı (%)", vat_rate_, "KDVRate", "20"),
                      SelectField("Durum", status_, "Status", kContractStatusOptions)},
                     body));
  const QString none = QStringLiteral("Yoksa 0");
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("KESİNTİ ORANLARI"), 4,
                     {EntryField("Gelir/Kurumlar Vergisi (%)", income_tax_, "IncomeTaxRate", "0", "", none),
                      EntryField("Damga Vergisi (%)", stamp_tax_, "StampTaxRate", "0", "", none),
                      EntryField("KDV Tevkifatı (%)", withholding_, "VATWithholdingRate", "0", "", none),
                      FormField{QStringLiteral("Notlar"), QString(),
                                [this](QWidget* at) -> QWidget* { return notes_ = NamedMultiLine("Notes", at); }}},
                     body));
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p, body));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar(
      {
          NewButton(QStringLiteral("İşi / Sözleşmeyi Kaydet"), "documentSave", [on_save] { on_save(false); }),
          PrimaryButton(QStringLiteral("Kaydet ve Aktif Yap"), "confirm", [on_save] { on_save(true); }),
          NewButton(QStringLiteral("Yeni İş"), "contentAdd",
                    [this] {
                      // The form is emptied before the page is told, so on_cleared sees the
                      // cleared values. The callback is looked up at the click, so the page may
                      // set it after constructing the form.
                      Clear();
                      if (on_cleared) on_cleared();
                    }),
      },
      body));
  // Set only when every control exists, because it switches the size functions to the real layout
  // and lets SetValues() touch the widgets. updateGeometry() then makes the parent layout ask for
  // the sizes again.
  built_ = true;
  updateGeometry();
}

// The size is invalid when the card is unbuilt and the look has changed to one not measured yet,
// which leaves the parent layout without a preference.
QSize ContractForm::sizeHint() const {
  if (built_) return QWidget::sizeHint();
  const Room* room = KnownRoom();
  return room ? room->hint : QSize();
}

QSize ContractForm::minimumSizeHint() const {
  if (built_) return QWidget::minimumSizeHint();
  const Room* room = KnownRoom();
  return room ? room->minimum : QSize();
}

// The placeholder claims a height that depends on width, so that layouts call heightForWidth() and
// get the remembered height.
bool ContractForm::hasHeightForWidth() const { return built_ ? QWidget::hasHeightForWidth() : true; }

int ContractForm::heightForWidth(int width) const {
  if (built_) return QWidget::heightForWidth(width);
  const Room* room = KnownRoom();
  if (!room) return 0;
  if (auto it = room->heights.constFind(width); it != room->heights.constEnd()) return *it;
  // A width not laid out before: the nearest one's (the card is made right after).
  int best = -1, height = room->hint.height();
  for (auto it = room->heights.constBegin(); it != room->heights.constEnd(); ++it) {
    // Takes the closest measured width: with 800 and 1000 stored, a request for 930 is 130 and 70
    // away, so the height for 1000 is used. A negative best means nothing was compared yet.
    if (best < 0 || std::abs(it.key() - width) < std::abs(best - width)) {
      best = it.key();
      height = it.value();
    }
  }
  return height;
}

// Measures only a built card with a real width; recording a placeholder would store remembered or
// empty sizes as if they were measured.
void ContractForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!built_ || width() <= 0) return;
  Room& room = Rooms()[RoomKey()];
  room.hint = QWidget::sizeHint();
  room.minimum = QWidget::minimumSizeHint();
  // Dragging a window edge can produce a new width at each step. Once 64 are stored, the next
  // resize drops them all and starts again with the current width.
  if (room.heights.size() >= 64) room.heights.clear();
  room.heights.insert(width(), QWidget::heightForWidth(width()));
}

// The entry pointers are null until the sections are made, so the build comes first and the caller
// gets a usable widget.
QLineEdit* ContractForm::ContractorEntry() {
  Build();
  return company_;
}

QLineEdit* ContractForm::AmountEntry() {
  Build();
  return amount_;
}

// Not const, because it may have to build the card; that also replays queued values, so the result
// includes them. Clear() reads through here and therefore builds the card too.
ContractFormValues ContractForm::Values() {
  Build();
  ContractFormValues v;
  v.company_name = Text(company_);
  v.work_name = Text(work_);
  v.contract_no = Text(number_);
  v.hakedis_type = Text(type_);
  v.idare_name = Text(idare_);
  v.department_name = Text(department_);
  v.application_year = Text(year_);
  v.project_no = Text(project_);
  v.contract_date = Text(contract_date_);
  v.tender_date = Text(tender_date_);
  v.tender_decision_date = Text(decision_date_);
  v.tender_decision_no = Text(decision_no_);
  v.delivery_date = Text(delivery_);
  v.duration_text = Text(duration_);
  v.finish_date = Text(finish_);
  v.revised_finish_date = Text(revised_finish_);
  v.contract_amount = Text(amount_);
  v.contract_vat_mode = Text(vat_mode_);
  v.kdv_rate = Text(vat_rate_);
  v.status = Text(status_);
  v.income_tax_rate = Text(income_tax_);
  v.stamp_tax_rate = Text(stamp_tax_);
  v.vat_withholding_rate = Text(withholding_);
  v.notes = Text(notes_);
  return v;
}

// Before the build the values are copied into the queue, which keeps a placeholder cheap to fill.
// Afterwards they go straight to the controls, with selects set through SetChoice() and text
// fields through SetText().
void ContractForm::SetValues(const ContractFormValues& v) {
  if (!built_) {
    given_.push_back(v);
    return;
  }
  SetText(company_, v.company_name);
  SetText(work_, v.work_name);
  SetText(number_, v.contract_no);
  SetChoice(type_, v.hakedis_type);
  SetText(idare_, v.idare_name);
  SetText(department_, v.department_name);
  SetText(year_, v.application_year);
  SetText(project_, v.project_no);
  SetText(contract_date_, v.contract_date);
  SetText(tender_date_, v.tender_date);
  SetText(decision_date_, v.tender_decision_date);
  SetText(decision_no_, v.tender_decision_no);
  SetText(delivery_, v.delivery_date);
  SetText(duration_, v.duration_text);
  SetText(finish_, v.finish_date);
  SetText(revised_finish_, v.revised_finish_date);
  SetText(amount_, v.contract_amount);
  SetChoice(vat_mode_, v.contract_vat_mode);
  SetText(vat_rate_, v.kdv_rate);
  SetChoice(status_, v.status);
  SetText(income_tax_, v.income_tax_rate);
  SetText(stamp_tax_, v.stamp_tax_rate);
  SetText(withholding_, v.vat_withholding_rate);
  SetText(notes_, v.notes);
}

}  // namespace zorvet::ui
