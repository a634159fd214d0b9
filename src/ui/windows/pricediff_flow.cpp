/*
 * Turns the EPDK prices of a period into date-range groups, applies the typed liters and the
 * contract prices B and A1 to them, and carries the result into a saved draft, an Excel or PDF
 * report and the report history. Start comes first: the rebuild inside it fixes groups_,
 * built_period_ and built_filter_, and later steps save, name and report by these, not by the
 * form's current filter. Compute then fixes results_ together with calc_b_, calc_a1_ and
 * calc_rate_, from which the window and both documents take their figures. The button actions pass
 * through FollowPeriod before they compute or save, and an export expects its Prepare step to have
 * succeeded. The free functions around the session supply texts, file names and the history
 * display.
 */
#include "ui/windows/pricediff_flow.hpp"

#include <fmt/format.h>

#include <map>
#include <system_error>

#include "core/file_copy.hpp"
#include "core/paths.hpp"
#include "core/pricediff.hpp"
#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "core/value.hpp"
#include "report/pdf.hpp"
#include "report/pricediff_xlsx.hpp"
#include "store/contracts.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/store.hpp"
#include "ui/shell/format.hpp"
#include "ui/shell/util.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace zorvet::ui {

using core::Decimal;
using core::PriceGroup;

namespace {

// Only the blank test uses the trimmed copy; a text that has content goes back with its outer
// spaces, so " 12 " stays " 12 " and "   " becomes "-".
std::string DashIfBlank(std::string_view text) {
  std::string s = core::TrimSpace(text);
  return s.empty() ? "-" : std::string(text);
}

// The text is read as a stored record with a zero Decimal as the fallback, so a history cell shows
// an amount rather than an error.
std::string MoneyOf(std::string_view text) {
  return core::MoneyTR(core::DDefault(core::Value(std::string(text)), Decimal()), 2);
}

// Stored records (settings, the draft's computed figures) are read as they were written, not as typed.
Decimal ValueOf(std::string_view text) { return core::DDefault(core::Value(std::string(text)), Decimal()); }

// A stored price shown in an entry that the typed reader reads back the same:
// a plain "48.5" of an older setting becomes "48,50000".
std::string PriceForEntry(const std::string& stored) {
  const Decimal value = ValueOf(stored);
  // "48.125" reads as 48 125 typed: kept only when both readers agree.
  if (auto typed = core::ReadTypedAmount(stored, {}); typed.ok() && (!*typed || **typed == value)) return stored;
  // A zero here may be a real 0 or the fallback for a text without a figure. The stored text goes
  // back unchanged in both cases, so a blank setting leaves a blank entry instead of "0,00000".
  return value.IsZero() ? stored : core::DecimalTR(value, 5, 5);
}

const core::AmountEntry kContractPriceEntry{"Sözleşme fiyatı (B)", 0, true};
const core::AmountEntry kA1Entry{"A1 (KDV hariç)", 0, true};

}  // namespace

// Each setting is asked for with the built-in default as its fallback. DocumentOptions calls this
// at every export, so a changed signature setting shows in the next document without reopening the
// window.
report::PriceDiffSignatures PriceDiffSignaturesFrom(store::Store& store) {
  const report::PriceDiffSignatures d = report::DefaultPriceDiffSignatures();
  report::PriceDiffSignatures s;
  s.PreparedBy = store::GetAppSetting(store, "prepared_by", d.PreparedBy);
  s.PreparedTitle = store::GetAppSetting(store, "prepared_title", d.PreparedTitle);
  s.RealizationOfficer = store::GetAppSetting(store, "realization_officer", d.RealizationOfficer);
  s.RealizationTitle = store::GetAppSetting(store, "realization_title", d.RealizationTitle);
  s.SpendingTitle = store::GetAppSetting(store, "spending_title", d.SpendingTitle);
  s.PurchaseOfficer = store::GetAppSetting(store, "purchase_officer", d.PurchaseOfficer);
  s.PurchaseOfficerTitle = store::GetAppSetting(store, "purchase_officer_title", d.PurchaseOfficerTitle);
  return s;
}

// Spaces become underscores before the name is normalized, one for one: "A B" goes into
// NormalizeText as "A_B". The fuel is part of the name, so workbooks of the same period for
// different filters get different proposals.
std::string ProposedPriceDiffXlsxName(std::string_view filter, std::string_view start, std::string_view end) {
  std::string fuel(filter);
  for (char& c : fuel) {
    if (c == ' ') c = '_';
  }
  return "fiyat_farki_" + core::NormalizeText(fuel) + "_" + core::DashedDate(start) + "_" + core::DashedDate(end) +
         ".xlsx";
}

// The name carries no fuel, so two filters over the same period propose the same PDF name.
std::string ProposedPriceDiffPdfName(std::string_view start, std::string_view end) {
  return "fiyat_farki_" + core::DashedDate(start) + "_" + core::DashedDate(end) + ".pdf";
}

// Only the base name of the written file is used, whatever folder the user chose. The leading time
// stamp keeps repeated exports under one name apart in the archive and lets them sort by time.
std::filesystem::path ArchiveCopyPath(const std::filesystem::path& archive_dir, const core::DateTime& now,
                                      const std::filesystem::path& written) {
  return archive_dir / core::PathFromText(core::ArchiveStamp(now) + "_" + core::PathText(written.filename()));
}

// Unlike the amounts, an unreadable VAT text does not stop an action: the default rate steps in
// without a message. Callers can therefore use the result directly, with no error to check.
Decimal PriceDiffVATRate(std::string_view text) {
  auto rate = core::PercentRateFromText(text, Decimal(20));
  return rate.ok() ? *rate : core::DefaultKDVRate();
}

// The store, the messages and the clock are held by reference and must outlive the session. No
// rows exist yet; they come with Start. save_status_ may read opening_ because that member is
// declared earlier and is already filled at this point.
PriceDiffSession::PriceDiffSession(store::Store& store, Messages& messages, const core::Clock& clock,
                                   PriceDiffOpening opening, std::filesystem::path archive_dir,
                                   std::filesystem::path workbook_temp_dir, PriceLoader loader)
    : store_(store),
      messages_(messages),
      clock_(clock),
      opening_(std::move(opening)),
      archive_dir_(std::move(archive_dir)),
      workbook_temp_dir_(std::move(workbook_temp_dir)),
      loader_(std::move(loader)),
      save_status_(opening_.read_only ? kLockedSaveStatus : kNotSaved),
      b_placeholder_(kBothFuelsPlaceholder),
      a1_placeholder_(kBothFuelsPlaceholder) {}

// Works on a fresh form and takes only the liters from `typed`; the firm, the VAT and the prices
// come from the opening and the settings. The session may be started again for another saved work,
// so the status texts and the draft identity are reset here too.
PriceDiffForm PriceDiffSession::Start(const PriceDiffForm& typed, std::string_view shared_filter,
                                      const core::Period& period) {
  PriceDiffForm form;
  form.fuel_filter = FuelFilterOrDefault(shared_filter);
  form.company = opening_.company_name;
  // The contract rate is a fraction while the entry holds a percent: 0.20 is shown as 20, and
  // PriceDiffVATRate turns it back. It must be set before BuildRows, which fixes built_rate_ from
  // this text.
  form.vat_rate = core::DecimalTR(opening_.contract_vat_rate * Decimal(100), 2, 0);
  form.liters = typed.liters;
  LoadFuelSettings(form);
  row_status_.clear();
  save_status_ = std::string(opening_.read_only ? kLockedSaveStatus : kNotSaved);
  total_text_ = "Toplam: 0,00 TL";
  // A rebuilt window belongs to no draft until it saves or restores one.
  draft_id_ = 0;
  // The order matters: BuildRows matches the carried liters against the groups of the previous
  // build, and RestoreDraft needs the new groups, period and filter to find the saved work and
  // place its liters.
  BuildRows(form, period);
  RestoreDraft(form);
  return form;
}

// No draft is restored here. The changed filter makes BuildRows drop draft_id_, so the work of the
// new fuel gets its own identity at its first save.
void PriceDiffSession::ChangeFuel(PriceDiffForm& form, const core::Period& period) {
  LoadFuelSettings(form);
  BuildRows(form, period);
}

void PriceDiffSession::LoadFuelSettings(PriceDiffForm& form) {
  const std::string canonical = core::CanonicalFuelFilterName(form.fuel_filter);
  // With both fuels one pair of prices cannot fit all rows, so the entries are emptied and
  // FuelValuesForGroup looks up each row's product instead. A filter name without a canonical form
  // is handled the same way.
  if (canonical.empty() || canonical == core::kFilterBoth) {
    form.contract_price.clear();
    form.a1_net.clear();
    b_placeholder_ = a1_placeholder_ = std::string(kBothFuelsPlaceholder);
    return;
  }
  b_placeholder_ = "Sözleşme fiyatı (B)";
  a1_placeholder_ = "İhale tarihi KDV hariç fiyat (A1)";
  auto setting = store::ResolveFuelSetting(store_, opening_.contract_id, canonical);
  if (setting.ok() && setting->has_value()) {
    form.contract_price = PriceForEntry((*setting)->ContractPrice);
    form.a1_net = PriceForEntry((*setting)->A1Net);
  }
}

// Reads B, A1 and then the liters row by row, and stops at the first refusal, so the user sees one
// message and one place to mend. On success the liters have exactly one value per group, which
// Compute relies on when it indexes them.
std::optional<PriceDiffAmounts> PriceDiffSession::ReadAmounts(const PriceDiffForm& form) {
  // Cleared first, so Refused() tells about the latest reading and the focus does not jump to an
  // entry that has been mended since.
  refused_.reset();
  PriceDiffAmounts out;
  auto refuse = [this](const core::Error& error, PriceDiffRefusal::Entry entry, std::size_t row) {
    refused_ = PriceDiffRefusal{entry, row};
    messages_.ShowError(error);
    return std::nullopt;
  };
  auto b = core::ReadTypedAmountOr(form.contract_price, kContractPriceEntry, Decimal());
  if (!b.ok()) return refuse(b.error(), PriceDiffRefusal::Entry::ContractPrice, 0);
  auto a1 = core::ReadTypedAmountOr(form.a1_net, kA1Entry, Decimal());
  if (!a1.ok()) return refuse(a1.error(), PriceDiffRefusal::Entry::A1, 0);
  out.contract_price = *b;
  out.a1_net = *a1;
  out.liters.reserve(groups_.size());
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    // The message counts rows from 1 and the refusal from 0: for the third row i is 2, the entry
    // is numbered 3 and refused_ holds row 2. A row without a liters text counts as blank, hence
    // zero.
    const core::AmountEntry entry{"litresi", static_cast<int>(i) + 1, true};
    auto liters = core::ReadTypedAmountOr(i < form.liters.size() ? form.liters[i] : "", entry, Decimal());
    if (!liters.ok()) return refuse(liters.error(), PriceDiffRefusal::Entry::Liters, i);
    out.liters.push_back(*liters);
  }
  return out;
}

// Called once per group, so a both-fuels calculation can use different prices for each product. A
// failed lookup is treated like a missing setting and falls through to the typed pair.
core::Result<std::pair<Decimal, Decimal>> PriceDiffSession::FuelValuesForGroup(const PriceDiffAmounts& amounts,
                                                                               const PriceGroup& group) const {
  auto setting = store::ResolveFuelSetting(store_, opening_.contract_id, group.YakitTipi);
  if (setting.ok() && setting->has_value()) {
    return std::pair{ValueOf((*setting)->ContractPrice), ValueOf((*setting)->A1Net)};
  }
  const Decimal& b = amounts.contract_price;
  const Decimal& a1 = amounts.a1_net;
  // Both typed prices are needed: B = 50 with a blank A1 reads as 50 and 0 and ends in the error
  // below rather than in a difference against zero.
  if (!b.IsZero() && !a1.IsZero()) return std::pair{b, a1};
  return core::NewUserInputError(group.YakitTipi +
                                 " için Sözleşme Fiyatı (B) / A1 ayarı bulunamadı. Önce Sözleşme ve Fiyat Ayarları "
                                 "ekranından kaydedin.");
}

// The liters are collected under the old groups before anything changes. An invalid period then
// returns early with the groups, the results and the built period intact; only the status text
// tells of it.
bool PriceDiffSession::BuildRows(PriceDiffForm& form, const core::Period& period) {
  // Group key -> trimmed liters text of the rows being replaced.
  std::map<std::string, std::string> typed;
  for (std::size_t i = 0; i < groups_.size() && i < form.liters.size(); ++i) {
    typed[groups_[i].Key()] = core::TrimSpace(form.liters[i]);
  }
  if (!period.Start.Valid() || !period.End.Valid()) {
    row_status_ = "Dönem tarihleri geçersiz.";
    return false;
  }
  const std::vector<core::FuelPrice> prices =
      loader_ ? loader_(period, form.fuel_filter) : std::vector<core::FuelPrice>{};
  // Must compare before the two assignments below overwrite the old values. A refresh of the same
  // period and filter keeps the draft identity; any other rebuild gives it up, so a later report
  // cannot mark the former period's draft.
  if (built_period_ != period || form.fuel_filter != built_filter_) draft_id_ = 0;
  built_period_ = period;
  built_filter_ = form.fuel_filter;

  const core::PeriodDiagnostics diag = core::PricePeriodDiagnostics(prices, period.Start, period.End, form.fuel_filter);
  groups_ = diag.Groups;
  // Raised even when the new groups equal the old ones, because the liters texts may have moved
  // and the window makes its row widgets anew on this number.
  ++rows_build_;
  // Resized to the new groups first, then filled by key. A range that was 1-10 and is now 1-15 has
  // another key and starts blank, while an unchanged range keeps its liters even if its row
  // position moved.
  form.liters.assign(groups_.size(), std::string());
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (auto it = typed.find(groups_[i].Key()); it != typed.end()) form.liters[i] = it->second;
  }
  // View pairs results with groups by index, so results of the old groups would show beside the
  // wrong ranges if they stayed.
  results_.clear();
  has_results_ = false;
  // View nets the A2 column with this rate. A VAT typed later changes that column only at the next
  // rebuild, although Compute reads the entry afresh.
  built_rate_ = PriceDiffVATRate(form.vat_rate);

  row_status_ = fmt::format("{} EPDK kaydı / {}-{} gün / {} tarih aralığı", diag.PriceCount, diag.CompleteDays,
                            diag.TotalDays, groups_.size());
  if (!diag.MissingDays.empty()) row_status_ += fmt::format(" — {} gün eksik", diag.MissingDays.size());
  return true;
}

// Returns true only when nothing had to be done. After a successful rebuild it still returns
// false: the first press refreshes the rows and explains it, and a second press finds the periods
// equal and goes on. Before the first build built_period_ is absent and so differs from any
// period.
bool PriceDiffSession::FollowPeriod(PriceDiffForm& form, const core::Period& period) {
  if (built_period_ == period) return true;
  // Taken before BuildRows replaces built_period_, since the message names the old and the new
  // period.
  const std::string before = BuiltStart() + " - " + BuiltEnd();
  if (!BuildRows(form, period)) {
    messages_.ShowWarning("Dönem tarihleri geçersiz.");
  } else {
    messages_.ShowInfo("Bilgi", "Dönem değiştiği için tarih aralıkları yenilendi (" + before + " yerine " +
                                    BuiltStart() + " - " + BuiltEnd() +
                                    "). Satırları kontrol edip işlemi yeniden başlatın.");
  }
  RestoreDraft(form);
  return false;
}

// The day text in the form the store calls and file names here are given. Stored drafts are
// compared through core::ISODateText, so a direct comparison with a draft's StartDate would not
// match.
std::string PriceDiffSession::BuiltStart() const { return built_period_ ? built_period_->Start.TR() : std::string(); }
std::string PriceDiffSession::BuiltEnd() const { return built_period_ ? built_period_->End.TR() : std::string(); }

bool PriceDiffSession::Calculate(PriceDiffForm& form, const core::Period& period) {
  return FollowPeriod(form, period) && Compute(form, true);
}

// Saves without calculating. The payload carries whatever results exist, and zeros for rows that
// have none.
bool PriceDiffSession::Save(PriceDiffForm& form, const core::Period& period) {
  return FollowPeriod(form, period) && SaveWork(form, false, kStatusDraft);
}

bool PriceDiffSession::NextStep(PriceDiffForm& form, const core::Period& period) {
  if (!FollowPeriod(form, period)) return false;
  // A refused amount keeps the user here to mend it.
  if (!opening_.read_only && !ReadAmounts(form)) return false;
  // The outcome is not looked at: SaveWork has told the user of a failure itself, and a work that
  // could not be stored does not block the next step. That is why refused amounts are checked
  // separately above.
  if (!opening_.read_only) SaveWork(form, false, kStatusCalculated);
  return true;
}

bool PriceDiffSession::PrepareWorkbook(PriceDiffForm& form, const core::Period& period) {
  if (opening_.read_only) {
    messages_.ShowWarning("Kilitli dosyada yeni rapor oluşturulamaz. Mevcut rapor arşivden açılabilir.");
    return false;
  }
  // ReadAmounts runs even when results exist, because EnsureResults then returns without looking
  // at the form and a refused amount would pass unnoticed.
  return FollowPeriod(form, period) && ReadAmounts(form) && EnsureResults(form);
}

bool PriceDiffSession::PreparePdf(PriceDiffForm& form, const core::Period& period) {
  return FollowPeriod(form, period) && ReadAmounts(form) && EnsureResults(form);
}

// Rows are gathered aside and moved into results_ only when every group succeeded, so a product
// without prices leaves the earlier results, total and rates as they were. One shared rate applies
// to all rows.
bool PriceDiffSession::Compute(const PriceDiffForm& form, bool save) {
  if (opening_.read_only) return false;
  const std::optional<PriceDiffAmounts> amounts = ReadAmounts(form);
  if (!amounts) return false;
  const Decimal rate = PriceDiffVATRate(form.vat_rate);
  std::vector<core::PriceDiffRow> rows;
  rows.reserve(groups_.size());
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    auto values = FuelValuesForGroup(*amounts, groups_[i]);
    if (!values.ok()) {
      messages_.ShowError(values.error());
      return false;
    }
    rows.push_back(core::CalculatePriceDiffRow(groups_[i], amounts->liters[i], values->first, values->second, rate));
  }
  results_ = std::move(rows);
  has_results_ = true;
  // These three are kept with the results, so typing in the entries afterwards does not alter what
  // the window shows or the documents print until the next calculation.
  calc_b_ = amounts->contract_price;
  calc_a1_ = amounts->a1_net;
  calc_rate_ = rate;
  Decimal total;
  // LineOf reads calc_b_, calc_a1_ and calc_rate_, so the sum has to come after they are set.
  // Adding the line totals keeps the window's total in step with the totals of its rows.
  for (const core::PriceDiffRow& row : results_) total += LineOf(row).Total;
  total_text_ = "Toplam: " + core::MoneyTR(total, 2) + " TL";
  // A failed save does not undo the calculation: without a chosen file, for example, the results
  // still stand and true is returned.
  if (save) SaveWork(form, true, kStatusCalculated);
  return true;
}

// The line rule the documents print by, so the window never shows another figure.
core::PriceDiffLine PriceDiffSession::LineOf(const core::PriceDiffRow& row) const {
  return core::PriceDiffLineValues(row, calc_b_, calc_a1_, calc_rate_);
}

const std::vector<std::string>& PriceDiffSession::HeaderRow() {
  // The first four titles match PriceDiffRowView::cells, the fifth is the liters entry, and the
  // last three are price_diff, vat and total. A change of order must be made in both places.
  static const std::vector<std::string> header{
      "Tarih Aralığı", "Yakıt", "A2 EPDK (KDV Hariç)", "Güncel Tutar (KDV Dahil)", "Litre (M)", "Fiyat Farkı",
      "KDV",           "Toplam"};
  return header;
}

PriceDiffView PriceDiffSession::View() const {
  PriceDiffView view;
  view.rows_build = rows_build_;
  view.rows.reserve(groups_.size());
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    const PriceGroup& g = groups_[i];
    PriceDiffRowView row;
    row.key = g.Key();
    row.cells = {g.TarihAraligi(), g.YakitTipi,
                 core::DecimalTR(core::NetPriceFromGross(g.EpdkGross, built_rate_), 5, 2),
                 core::DecimalTR(g.EpdkGross, 5, 0)};
    row.price_diff = row.vat = row.total = "-";
    // The same index fits both lists because Compute adds one result per group in group order and
    // BuildRows clears the results whenever the groups change.
    if (has_results_ && i < results_.size()) {
      const core::PriceDiffLine line = LineOf(results_[i]);
      row.price_diff = core::MoneyTR(line.PriceDiff, 2);
      row.vat = core::MoneyTR(line.VAT, 2);
      row.total = core::MoneyTR(line.Total, 2);
    }
    view.rows.push_back(std::move(row));
  }
  view.row_status = row_status_;
  view.save_status = save_status_;
  view.total_text = total_text_;
  view.contract_price_placeholder = b_placeholder_;
  view.a1_placeholder = a1_placeholder_;
  return view;
}

store::PriceDraftPayload PriceDiffSession::Payload(const PriceDiffForm& form) const {
  store::PriceDraftPayload p;
  p.FileID = opening_.file_id;
  p.FileNo = opening_.file ? opening_.file->FileNo : std::string();
  // Period and filter are those of the built rows, not of the form, so the draft is filed under
  // what its rows actually cover.
  p.StartDate = BuiltStart();
  p.EndDate = BuiltEnd();
  p.FuelFilter = built_filter_;
  p.Firma = core::TrimSpace(form.company);
  p.ContractPrice = core::TrimSpace(form.contract_price);
  p.A1Net = core::TrimSpace(form.a1_net);
  const Decimal rate = PriceDiffVATRate(form.vat_rate);
  p.KDVRate = rate.PlainText();
  // Holds pointers into results_, which this const method leaves alone. Groups without a result
  // are simply not found below.
  std::map<std::string, const core::PriceDiffRow*> by_key;
  for (const core::PriceDiffRow& row : results_) by_key[row.Group.Key()] = &row;
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    const PriceGroup& g = groups_[i];
    store::PriceDraftRow r;
    r.StartDate = g.StartDate.ISO();
    r.EndDate = g.EndDate.ISO();
    r.YakitTipi = g.YakitTipi;
    r.EpdkGross = g.EpdkGross.PlainText();
    r.A2Net = core::NetPriceFromGross(g.EpdkGross, rate).PlainText();
    r.Liters = i < form.liters.size() ? core::TrimSpace(form.liters[i]) : std::string();
    // The zeros mark a row without a result: RestoreDraft recalculates only when it finds a
    // non-zero PriceDiff.
    r.ContractPrice = r.A1Net = r.PriceDiff = r.VAT = r.Total = "0";
    if (auto it = by_key.find(g.Key()); it != by_key.end()) {
      r.ContractPrice = it->second->ContractPrice.PlainText();
      r.A1Net = it->second->A1Net.PlainText();
      r.PriceDiff = it->second->PriceDiff.PlainText();
      r.VAT = it->second->VAT.PlainText();
      r.Total = it->second->Total.PlainText();
    }
    p.Rows.push_back(std::move(r));
  }
  return p;
}

// `silent` holds back the warnings, the store error and the success message, but not a refused
// amount, which ReadAmounts shows either way. A store failure is logged in both modes. On success
// draft_id_ names the draft that a later workbook report is marked on.
bool PriceDiffSession::SaveWork(const PriceDiffForm& form, bool silent, std::string_view status) {
  if (opening_.read_only) {
    if (!silent)
      messages_.ShowWarning("Kilitli dosyada değişiklik kaydedilemez. Önce Revize Aç işlemi uygulanmalıdır.");
    return false;
  }
  if (opening_.file_id <= 0) {
    if (!silent) messages_.ShowWarning("Fiyat farkı çalışmasını kaydetmek için önce bir dosya seçin.");
    return false;
  }
  // The draft keeps the texts as typed; a text the reader refuses is never stored.
  if (!ReadAmounts(form)) return false;
  auto saved = store::SavePriceDifferenceDraft(store_, opening_.file_id, BuiltStart(), BuiltEnd(), built_filter_,
                                               core::TrimSpace(form.company), core::TrimSpace(form.contract_price),
                                               core::TrimSpace(form.a1_net), PriceDiffVATRate(form.vat_rate),
                                               Payload(form), status, "");
  std::optional<core::Error> failure;
  if (!saved.ok()) {
    failure = saved.error();
  } else if (!saved->has_value()) {
    failure = core::NewUserInputError("Dönem tarihleri geçersiz.");
  }
  if (failure) {
    if (!silent) messages_.ShowError(*failure);
    messages_.Log("Fiyat farkı kayıt hatası: " + failure->Text());
    return false;
  }
  const store::PriceDifferenceDraft& draft = **saved;
  draft_id_ = draft.ID;
  save_status_ = "Son kayıt: " + StampTR(draft.UpdatedAt) + " / " + std::string(status);
  (void)store::UpdateFileProgress(store_, opening_.file_id, "Fiyat Farkı", "",
                                  "Fiyat farkı çalışması kaydedildi (" + built_filter_ + ")",
                                  status == kStatusCalculated ? "Hesaplandı" : "Devam Ediyor");
  if (!silent) messages_.ShowInfo("Bilgi", "Fiyat farkı çalışması aktif dosyaya kaydedildi.");
  return true;
}

// Needs rows already built, since it searches by the built period and filter and fills only groups
// that exist. Prices are not taken from the draft: B and A1 stay as the form has them.
bool PriceDiffSession::RestoreDraft(PriceDiffForm& form) {
  if (opening_.file_id <= 0) return false;
  auto loaded =
      store::LoadPriceDifferenceDraft(store_, opening_.file_id, BuiltStart(), BuiltEnd(), built_filter_, true);
  if (!loaded.ok() || !loaded->has_value()) return false;
  const store::PriceDifferenceDraft& draft = **loaded;

  std::map<std::string, std::string> saved;
  bool had_results = false;
  for (const store::PriceDraftRow& row : draft.Payload.Rows) {
    // The key is put together from the saved ISO dates and product so that it can be looked up
    // with PriceGroup::Key(). The separators and their order must stay the same as there.
    saved[row.StartDate + "|" + row.EndDate + "|" + row.YakitTipi] = row.Liters;
    if (!core::TrimSpace(row.PriceDiff).empty() && !ValueOf(row.PriceDiff).IsZero()) had_results = true;
  }
  // A saved liters text replaces the one in the form for the same group, even if it is blank;
  // groups the draft does not know keep theirs.
  for (std::size_t i = 0; i < groups_.size() && i < form.liters.size(); ++i) {
    if (auto it = saved.find(groups_[i].Key()); it != saved.end()) {
      // As typed, so the typed reader reads it as it read it at the save.
      form.liters[i] = core::TrimSpace(it->second);
    }
  }
  if (!core::TrimSpace(draft.Firma).empty()) form.company = draft.Firma;

  // Another period's draft lends its liters, never its identity: a later
  // save or report of this work must not overwrite or mark it.
  const bool same_work = draft.FileID == opening_.file_id && draft.StartDate == core::ISODateText(BuiltStart()) &&
                         draft.EndDate == core::ISODateText(BuiltEnd()) &&
                         core::TrimSpace(draft.FuelFilter) == core::TrimSpace(built_filter_);
  if (same_work) {
    draft_id_ = draft.ID;
    save_status_ = "Son kayıt: " + StampTR(draft.UpdatedAt) + " / " + draft.Status;
  }
  // Results are calculated again from the current prices and the restored liters, not read back
  // from the draft. Saving is off, because opening a work must not write to the store, least of
  // all a borrowed draft under this period.
  if (had_results) Compute(form, false);
  return true;
}

// Existing results are used as they are; only when there are none does this calculate and silently
// save.
bool PriceDiffSession::EnsureResults(const PriceDiffForm& form) { return has_results_ || Compute(form, true); }

std::string PriceDiffSession::ProposedXlsxName() const {
  return ProposedPriceDiffXlsxName(built_filter_, BuiltStart(), BuiltEnd());
}

std::string PriceDiffSession::ProposedPdfName() const { return ProposedPriceDiffPdfName(BuiltStart(), BuiltEnd()); }

// Takes the figures of the last calculation rather than the form's, so a document agrees with the
// window. B is not among the options and goes to the exporters as its own argument.
report::PriceDiffOptions PriceDiffSession::DocumentOptions() const {
  report::PriceDiffOptions options;
  options.A1 = calc_a1_;
  options.VATRate = calc_rate_;
  options.Signatures = PriceDiffSignaturesFrom(store_);
  return options;
}

// The firm is read from the form at export time, the figures from the last calculation. Archiving
// starts only once the file is written, and its troubles do not change the true result, since the
// user's workbook exists by then.
bool PriceDiffSession::ExportWorkbook(const PriceDiffForm& form, const std::filesystem::path& path) {
  const std::string company = core::TrimSpace(form.company);
  auto st = report::ExportPriceDifferenceXLSX(results_, path, company, calc_b_, DocumentOptions(), clock_,
                                              report::WorkbookOptions{workbook_temp_dir_});
  if (!st.ok()) {
    messages_.ShowError(st.error());
    return false;
  }
  ArchiveAndRegister(company, path);
  return true;
}

// A PDF is neither copied to the archive nor entered in the report history; only the workbook goes
// through ArchiveAndRegister.
bool PriceDiffSession::ExportPdf(const PriceDiffForm& form, const std::filesystem::path& path) {
  auto st = report::ExportPriceDifferencePDF(results_, path, core::TrimSpace(form.company), calc_b_, DocumentOptions());
  if (!st.ok()) {
    messages_.ShowError(st.error());
    return false;
  }
  messages_.Log("Fiyat farkı PDF raporu oluşturuldu: " + core::ShownPath(path));
  messages_.ShowInfo("Bilgi", "PDF raporu oluşturuldu.");
  return true;
}

// A failing step does not stop the next ones: its text is collected, and the user gets one closing
// message, a warning if the list has entries.
void PriceDiffSession::ArchiveAndRegister(const std::string& company, const std::filesystem::path& written) {
  std::vector<std::string> failed_steps;
  const std::filesystem::path copy = ArchiveCopyPath(archive_dir_, clock_.Now(), written);
  auto copied = core::CopyFileTo(written, copy);
  if (!copied.ok()) {
    messages_.Log("Fiyat farkı raporu arşive kopyalanamadı: " + copied.error().Text());
    failed_steps.push_back("Arşiv kopyası alınamadı: " + copied.error().Text());
  }
  // When the copy failed, the history and the draft point to the file the user saved, so the
  // report can still be opened from there.
  const std::string recorded = core::PathText(copied.ok() ? copy : written);

  auto report = store::SavePriceDiffReport(store_, BuiltStart(), BuiltEnd(), built_filter_, company, calc_b_, calc_a1_,
                                           calc_rate_, results_, recorded, opening_.file_id);
  if (!report.ok()) {
    messages_.Log("Fiyat farkı raporu geçmişe yazılamadı: " + report.error().Text());
    failed_steps.push_back("Rapor geçmişe yazılamadı: " + report.error().Text());
  }
  if (draft_id_ > 0) {
    // Only the draft of the period and fuel the rows were built for.
    auto draft = store::GetPriceDifferenceDraftByID(store_, draft_id_);
    // The draft is read again from the store and must agree in file, both dates and filter before
    // it is marked as reported. An id alone would not show that it still belongs to these rows.
    if (draft.ok() && draft->has_value() && (*draft)->FileID == opening_.file_id &&
        (*draft)->StartDate == core::ISODateText(BuiltStart()) && (*draft)->EndDate == core::ISODateText(BuiltEnd()) &&
        core::TrimSpace((*draft)->FuelFilter) == core::TrimSpace(built_filter_)) {
      (void)store::MarkPriceDifferenceReported(store_, draft_id_, recorded);
    }
  }
  (void)store::UpdateFileProgress(store_, opening_.file_id, "Fiyat Farkı", "", "Fiyat farkı raporu oluşturuldu",
                                  "Hesaplandı");
  messages_.Log("Fiyat farkı Excel raporu oluşturuldu: " + core::ShownPath(written));
  if (failed_steps.empty()) {
    messages_.ShowInfo("Bilgi", "Fiyat farkı raporu oluşturuldu ve arşive kaydedildi.");
    return;
  }
  std::string text = "Fiyat farkı raporu oluşturuldu: " + core::ShownPath(written);
  for (const std::string& step : failed_steps) text += "\n" + step;
  messages_.ShowWarning(text);
}

// ---- history ----

std::string ReportState(const store::PriceDiffHistoryItem& item) {
  // ReportFound is taken as the item carries it, without a look at the disk; OpenHistoryReport
  // checks the file itself when the user wants to open it.
  if (core::TrimSpace(item.ReportPath).empty()) return "Yok";
  return item.ReportFound ? "Var" : "Eksik";
}

std::vector<std::string> HistoryCells(const store::PriceDiffHistoryItem& item) {
  // The order is fixed by the columns of the history table: four texts, three amounts and the
  // report state.
  return {DashIfBlank(item.FileNo),     DashIfBlank(item.PeriodLabel()),
          DashIfBlank(item.FuelFilter), DashIfBlank(item.Status),
          MoneyOf(item.TotalLiters),    MoneyOf(item.PriceDiffTotal),
          MoneyOf(item.GrandTotal),     ReportState(item)};
}

std::string HistoryDetail(const store::PriceDiffHistoryItem& item) {
  return "Dönem: " + item.PeriodLabel() + "   |   Yakıt: " + DashIfBlank(item.FuelFilter) + "\n" +
         "Yüklenici: " + DashIfBlank(item.Firma) + "   |   Durum: " + DashIfBlank(item.Status) + "\n" +
         "Fiyat Farkı: " + MoneyOf(item.PriceDiffTotal) + " TL   |   KDV: " + MoneyOf(item.VATTotal) +
         " TL   |   Genel Toplam: " + MoneyOf(item.GrandTotal) + " TL\n" + "Rapor: " + DashIfBlank(item.ReportPath) +
         "\n" + "Son güncelleme: " + StampTR(item.UpdatedAt);
}

std::string HistoryCountText(std::size_t count) { return fmt::format("{} çalışma listeleniyor.", count); }

// Tells apart a work that never had a report, a recorded file that is gone and a failure while
// opening, so each case gets its own message.
void OpenHistoryReport(const store::PriceDiffHistoryItem& item, Messages& messages,
                       const std::function<core::Status(const std::filesystem::path&)>& open) {
  const std::string path = core::TrimSpace(item.ReportPath);
  if (path.empty()) {
    messages.ShowWarning("Bu çalışma için arşivlenmiş rapor yok.");
    return;
  }
  const std::filesystem::path file = core::PathFromText(path);
  std::error_code ec;
  // The error_code form does not throw: a path that cannot be checked, such as one on an
  // unreachable drive, gives false and is reported as not found.
  if (!std::filesystem::exists(file, ec)) {
    messages.ShowWarning("Rapor kaydı var fakat dosya bulunamadı:\n" + path);
    return;
  }
  if (auto st = open(file); !st.ok()) messages.ShowError(st.error());
}

}  // namespace zorvet::ui
