/*
 * Shows the contract's items as numbered sections of five line edits and hands their texts to
 * SaveWorkItems. The constructor fills the rows from ReadWorkItems, and AppendRow serves both that
 * filling and the add button. The position of a row in rows_ ties everything together: Rows
 * returns texts in that order, and a refused amount comes back as an index into it. After a
 * successful save the owner's callback takes over.
 */
#include "ui/screens/contracts/workitems.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

WorkItemsCard::WorkItemsCard(PageContext& app, const std::optional<store::Contract>& active,
                             std::function<void()> on_saved, QWidget* parent)
    : QWidget(parent), app_(app), on_saved_(std::move(on_saved)) {
  setObjectName(QStringLiteral("workItemsCard"));
  const Palette p = app.Palette();
  WorkItemsStart start = ReadWorkItems(app.RecordStore(), active);
  Replay(app, start.messages);

  // The card is in place before its content, each entry made in its
  // field's box: see the contracts page.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* box = PlacedCard(outer, p, QStringLiteral("İş Kalemleri — Sözleşme Birim Fiyat Cetveli"),
                                QStringLiteral("Mal tutarı = Bu dönem miktarı × Sözleşme birim fiyatı"));
  QWidget* body = box->parentWidget();
  auto* rows = new QWidget(body);
  rows->setObjectName(QStringLiteral("workItemRows"));
  // Must be set before the first AppendRow, which adds its section to this layout and takes the
  // section's parent from it. The rows have a layout of their own so that later ones still land
  // above the notes and buttons.
  row_box_ = new QVBoxLayout(rows);
  row_box_->setContentsMargins(0, 0, 0, 0);
  box->addWidget(rows);
  for (const auto& r : start.rows) AppendRow(r);
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p, body));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(InfoNote(
      p, QStringLiteral("Tutarları Türkçe yazımla girin: 1.250,50 (nokta binlik, virgül ondalık ayırıcıdır)."), body));
  box->addWidget(InfoNote(
      p, QStringLiteral("Adı boş bırakılan satırlar kaydedilmez; bir kalemi silmek için adını temizleyip kaydedin."),
      body));
  FlexText* note = InfoNote(p, Q(start.active_note), body);
  note->setObjectName(QStringLiteral("workItemsActiveNote"));
  box->addWidget(note);
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar(
      {
          PrimaryButton(QStringLiteral("İş Kalemlerini Kaydet"), "documentSave", [this] { Save(); }),
          NewButton(QStringLiteral("Satır Ekle"), "contentAdd", [this] { AppendRow({}); }),
      },
      body));
}

// Adds one section at the end and records its edits. An empty `t` gives a blank row, as the add
// button uses it.
void WorkItemsCard::AppendRow(const WorkItemRowTexts& t) {
  const Palette p = app_.Palette();
  // Places count from 1 and take in blank rows: two stored items and three empty rows fill places
  // 1 to 5, so the next added row is 6 and its price edit is named "UnitPrice_6".
  const int place = static_cast<int>(rows_.size()) + 1;
  const std::string n = std::to_string(place);
  // The slots are number, name, unit, quantity, price, the order of the fields in
  // WorkItemRowTexts. Rows and the focus choice in Save rely on these indexes.
  std::array<QLineEdit*, 5> e{};
  // Each entry made in its field's box, the section under the rows.
  auto entry = [&e, &n](int i, const char* key, const std::string& text, const char* example) {
    // Holds references to the locals e and n, so the callbacks have to run before AppendRow ends.
    return [&e, i, key, &n, text, example](QWidget* at) -> QWidget* {
      return e[static_cast<size_t>(i)] = NamedEntry(key + n, text, example, at);
    };
  };
  QWidget* section = TitledFormGrid(
      p, Q(WorkItemSectionTitle(place)), 3,
      {{QStringLiteral("Poz No"), QStringLiteral("Varsa birim fiyat poz numarası"),
        entry(0, "PozNo_", t.poz_no, "örn. Y.16.050/03")},
       {QStringLiteral("İş Kalemi"), QString(), entry(1, "ItemName_", t.item_name, "İş kaleminin adı")},
       {QStringLiteral("Birim"), QStringLiteral("m², saat, adet, kg..."), entry(2, "Unit_", t.unit, "Adet")},
       {QStringLiteral("Sözleşme Miktarı"), QStringLiteral("Toplam ihale miktarı"),
        entry(3, "Quantity_", t.quantity, "örn. 1.250,00")},
       {QStringLiteral("Birim Fiyat"), QStringLiteral("KDV hariç sözleşme fiyatı"),
        entry(4, "UnitPrice_", t.unit_price, "örn. 845,75")}},
      row_box_->parentWidget());
  section->setObjectName(Q("workItem_" + n));
  // Copies the five pointers, so it has to come after the callbacks above have filled them.
  rows_.push_back(e);
  row_box_->addWidget(section);
}

// Blank rows are included on purpose: leaving them out would shift the indexes, and a refusal
// would point at the wrong row.
std::vector<WorkItemRowTexts> WorkItemsCard::Rows() const {
  std::vector<WorkItemRowTexts> out;
  out.reserve(rows_.size());
  for (const auto& e : rows_) out.push_back({Text(e[0]), Text(e[1]), Text(e[2]), Text(e[3]), Text(e[4])});
  return out;
}

void WorkItemsCard::Save() {
  WorkItemsSave out = SaveWorkItems(app_.RecordStore(), app_.ActiveContract(), Rows());
  Replay(app_, out.messages);
  // Slot 3 is the quantity and slot 4 the unit price. If the first row is blank and the second has
  // a bad price, `row` is 1 and the focus goes to rows_[1][4].
  if (out.refused && out.refused->row < rows_.size()) rows_[out.refused->row][out.refused->unit_price ? 4 : 3]->setFocus();
  // Kept as the last step, because the page is built again here and this card may go with it.
  if (out.rebuild && on_saved_) on_saved_();
}

}  // namespace zorvet::ui
