/*
 * Builds the page's cards and ties the registry table, the two forms and the store together. A row
 * number is a position in keys_, while the selection is kept in the page context as ids and so
 * outlasts this widget. Picking a row keeps its key, reads that entry afresh and fills the forms;
 * a save goes through the logic functions, shows their messages and reads the keys again.
 * Activating a work, or a save that changes the active work's kind, puts a newly built page in
 * place of this one.
 */
#include "ui/screens/contracts/contracts_screen.hpp"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "ui/screens/contracts/contract_form.hpp"
#include "ui/screens/contracts/fuel_card.hpp"
#include "ui/screens/contracts/workitems.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/screens/kept_read.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/table.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// Names of values kept in the page context, so that they are still there when the next page is
// built. The selection holds a RegistryKey or nothing.
constexpr const char* kSelectionState = "contracts.selected";
constexpr const char* kKeysState = "contracts.keys";
constexpr const char* kFirstRowsState = "contracts.first_rows";

// The registry's keys as read for the last visit; `again` reads them anyway.
// A read that failed in part is shown but not kept.
RegistryKeysRead KeptKeys(PageContext& app, bool again) {
  // Lives outside the reader because a partial read returns nothing to keep; its rows and messages
  // still have to reach the caller.
  RegistryKeysRead failed;
  const RegistryKeysRead* kept = KeptOrRead<RegistryKeysRead>(
      app, kKeysState, 0,
      [&]() -> std::optional<RegistryKeysRead> {
        RegistryKeysRead read = ReadRegistryKeys(app.RecordStore());
        if (read.complete) return read;
        failed = std::move(read);
        return std::nullopt;
      },
      again);
  // Returned as a copy, so RefreshRegistry can move the keys out without emptying the kept ones.
  return kept ? *kept : failed;
}

}  // namespace

ContractsScreen::ContractsScreen(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("contractsScreen"));
  RegistryKeysRead read = KeptKeys(app, false);
  Replay(app, read.messages);

  auto* column = Column(this, 12);
  BuildRegistryCard(column, read);
  BuildCompanyCard(column);
  // The contract form is below the first screenful: in a shown window it is
  // made after the page's first paint, in the room a made one took.
  QWidget* window = app.MainWindow();
  contract_form_ = new ContractForm(
      app.Palette(), [this](bool activate) { SaveContractForm(activate); }, window && window->isVisible(), this);
  column->addWidget(contract_form_);
  // A new work: a contract row is no longer what the forms show.
  contract_form_->on_cleared = [this] {
    // A selected company row stays selected, since the company form still shows it. For a contract
    // row the key and the highlight go together, or the next build would load the cleared work
    // again.
    if (auto key = Selected(); key && key->contract_id != 0) {
      SetSelected(std::nullopt);
      table_->MarkRow(-1);
    }
  };

  // One read of the active work for both: its kind picks the last card.
  auto active = app.ActiveContract();
  // Without an active work the fuel card is shown. The pointer of the card not built stays null,
  // and SaveContractForm later compares this flag with the active work's kind.
  shows_fuel_card_ = !active || core::UsesFuelPricing(active->HakedisType);
  if (shows_fuel_card_) {
    fuel_card_ = new FuelPricesCard(app, active, this);
    column->addWidget(fuel_card_);
  } else {
    // The callback captures the context and not this page, because it replaces the page.
    work_items_card_ = new WorkItemsCard(
        app, active, [&app] { ShowContractsScreen(app); }, this);
    column->addWidget(work_items_card_);
  }
  // The row kept from the last build is shown loaded, never only highlighted.
  if (auto key = Selected()) {
    // Done last, since loading a row writes into the company entries and the contract form, which
    // must exist by now. A key no longer in the list is dropped instead.
    const int row = FindRegistryKey(keys_, *key);
    if (row >= 0) {
      table_->MarkRow(row);
      SelectRegistryRow(row);
    } else {
      SetSelected(std::nullopt);
    }
  }
}

void ContractsScreen::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // Repaints come often; the flag lets only the first one post the build.
  if (painted_) return;
  painted_ = true;
  // Posted rather than run here, so the form's widgets are not created inside a paint event.
  if (!contract_form_->Built()) PageContext::Post(contract_form_, [form = contract_form_] { form->Build(); });
}

void ContractsScreen::BuildRegistryCard(QVBoxLayout* column, const RegistryKeysRead& read) {
  const Palette p = app_.Palette();
  QVBoxLayout* box =
      PlacedCard(column, p, QStringLiteral("Kayıtlı Firmalar ve İşler"), Q(RegistrySubtitle(read.company_count)));
  // Set before the table gets its pager, because RowsFrom cuts its blocks out of keys_.
  keys_ = read.keys;
  // The headings follow the cell order of RegistryCells, and each width belongs to the heading at
  // the same position.
  table_ = new DataTable({"Tür", "Ad", "Sözleşme No", "KDV", "Durum"}, {80, 400, 150, 80, 130}, box->parentWidget());
  table_->setObjectName(QStringLiteral("registryTable"));
  table_->SetEmptyText(Q(kRegistryEmptyText));
  // Keys at once, rows a block at a time as they are shown.
  table_->SetPagedRows(static_cast<int>(keys_.size()), [this](int first, int count) { return RowsFrom(first, count); });
  table_->on_select = [this](int row) { SelectRegistryRow(row); };
  box->addWidget(table_->Fill(200));
  box->addWidget(TransparentSpacer(8));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(NewButton(QStringLiteral("Yenile"), "", [this] { RefreshRegistry(); }));
  buttons->addWidget(PrimaryButton(QStringLiteral("Aktif İş Yap"), "", [this] { ActivateSelectedRow(); }));
  buttons->addStretch(1);
  box->addLayout(buttons);
}

std::vector<TableRow> ContractsScreen::RowsFrom(int first, int count) {
  // The range is taken unchecked, so `first + count` must not pass the end of keys_: first 50 and
  // count 50 need at least 100 keys.
  const std::vector<RegistryKey> wanted(keys_.begin() + first, keys_.begin() + first + count);
  // The first block is shown on every visit: kept, as the keys are, while
  // the store stays as it was. A read that said something is not kept.
  if (first != 0) return ReadRows(wanted);
  // Holds the rows of a read that gave messages: they are shown this once, and the reader returns
  // nothing so that they are not kept.
  std::vector<TableRow> said;
  const std::vector<TableRow>* kept = KeptOrRead<std::vector<TableRow>>(
      app_, kFirstRowsState, wanted, [&]() -> std::optional<std::vector<TableRow>> {
        Feedbacks messages;
        std::vector<TableRow> rows = ReadRows(wanted, messages);
        if (messages.Empty()) return rows;
        said = std::move(rows);
        Replay(app_, messages);
        return std::nullopt;
      });
  return kept ? *kept : said;
}

std::vector<TableRow> ContractsScreen::ReadRows(const std::vector<RegistryKey>& wanted) {
  Feedbacks messages;
  std::vector<TableRow> rows = ReadRows(wanted, messages);
  Replay(app_, messages);
  return rows;
}

// Gives exactly one row per key, in order, even after a failed read, so table row numbers keep
// matching positions in keys_.
std::vector<TableRow> ContractsScreen::ReadRows(const std::vector<RegistryKey>& wanted, Feedbacks& messages) {
  std::vector<std::optional<RegistryEntry>> entries = ReadRegistryEntries(app_.RecordStore(), wanted, messages);
  std::vector<TableRow> rows;
  rows.reserve(entries.size());
  for (const auto& e : entries) {
    // A row gone since the keys were read stays blank.
    if (!e) {
      rows.emplace_back();
      continue;
    }
    auto cells = RegistryCells(*e);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

void ContractsScreen::BuildCompanyCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("Firma Bilgileri"),
                                QStringLiteral("Önce firmayı kaydedin; işler bu firmaya bağlanır."));
  QWidget* body = box->parentWidget();
  // Each entry made in its field's box, in reading order (the tab order).
  auto entry = [](QLineEdit*& slot, const char* key, const char* placeholder = "") {
    // `slot` refers to the member pointer itself, so making the entry also sets name_, tax_no_ and
    // the rest. They are null until their grid has made them.
    return [&slot, key, placeholder](QWidget* at) -> QWidget* { return slot = NamedEntry(key, "", placeholder, at); };
  };
  box->addWidget(TitledFormGrid(p, QStringLiteral("KİMLİK"), 3,
                                {{QStringLiteral("Firma Adı"), QString(), entry(name_, "Name", "Yüklenici firma ünvanı")},
                                 {QStringLiteral("Vergi No"), QStringLiteral("10 haneli"), entry(tax_no_, "TaxNo")},
                                 {QStringLiteral("Yetkili"), QString(), entry(contact_, "ContactPerson")}},
                                body));
  box->addWidget(TitledFormGrid(p, QStringLiteral("İLETİŞİM"), 3,
                                {{QStringLiteral("Telefon"), QString(), entry(phone_, "Phone")},
                                 {QStringLiteral("E-posta"), QString(), entry(email_, "Email")},
                                 {QStringLiteral("Adres"), QString(),
                                  [this](QWidget* at) -> QWidget* { return address_ = NamedMultiLine("Address", at); }}},
                                body));
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p, body));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar(
      {
          PrimaryButton(QStringLiteral("Firmayı Kaydet"), "documentSave", [this] { SaveCompanyForm(); }),
          NewButton(QStringLiteral("Yeni Firma"), "contentAdd", [this] { ClearCompanyForm(); }),
      },
      body));
}

std::optional<RegistryKey> ContractsScreen::Selected() const {
  // The pointer form of any_cast gives null for an empty or differently typed value, so a state
  // never set reads as no selection instead of throwing.
  const std::any& state = app_.PageState(kSelectionState);
  if (const auto* key = std::any_cast<RegistryKey>(&state)) return *key;
  return std::nullopt;
}

void ContractsScreen::SetSelected(const std::optional<RegistryKey>& key) {
  // A reference into the context: assigning or resetting it changes the kept selection directly.
  std::any& state = app_.PageState(kSelectionState);
  if (key) {
    state = *key;
  } else {
    state.reset();
  }
}

void ContractsScreen::ShowSelection() {
  auto key = Selected();
  if (!key) return;
  // Looked up by ids because positions shift: a key at row 4 is at row 5 once a company is listed
  // ahead of it.
  int row = FindRegistryKey(keys_, *key);
  if (row < 0) {
    SetSelected(std::nullopt);
    return;
  }
  table_->MarkRow(row);
}

void ContractsScreen::MarkLoaded(const RegistryKey& key) {
  // The key must be kept first, since ShowSelection reads it back. If the list lacks it, the
  // selection is cleared again.
  SetSelected(key);
  ShowSelection();
}

void ContractsScreen::RefreshRegistry() {
  RegistryKeysRead read = KeptKeys(app_, true);
  Replay(app_, read.messages);
  // Leaves keys_ and the table both as they were; changing only one would make row numbers point
  // at the wrong keys.
  if (!read.complete) return;
  // Replaced before the pager is set again, which slices the new list.
  keys_ = std::move(read.keys);
  table_->SetPagedRows(static_cast<int>(keys_.size()), [this](int first, int count) { return RowsFrom(first, count); });
  // Marks the row without loading it, so text typed into the forms survives a refresh.
  ShowSelection();
}

void ContractsScreen::SelectRegistryRow(int row) {
  if (row < 0 || row >= static_cast<int>(keys_.size())) return;
  const RegistryKey key = keys_[static_cast<size_t>(row)];
  // Kept before the read, so the row stays selected even when its record cannot be read.
  SetSelected(key);
  // Read now, as stored now: the list may be older than the last save.
  Feedbacks messages;
  // One key gives one slot even on failure, so front() always has an element.
  std::optional<RegistryEntry> entry = std::move(ReadRegistryEntries(app_.RecordStore(), {key}, messages).front());
  Replay(app_, messages);
  // With no record, the forms keep what they show.
  if (!entry) return;
  FillCompanyForm(entry->company);
  // A company row leaves the contract form as it is.
  if (entry->contract) contract_form_->Fill(*entry->contract);
}

void ContractsScreen::ActivateSelectedRow() {
  // Only the selected row is needed to act on it.
  std::vector<RegistryEntry> chosen;
  // If the key is not listed or its record is gone, `chosen` stays empty and ActivateSelected
  // answers with the notice to pick a work first.
  if (auto key = Selected(); key && FindRegistryKey(keys_, *key) >= 0) {
    Feedbacks messages;
    std::optional<RegistryEntry> entry = std::move(ReadRegistryEntries(app_.RecordStore(), {*key}, messages).front());
    Replay(app_, messages);
    if (entry) chosen.push_back(std::move(*entry));
  }
  ActivationOutcome out = ActivateSelected(app_.RecordStore(), chosen, Selected());
  Replay(app_, out.messages);
  if (!out.rebuild) return;
  // The context is told first, because the new page's constructor asks it for the active contract.
  app_.StoreChanged();
  ShowContractsScreen(app_);
}

CompanyFormValues ContractsScreen::ReadCompanyForm() const {
  // Matched by position to CompanyFormValues: the contact comes fifth here, though it is the third
  // entry on the card.
  return {Text(name_), Text(tax_no_), Text(phone_), Text(email_), Text(contact_), Text(address_)};
}

void ContractsScreen::FillCompanyForm(const store::Company& c) {
  CompanyFormValues v = CompanyFormFrom(c);
  SetText(name_, v.name);
  SetText(tax_no_, v.tax_no);
  SetText(phone_, v.phone);
  SetText(email_, v.email);
  SetText(contact_, v.contact_person);
  SetText(address_, v.address);
}

void ContractsScreen::ClearCompanyForm() {
  // An empty record blanks the company entries through the usual path; the contract form is left
  // alone.
  FillCompanyForm(store::Company{});
  // A new company: no registry row is loaded any more.
  SetSelected(std::nullopt);
  table_->MarkRow(-1);
}

void ContractsScreen::SaveCompanyForm() {
  CompanySave out = SaveCompany(app_.RecordStore(), ReadCompanyForm());
  // Only a blank contractor entry takes the saved name, so a contractor already typed is not
  // replaced.
  if (out.saved && core::TrimSpace(Text(contract_form_->ContractorEntry())).empty()) {
    SetText(contract_form_->ContractorEntry(), out.name);
  }
  Replay(app_, out.messages);
  if (out.saved) RefreshRegistry();
}

void ContractsScreen::SaveContractForm(bool activate) {
  ContractSave out = SaveContract(app_.RecordStore(), contract_form_->Values(), activate);
  Replay(app_, out.messages);
  if (out.amount_refused) contract_form_->AmountEntry()->setFocus();
  // Without an id no contract was stored, so the list and the last card have nothing to follow.
  if (!out.contract_id) return;
  RefreshRegistry();
  app_.StoreChanged();
  // A page built with the fuel card (true) stays while the active work uses fuel pricing; once
  // that turns false the two differ and the page is rebuilt.
  if (app_.ActiveWorkUsesFuelPricing() == shows_fuel_card_) return;
  // The active work changed kind: the last card follows, the forms show what was saved.
  PageContext& app = app_;
  // Copied to a local, like the context reference, before this page is replaced; from there on
  // only locals and the new page are used.
  const int64_t id = *out.contract_id;
  ContractsScreen* page = ShowContractsScreen(app);
  auto contract = store::GetContract(app.RecordStore(), id);
  // A read can succeed and still find nothing, so both are checked before the double dereference.
  // The new page then stays as it was built.
  if (!contract.ok() || !contract->has_value()) return;
  page->ContractFormWidget()->Fill(**contract);
  auto company = store::GetCompany(app.RecordStore(), (*contract)->CompanyID);
  if (!company.ok() || !company->has_value()) return;
  page->FillCompanyForm(**company);
  // Comes after both forms are filled, because it only marks the row and loads nothing. When the
  // company cannot be read, the contract stays filled in but this mark is skipped.
  page->MarkLoaded({(*contract)->CompanyID, id});
}

ContractsScreen* ShowContractsScreen(PageContext& app) {
  // The constructor already reads the store, so changes meant to show must be saved before this
  // call.
  auto* page = new ContractsScreen(app, app.PageParent(false));
  app.SetContent(Destination::Contracts, page);
  return page;
}

}  // namespace zorvet::ui
