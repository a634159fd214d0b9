/*
 * Builds a form with one section per official fuel, two line edits each, and passes its texts to
 * the store and back. The constructor takes the start texts from ReadFuelCard and keeps the edits'
 * pointers in a map keyed by the fuel's full name, and Entries, Save and FillDefaults go through
 * that map. Parsing, checks and storing are left to SaveFuelSettings; messages from either
 * direction reach the user through Replay.
 */
#include "ui/screens/contracts/fuel_card.hpp"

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

FuelPricesCard::FuelPricesCard(PageContext& app, const std::optional<store::Contract>& active, QWidget* parent)
    : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("fuelPricesCard"));
  const Palette p = app.Palette();
  FuelCardStart start = ReadFuelCard(app.RecordStore(), active);
  Replay(app, start.messages);

  // The card is in place before its content, each entry made in its
  // field's box: see the contracts page.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* box = PlacedCard(outer, p, QStringLiteral("İş Kalemleri — Sözleşme Fiyatı (B) ve A1"),
                                QStringLiteral("Dizel/motorin ve benzin fiyatları BURAYA yazılır. Fiyat farkı: "
                                               "(M × B) × [(A2 / A1) − 1]"));
  QWidget* body = box->parentWidget();
  int n = 0;
  for (std::string_view fuel : kOfficialFuels) {
    // at() throws on a missing key, so this relies on ReadFuelCard making an entry for each name
    // in kOfficialFuels.
    const FuelPriceTexts& texts = start.entries.at(std::string(fuel));
    // Only the first fuel gets "benzin", so the names depend on the order of kOfficialFuels: n is
    // 0 for the first pass and 1 for the second, which gives "benzin_B" and then "motorin_B". A
    // third fuel would take "motorin" again.
    const std::string key = n++ == 0 ? "benzin" : "motorin";
    // The callbacks below write the new edits through references into this map node. std::map
    // keeps its nodes in place, so adding the next fuel does not move them.
    auto& [b, a1] = entries_[std::string(fuel)];
    auto entry = [key](QLineEdit*& slot, const char* suffix, const std::string& text, const char* example) {
      return [&slot, key, suffix, text, example](QWidget* at) -> QWidget* {
        return slot = NamedEntry(key + suffix, text, example, at);
      };
    };
    box->addWidget(TitledFormGrid(p, Q(FuelSectionTitle(fuel)), 2,
                                  {{QStringLiteral("Sözleşme Fiyatı (B)"), QStringLiteral("İhale birim fiyatı"),
                                    entry(b, "_B", texts.b, "örn. 49,90000")},
                                   {QStringLiteral("A1 (İhale Tarihi, KDV Hariç)"),
                                    QStringLiteral("Endeks başlangıç fiyatı"), entry(a1, "_A1", texts.a1, "örn. 48,05000")}},
                                  body));
  }
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p, body));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(
      InfoNote(p, QStringLiteral("Fiyatları Türkçe yazımla girin: 49,90000 (virgül ondalık ayırıcıdır)."), body));
  FlexText* note = InfoNote(p, Q(start.active_note), body);
  note->setObjectName(QStringLiteral("fuelActiveNote"));
  box->addWidget(note);
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar(
      {
          PrimaryButton(QStringLiteral("İş Kalemlerini Kaydet"), "documentSave", [this] { Save(); }),
          NewButton(QStringLiteral("Varsayılan Değerleri Getir"), "viewRefresh", [this] { FillDefaults(); }),
      },
      body));
}

// The keys are the full fuel names, the same ones SaveFuelSettings looks up, and the texts go out
// as they stand in the edits, not yet parsed.
FuelPriceEntries FuelPricesCard::Entries() const {
  FuelPriceEntries out;
  for (const auto& [fuel, pair] : entries_) out[fuel] = {Text(pair.first), Text(pair.second)};
  return out;
}

void FuelPricesCard::Save() {
  // The work active now, not when the card was built.
  auto active = app_.ActiveContract();
  std::optional<RefusedFuelEntry> refused;
  // Without an active work the id is 0, which limits the save to the general setting.
  Replay(app_, SaveFuelSettings(app_.RecordStore(), active ? active->ID : 0, Entries(), &refused));
  // A refused price keeps its text and gets the focus.
  if (refused) {
    // Only a price that cannot be read fills `refused`; a half-filled pair or a price of zero
    // gives a message and leaves the focus where it is.
    if (auto it = entries_.find(refused->fuel); it != entries_.end())
      (refused->a1 ? it->second.second : it->second.first)->setFocus();
  }
}

// Changes the edits and nothing in the store: the defaults count only after Save, as the status
// text reminds the user.
void FuelPricesCard::FillDefaults() {
  for (const auto& [fuel, texts] : DefaultFuelPrices()) {
    auto it = entries_.find(fuel);
    if (it == entries_.end()) continue;
    SetText(it->second.first, texts.b);
    SetText(it->second.second, texts.a1);
  }
  app_.SetStatus(kFuelDefaultsStatus);
}

}  // namespace zorvet::ui
