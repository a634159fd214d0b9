/*
 * Runs a statement window's work without its widgets: it builds the entry table, turns the typed
 * entries into engine rows, has the store summarise them and saves the draft. BuildRows must come
 * before Calculate, because it fills the price groups or work items that the entries are matched
 * to by position. Calculate then goes through the header amounts, the rows and the summary, and
 * stops at the first step that fails. The engine rows are kept in the session and shared by the
 * summary, the draft and the workbook export. Contracts that use fuel and those with work items
 * take separate paths up to the engine rows and the same one after them.
 */
#include "ui/windows/hakedis_flow.hpp"

#include <map>
#include <set>
#include <utility>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_records.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/format.hpp"
#include "ui/shell/util.hpp"
#include "ui/windows/hakedis_payload.hpp"

namespace zorvet::ui::hakedis {
namespace hk = core::keys::header;
namespace rk = core::keys::row;
namespace {

// Work-item rows name their item and its position number besides the engine's keys.
constexpr const char* kItemName = "item_name";
constexpr const char* kPozNo = "poz_no";

constexpr std::string_view kLockedCalc =
    "Bu dosya kilitlidir. Hesaplama için önce Dosya Yönetimi bölümünden revize açın.";
constexpr std::string_view kNoFuelRows = "Hakediş oluşturmak için litre girilmiş satır bulunmalı.";
constexpr std::string_view kNoQuantity = "Hakediş oluşturmak için miktar girilmiş en az bir iş kalemi bulunmalı.";
constexpr std::string_view kNoItems = "Hakediş oluşturmak için önce sözleşmenin iş kalemlerini tanımlayın.";

std::string Money(const core::Decimal& d) { return core::MoneyTR(d, 2) + " TL"; }

std::string DashIfBlank(const std::string& text) { return core::TrimSpace(text).empty() ? "-" : text; }

// The fuels' prices read once per rebuild or calculation, not once per row.
class PriceCache {
 public:
  PriceCache(store::Store& store, int64_t contract_id) : store_(store), contract_id_(contract_id) {}
  // The settings are read on the first request for a fuel. The reference stays valid while other
  // fuels are added, because a std::map does not move its elements.
  const FuelPrices& For(const std::string& fuel) {
    auto it = prices_.find(fuel);
    if (it == prices_.end()) it = prices_.emplace(fuel, SettingsFor(store_, contract_id_, fuel)).first;
    return it->second;
  }

 private:
  store::Store& store_;
  int64_t contract_id_;
  std::map<std::string, FuelPrices> prices_;
};

// A work item's stored typed amount in its cell: a text the typed reader
// refuses is shown as stored, to be mended on the contracts page.
std::string TypedCell(const std::string& stored, int places) {
  auto read = core::ReadTypedAmountOr(stored, {}, core::Decimal());
  return read.ok() ? core::DecimalTR(*read, places, 2) : core::TrimSpace(stored);
}

std::string Entry(const std::vector<std::string>& entries, size_t i) {
  // A list shorter than the table reads as blank for the missing rows instead of running past its
  // end.
  return i < entries.size() ? core::TrimSpace(entries[i]) : std::string();
}

// The map elements of a payload's "rows"; anything else gives none.
// Takes the rows out of the payload: a long statement's rows are not copied.
std::vector<core::ValueMap> RowMaps(core::ValueMap&& payload) {
  std::vector<core::ValueMap> out;
  auto it = payload.find(hk::kRows);
  if (it == payload.end()) return out;
  // The rows can sit in the payload in two forms. In a general list, elements that are not maps
  // are dropped; a list of maps is moved out whole. Either way the payload's rows are spent
  // afterwards.
  if (auto* list = it->second.As<core::ValueList>()) {
    out.reserve(list->size());
    for (core::Value& v : *list) {
      if (auto* m = v.As<core::ValueMap>()) out.push_back(std::move(*m));
    }
  } else if (auto* maps = it->second.As<core::MapList>()) {
    out = std::move(*maps);
  }
  return out;
}

// For a quantity of 10 at a price of 25 and a rate of 0.20, the amount is 250, the VAT 50 and the
// row total 300. The item name also goes under the fuel key and the quantity under the liters key,
// so code that reads fuel rows finds them. A work item has no price difference, hence the zeros.
core::Row WorkItemRow(const StatementDates& period, const store::ContractWorkItem& item, const core::Decimal& q,
                      const core::Decimal& p, const core::Decimal& rate) {
  core::Decimal amount = q * p;
  core::Decimal vat = amount * rate;
  core::Row r;
  r.Set(rk::kStartDate, core::TrimSpace(period.start));
  r.Set(rk::kEndDate, core::TrimSpace(period.end));
  r.Set(rk::kYakitTipi, item.ItemName);
  r.Set(kItemName, item.ItemName);
  r.Set(kPozNo, item.PozNo);
  r.Set(rk::kUnit, item.Unit);
  r.Set(rk::kQuantity, q.PlainText());
  r.Set(rk::kLiters, q.PlainText());
  r.Set(rk::kContractPrice, p.PlainText());
  r.Set(rk::kContractAmount, amount.PlainText());
  r.Set(rk::kContractVAT, vat.PlainText());
  r.Set(rk::kPriceDiff, "0");
  r.Set(rk::kVAT, "0");
  r.Set(rk::kRowTotal, (amount + vat).PlainText());
  r.Set(rk::kTotal, "0");
  return r;
}

}  // namespace

std::vector<SummaryLine> SummaryLines(const core::HakedisSummary& s) {
  std::vector<SummaryLine> out = {
      {"A - Sözleşme fiyatları ile yapılan mal tutarı (kümülatif)", Money(s.CumulativeContractTotal)},
      {"B - Fiyat farkı tutarı (kümülatif)", Money(s.CumulativePriceDiffTotal)},
      {"C - Toplam tutar (A+B)", Money(s.CumulativeNetTotal)},
      {"D - Bir önceki hakediş toplamı", Money(s.PreviousNetTotal)},
      {"E - Bu hakedişin KDV hariç tutarı (C-D)", Money(s.CurrentNetTotal)},
      {"F - KDV (%" + PercentText(s.KDVRate) + ")", Money(s.CurrentVATTotal)},
      {"G - Tahakkuk tutarı", Money(s.CurrentGrossTotal)},
  };
  // Each deduction gets its own line ahead of their total, so the list grows with the deductions
  // while NET stays last.
  for (const core::DeductionItem& d : s.DeductionItems) out.push_back({"H - " + d.Label, Money(d.Amount)});
  out.push_back({"H - Toplam Kesintiler / Mahsuplar", Money(s.DeductionAmount)});
  out.push_back({"NET - Yükleniciye ödenecek", Money(s.PayableTotal), true});
  return out;
}

std::string LeftOutHistoryText(int count, const std::vector<std::string>& contract_nos) {
  // An empty text is what tells BeginWorkbook that there is nothing to warn about.
  if (count <= 0) return {};
  std::string numbers;
  // The numbers are quoted and separated by commas: A1 and A2 give "A1", "A2".
  for (const std::string& no : contract_nos) numbers += (numbers.empty() ? "\"" : ", \"") + no + "\"";
  return "Bu sözleşmenin " + std::to_string(count) + " kayıtlı hakedişi eski sözleşme numarasıyla (" + numbers +
         ") kayıtlı ve önceki toplamlara katılmadı.";
}

// A statement's rows hold the plain decimals the program wrote, not typed text.
std::string LitersForEntry(std::string_view text) { return NormalizeLitersForEntry(text); }

std::string TypedLitersForEntry(std::string_view text) {
  std::string trimmed = core::TrimSpace(text);
  auto value = core::ReadTypedAmount(trimmed, {"litresi", 0, true});
  // Text that is refused, blank or zero comes back trimmed but otherwise as typed, so the user
  // sees what was entered and not a corrected figure.
  if (!value.ok() || !value->has_value() || (*value)->IsZero()) return trimmed;
  return core::DecimalTR(**value, 5, 0);
}

StatementContext MakeContext(store::Store& store, store::Contract contract, std::optional<store::WorkFile> file) {
  StatementContext ctx;
  ctx.contract = std::move(contract);
  ctx.file = std::move(file);
  // Without a work file the statement is never read-only; with one, the store decides whether it
  // can be edited.
  ctx.read_only = ctx.file && !store::IsFileEditable(store, ctx.file->ID);
  return ctx;
}

// The fuel flag is read from ctx_ because ctx has been moved from by then; ctx_ must therefore be
// declared before uses_fuel_ in the class.
Session::Session(Host& host, StatementContext ctx)
    : host_(host), store_(host.Store()), ctx_(std::move(ctx)), uses_fuel_(ctx_.UsesFuel()) {
  if (ctx_.read_only) autosave_ = "Bu dosya kilitli. Hesaplama için önce revize açın.";
}

StatementDates Session::StatementPeriod(const Form& form) const {
  if (!uses_fuel_) return {form.Trimmed(Field::PeriodStart), form.Trimmed(Field::PeriodEnd)};
  // Fuel rows belong to the period they were built for. Using that period keeps the header in step
  // with the rows when the shared selection has moved on and the table has not been rebuilt.
  if (rows_period_) return DatesOf(*rows_period_);
  return DatesOf(host_.Selection().Period());
}

std::string Session::FileLine() const {
  if (!ctx_.file) return "Dosya: -";
  return "Dosya: " + ctx_.file->FileNo + " (" + ctx_.file->Status + ")";
}

std::string Session::PeriodLine(const Form& form) const {
  StatementDates p = StatementPeriod(form);
  return "Dönem: " + p.start + " - " + p.end;
}

RowsView Session::BuildRows(const Form& form) { return BuildRows(form, host_.Selection().Period()); }

RowsView Session::BuildRows(const Form& form, const core::Period& period) {
  return uses_fuel_ ? BuildFuelRows(form, period) : BuildWorkItemRows(form);
}

std::vector<core::ValueMap> Session::SavedRows(const std::string& number) {
  // Without a work file there is no snapshot to look up, so the entries start blank.
  if (ctx_.FileID() < 1) return {};
  auto snapshot = store::LoadHakedisSnapshot(store_, ctx_.FileID(), number);
  if (!snapshot.ok() || !snapshot->has_value()) return {};
  core::ValueMap& payload = **snapshot;
  // A record's own payload is read again exactly: its numbers keep their digits.
  if (MapText(payload, {"_source"}) == "record") {
    auto records = store::ListHakedisRecords(store_, ctx_.file->ContractID, "", true);
    const store::HakedisRecordRow* newest = nullptr;
    if (records.ok()) {
      for (const auto& r : *records) {
        if (r.HakedisNo != number) continue;
        // The latest update wins and the id settles a tie: of records 7 and 9 with the same update
        // time, 9 is taken. The pointer refers into the list read above, so it is used while that
        // list is still alive.
        if (!newest || std::tie(r.UpdatedAt, r.ID) > std::tie(newest->UpdatedAt, newest->ID)) newest = &r;
      }
    }
    if (newest) {
      auto exact = ReadPayloadExact(newest->Payload);
      // When the exact reading fails or holds no rows, the snapshot's own rows are used below.
      if (exact.ok() && exact->count(hk::kRows)) return RowMaps(std::move(*exact));
    }
  }
  return RowMaps(std::move(payload));
}

RowsView Session::BuildFuelRows(const Form& form, const core::Period& period) {
  // Rows calculated for another period no longer belong to the rows shown.
  if (rows_period_ && *rows_period_ != period) engine_rows_.clear();
  rows_period_ = period;
  groups_ = core::GroupPricesBySameValue(host_.LoadPeriodPricesOffline(period, ""));
  result_rows_.clear();

  std::vector<core::LiterRow> overriding;
  if (ctx_.FileID() > 0) {
    auto rows = store::LoadPriceDifferenceLiterRows(store_, ctx_.FileID(), period.Start.TR(), period.End.TR());
    if (rows.ok()) {
      overriding = std::move(*rows);
    } else {
      // The failure is logged and the table is built from the saved rows alone.
      host_.Log("Hakediş litreleri Fiyat Farkı kaydından alınamadı: " + rows.error().Text());
    }
  }
  std::vector<core::LiterRow> saved;
  // The form's number chooses the saved statement, so changing the number and rebuilding can bring
  // in other liters.
  for (const core::ValueMap& m : SavedRows(form.Trimmed(Field::HakedisNo))) {
    saved.push_back({MapText(m, {rk::kStartDate}), MapText(m, {rk::kEndDate}),
                     MapText(m, {rk::kYakitTipi, rk::kFuelName}), MapText(m, {rk::kLiters, rk::kQuantity})});
  }
  // The liters come from two sources: the saved statement and the price difference work of the
  // same file and period. The merge also tells which keys the second one supplied.
  core::MergedLiters merged = core::MergeHakedisLiterRows(saved, overriding);

  RowsView view;
  view.headers = {"Tarih Aralığı", "Yakıt", "Güncel Tutar", "A2 KDV Hariç", "B", "A1", "Litre (Fiyat Farkı)"};
  view.trailing = {false, false, true, true, true, true, false};
  core::Decimal rate = VATRate(form[Field::VAT]);
  // What is the same on every row of a fuel is read and written once per fuel.
  struct FuelTexts {
    std::string key, contract_price, a1_net;
  };
  PriceCache cache(store_, ctx_.contract.ID);
  std::map<std::string, FuelTexts, std::less<>> fuels;
  view.cells.reserve(groups_.size());
  view.entries.reserve(groups_.size());
  view.locked.reserve(groups_.size());
  int taken = 0;
  for (const core::PriceGroup& g : groups_) {
    auto fuel = fuels.find(g.YakitTipi);
    if (fuel == fuels.end()) {
      const FuelPrices& prices = cache.For(g.YakitTipi);
      fuel = fuels
                 .emplace(g.YakitTipi, FuelTexts{std::get<2>(core::LiterRowKey({}, {}, g.YakitTipi)),
                                                 core::DecimalTR(prices.contract_price, 5, 2),
                                                 core::DecimalTR(prices.a1_net, 5, 2)})
                 .first;
    }
    const FuelTexts& texts = fuel->second;
    core::LiterKey key{g.StartDate.ISO(), g.EndDate.ISO(), texts.key};
    auto found = merged.liters.find(key);
    // Liters from the price difference work are locked in this table and were typed by a user, so
    // they go through the typed reader; those of a saved statement go through LitersForEntry.
    bool from_price_work = merged.overriding.count(key) > 0;
    if (from_price_work) ++taken;
    std::string liters;
    if (found != merged.liters.end()) {
      liters = from_price_work ? TypedLitersForEntry(found->second) : LitersForEntry(found->second);
    }
    // One entry, one lock and one line of cells are added for each group, in the order of groups_.
    // MakeFuelRows relies on that order to match entry i to group i.
    view.entries.push_back(std::move(liters));
    view.locked.push_back(ctx_.read_only || from_price_work);
    view.cells.push_back({g.TarihAraligi(), g.YakitTipi, g.EpdkGrossTR(),
                          core::DecimalTR(core::NetPriceFromGross(g.EpdkGross, rate), 5, 2), texts.contract_price,
                          texts.a1_net});
  }
  if (groups_.empty()) {
    view.empty_text = "Dönem için EPDK fiyat kaydı bulunamadı. Önce EPDK sorgusu yapın veya yerel veriyi yükleyin.";
  }
  view.liter_source = taken > 0
                          ? "Fiyat Farkı bağlantısı: " + std::to_string(taken) + " satırın litresi otomatik alındı."
                          : "Bu dosya ve dönem için Fiyat Farkı litre kaydı bulunamadı.";
  return view;
}

RowsView Session::BuildWorkItemRows(const Form& form) {
  groups_.clear();
  result_rows_.clear();
  // Work-item rows are cleared on each rebuild, whatever the period, so a new calculation is
  // needed before a draft or workbook holds rows again.
  engine_rows_.clear();
  work_items_.clear();
  auto items = store::ListContractWorkItems(store_, ctx_.contract.ID, true);
  if (items.ok()) {
    work_items_ = std::move(*items);
  } else {
    host_.Log("İş kalemleri okunamadı: " + items.error().Text());
  }
  std::map<std::string, std::string> saved;
  for (const core::ValueMap& m : SavedRows(form.Trimmed(Field::HakedisNo))) {
    // Quantities are matched to the contract's items by name, so a saved row without a name is
    // left out.
    std::string name = MapText(m, {kItemName, rk::kYakitTipi, rk::kFuelName});
    if (!name.empty()) saved[name] = MapText(m, {rk::kQuantity, rk::kLiters, rk::kMiktar});
  }

  RowsView view;
  view.headers = {"Poz No", "İş Kalemi", "Birim", "Sözleşme Miktarı", "Birim Fiyat", "Bu Dönem Miktarı"};
  view.trailing = {false, false, false, true, true, false};
  std::set<std::string> given;  // a saved quantity goes to the first item of its name only
  for (const store::ContractWorkItem& item : work_items_) {
    auto found = saved.find(item.ItemName);
    // The insert succeeds once per name. With two items of one name and a saved quantity of 12,
    // the first shows 12 and the second stays blank.
    bool first = given.insert(item.ItemName).second;
    view.entries.push_back(found != saved.end() && first ? LitersForEntry(found->second) : "");
    view.locked.push_back(ctx_.read_only);
    view.cells.push_back({DashIfBlank(item.PozNo), item.ItemName, DashIfBlank(item.Unit),
                          TypedCell(item.ContractQuantity, 3), TypedCell(item.UnitPrice, 5)});
  }
  if (work_items_.empty()) {
    view.empty_text =
        "Bu iş için sözleşme birim fiyat cetveli tanımlı değil. Firma ve Sözleşmeler ekranındaki İŞ KALEMLERİ "
        "bölümünden poz, birim ve birim fiyatları girin.";
    view.liter_source = "İş kalemi bulunamadı.";
  } else {
    view.liter_source = "Sözleşme cetvelinden " + std::to_string(work_items_.size()) +
                        " iş kalemi listelendi. Bu döneme ait gerçekleşen miktarları girin.";
  }
  return view;
}

std::optional<core::HakedisSummary> Session::Calculate(Form& form, const std::vector<std::string>& entries, bool save) {
  if (ctx_.read_only) {
    host_.ShowWarning(kLockedCalc);
    return std::nullopt;
  }
  // Comes first because it also clears the last refused entry; a refusal in the rows below then
  // belongs to this run.
  if (!HeaderAmountsRead(form)) return std::nullopt;
  bool made = uses_fuel_ ? MakeFuelRows(form, entries) : MakeWorkItemRows(form, entries);
  if (!made) return std::nullopt;
  return Summarise(form, save);
}

bool Session::HeaderAmountsRead(const Form& form) {
  refused_.reset();
  auto refused = RefusedHeaderAmount(form);
  if (!refused) return true;
  // A refused header amount names its field; a refused row leaves the field absent and gives the
  // row's index instead.
  refused_ = RefusedEntry{refused->first, 0};
  host_.ShowError(refused->second);
  return false;
}

// Absent means the entry was refused and the error shown, so the caller must stop. Zero is a valid
// answer and makes the caller skip the row. Messages count from one: entry 0 is reported as row 1.
std::optional<core::Decimal> Session::RowAmount(const std::vector<std::string>& entries, size_t i, const char* name) {
  auto read = core::ReadTypedAmountOr(Entry(entries, i), {name, static_cast<int>(i) + 1, true}, core::Decimal());
  if (read.ok()) return *read;
  refused_ = RefusedEntry{std::nullopt, i};
  host_.ShowError(read.error());
  return std::nullopt;
}

bool Session::MakeFuelRows(const Form& form, const std::vector<std::string>& entries) {
  core::Decimal rate = VATRate(form[Field::VAT]);
  result_rows_.clear();
  PriceCache cache(store_, ctx_.contract.ID);
  for (size_t i = 0; i < groups_.size(); ++i) {
    const core::PriceGroup& g = groups_[i];
    std::optional<core::Decimal> read = RowAmount(entries, i, "litresi");
    if (!read) return false;
    const core::Decimal& liters = *read;
    if (liters.IsZero()) continue;
    const FuelPrices& prices = cache.For(g.YakitTipi);
    // A zero price stands for a missing setting. It is checked only for rows with liters, so a
    // fuel that was not used needs no prices.
    if (prices.contract_price.IsZero() || prices.a1_net.IsZero()) {
      host_.ShowError(core::NewUserInputError(
          g.YakitTipi +
          " için Sözleşme Fiyatı B / A1 ayarı bulunamadı. Önce Sözleşme ve Fiyat Ayarları ekranından kaydedin."));
      return false;
    }
    result_rows_.push_back(core::CalculateHakedisRow(g, liters, prices.contract_price, prices.a1_net, rate));
  }
  if (result_rows_.empty()) {
    host_.ShowWarning(kNoFuelRows);
    return false;
  }
  // The engine rows are replaced only once every entry has been read and priced; an early return
  // leaves the earlier ones in place.
  engine_rows_.clear();
  for (const core::HakedisCalcRow& r : result_rows_) engine_rows_.push_back(r.ToEngineRow());
  return true;
}

bool Session::MakeWorkItemRows(const Form& form, const std::vector<std::string>& entries) {
  core::Decimal rate = VATRate(form[Field::VAT]);
  result_rows_.clear();
  StatementDates period = StatementPeriod(form);
  std::vector<core::Row> rows;
  for (size_t i = 0; i < work_items_.size(); ++i) {
    const store::ContractWorkItem& item = work_items_[i];
    std::optional<core::Decimal> read = RowAmount(entries, i, "miktarı");
    if (!read) return false;
    const core::Decimal& q = *read;
    // Skipped before the unit price is read, so an item without a quantity may have a blank or
    // unreadable price.
    if (q.IsZero()) continue;
    // The unit price is stored as typed on the contracts page: the same reader.
    auto price = core::ReadTypedAmountOr(item.UnitPrice, {"birim fiyatı", static_cast<int>(i) + 1, false},
                                         core::Decimal());
    if (!price.ok()) {
      // The refusal points at the row even though the text at fault is the item's stored unit
      // price and not the quantity typed there.
      refused_ = RefusedEntry{std::nullopt, i};
      host_.ShowError(price.error());
      return false;
    }
    const core::Decimal& p = *price;
    if (p.IsZero()) {
      host_.ShowError(core::NewUserInputError(item.ItemName +
                                              " için sözleşme birim fiyatı tanımlı değil. Firma ve Sözleşmeler "
                                              "ekranındaki İŞ KALEMLERİ bölümünden birim fiyatı girin."));
      return false;
    }
    rows.push_back(WorkItemRow(period, item, q, p, rate));
  }
  if (rows.empty()) {
    // The two warnings ask for different things: an empty schedule needs items defined first, a
    // filled one needs a quantity.
    host_.ShowWarning(work_items_.empty() ? kNoItems : kNoQuantity);
    return false;
  }
  // The rows are gathered in a local list and moved in at the end, so a refused row does not leave
  // half a calculation behind.
  engine_rows_ = std::move(rows);
  return true;
}

std::optional<core::HakedisSummary> Session::Summarise(Form& form, bool save) {
  core::Meta meta = BuildMeta(store_, ctx_, form, StatementPeriod(form), host_.Clock());
  auto summary =
      store::CalculateHakedisForContract(store_, ctx_.contract.ID, form.Trimmed(Field::HakedisNo), meta, engine_rows_);
  if (!summary.ok()) {
    host_.Log("Hakediş özet hesaplama hatası: " + summary.error().Text());
    // The total line says that there is no result, so the sum of an earlier calculation does not
    // stay on show.
    total_ = "Hakediş Toplamı: Hesaplanamadı";
    return std::nullopt;
  }
  total_ = "Hakediş Toplamı: " + Money(summary->PayableTotal);
  // The figures stay as the engine gives them (stored statements rely on
  // them); what a changed contract number left out is said instead.
  std::string contract_no = meta.Get(hk::kContractNo);
  // A blank number in the form falls back to the contract's own, so the history is still compared
  // with a real number.
  if (core::TrimSpace(contract_no).empty()) contract_no = ctx_.contract.ContractNo;
  auto left_out =
      store::ListHakedisLeftOutOfHistory(store_, ctx_.contract.ID, contract_no, form.Trimmed(Field::HakedisNo));
  if (!left_out.ok()) host_.Log("Hakediş geçmişi okunamadı: " + left_out.error().Text());
  // The warning is set anew by each successful calculation, and BeginWorkbook reads it straight
  // afterwards. When the history cannot be read it is empty and the export goes on without it.
  history_warning_ = left_out.ok() ? LeftOutHistoryText(left_out->count, left_out->contract_nos) : std::string();
  // An amount the user typed is kept. A blank one takes the gross total, before the draft is
  // saved, so the draft holds it too.
  if (form.Trimmed(Field::InvoiceAmount).empty())
    form[Field::InvoiceAmount] = core::MoneyTR(summary->CurrentGrossTotal, 2);
  summary_ = SummaryLines(*summary);
  if (save) SaveDraft(form, "Hakediş hesaplandı", "Hesaplandı");
  // The display lines were made from the summary above, before it is moved out to the caller.
  return std::move(*summary);
}

void Session::SaveDraft(const Form& form, std::string_view action, std::string_view status) {
  if (ctx_.read_only) return;
  // Checked here as well because a draft can be saved without a calculation; an amount that does
  // not read is shown and nothing is stored.
  if (!HeaderAmountsRead(form)) return;
  core::ValueMap payload = BuildMeta(store_, ctx_, form, StatementPeriod(form), host_.Clock());
  // The draft holds the rows of the last calculation and not the entries as typed since then.
  payload[hk::kRows] = core::Value(core::MapList(engine_rows_.begin(), engine_rows_.end()));
  std::string number = form.Trimmed(Field::HakedisNo);
  auto draft = store::SaveHakedisAutosaveDraft(store_, ctx_.contract.ID, form.Trimmed(Field::ContractNo), number,
                                               payload, status, action);
  // A failed draft is logged and shown, but the calculated summary still reaches the caller of
  // Calculate.
  if (!draft.ok()) {
    std::string line = "Hakediş taslağı kaydedilemedi: " + draft.error().Text();
    host_.Log(line);
    host_.ShowWarning(line);
    return;
  }
  autosave_ = "Son kayıt: " + StampTR(draft->UpdatedAt) + " / " + draft->Status;
  // The result is dropped on purpose: the draft is already stored, and a progress update that
  // fails does not undo it.
  if (ctx_.FileID() > 0) (void)store::UpdateFileProgress(store_, ctx_.FileID(), "Hakediş", number, action, "");
}

}  // namespace zorvet::ui::hakedis
