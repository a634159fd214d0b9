/*
 * Turns the typed year and code into a file number, looks it up in the store and shapes the result
 * into labelled text rows. LookupTyped yields either a label to show or a summary; SummaryView
 * then splits a summary into work rows and progress rows. Missing texts and zero amounts become a
 * dash through the small helpers, so the card has only finished strings to place.
 */
#include "ui/screens/files/file_lookup_logic.hpp"

#include <charconv>

#include "core/decimal.hpp"
#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "core/value.hpp"
#include "ui/shell/format.hpp"

namespace zorvet::ui {

namespace {

// Zero (also for blank or unreadable text) gives none.
std::optional<core::Decimal> NonZero(std::string_view text) {
  core::Decimal value = core::DDefault(core::Value(std::string(text)), core::Decimal());
  if (value.IsZero()) return std::nullopt;
  return value;
}

std::vector<SummaryRow> WorkRowsOf(const store::FileSummary& s) {
  const store::WorkFile& f = s.File;
  std::vector<SummaryRow> rows = {
      {"İşin Tanımı", OrDash(f.WorkName)},
      {"Hakediş Türü", core::NormalizeHakedisType(f.HakedisType)},
      {"Yüklenici", OrDash(f.CompanyName)},
      {"Sözleşme No", OrDash(f.ContractNo)},
  };
  // The row is left out, not dashed, when there is no company or its number is blank.
  if (s.Company && !core::TrimSpace(s.Company->TaxNo).empty()) rows.push_back({"Vergi No", s.Company->TaxNo});
  if (s.Contract) {
    const store::Contract& c = *s.Contract;
    rows.push_back({"İdare", OrDash(c.IdareName)});
    rows.push_back({"Müdürlük / Birim", OrDash(c.DepartmentName)});
    rows.push_back({"Sözleşme Tarihi", OrDash(c.ContractDate)});
    rows.push_back({"Sözleşme Bedeli", MoneyOrDash(c.ContractAmount)});
    // The rate is held as a fraction, so 0.20 is multiplied to 20 before the percent sign is
    // added.
    rows.push_back({"KDV Oranı", core::DecimalTR(c.KDVRateDecimal() * core::Decimal(100), 2, 0) + "%"});
  }
  return rows;
}

std::vector<SummaryRow> ProgressRowsOf(const store::FileSummary& s) {
  const store::WorkFile& f = s.File;
  std::vector<SummaryRow> rows = {
      {"Durum", OrDash(f.Status)},
      {"Kilit", s.LockText()},
      {"Revizyon", std::to_string(f.RevisionNo)},
      {"Kayıtlı Hakediş", std::to_string(s.HakedisCount)},
      {"Son Hakediş No", OrDash(s.LastHakedisNo)},
      {"Sıradaki Hakediş No", OrDash(s.NextHakedisNo)},
  };
  // Without a stored hakediş there is no period or total to report, so these rows are left out
  // instead of showing three dashes.
  if (s.HakedisCount > 0) {
    rows.push_back({"Son Hakediş Dönemi", OrDash(s.LastHakedisPeriod)});
    rows.push_back({"Kümülatif (KDV Hariç)", MoneyOrDash(s.CumulativeNet)});
    rows.push_back({"Toplam Ödenen", MoneyOrDash(s.PayableTotal)});
  }
  // The type decides which counts apply: fuel-priced files show price difference work, litres and
  // fuel items, the others only their work items.
  if (core::UsesFuelPricing(f.HakedisType)) {
    rows.push_back({"Fiyat Farkı Çalışması", std::to_string(s.PriceDiffCount)});
    rows.push_back({"Toplam Litre", QuantityOrDash(s.PriceDiffLiters)});
    rows.push_back({"Yakıt Kalemi", std::to_string(s.FuelItemCount)});
  } else {
    rows.push_back({"İş Kalemi", std::to_string(s.WorkItemCount)});
  }
  if (!s.LastEventAction.empty()) {
    rows.push_back({"Son İşlem", s.LastEventAction + " (" + StampTR(s.LastEventAt) + ")"});
  }
  return rows;
}

}  // namespace

// Trimming serves the test alone: "  " gives "-", while " A " comes back with its blanks.
std::string OrDash(std::string_view text) {
  return core::TrimSpace(text).empty() ? std::string("-") : std::string(text);
}

// An amount of zero can't be told from a missing or unreadable one here, as each gives "-" without
// the currency.
std::string MoneyOrDash(std::string_view amount) {
  auto value = NonZero(amount);
  return value ? core::MoneyTR(*value, 2) + " TL" : std::string("-");
}

std::string QuantityOrDash(std::string_view quantity) {
  auto value = NonZero(quantity);
  return value ? core::MoneyTR(*value, 2) : std::string("-");
}

// An empty result means that no code was typed, whatever the year holds. Year "2024" with code "
// 12 " gives "2024/12", and a blank year gives just "12".
std::string LookupFileNo(std::string_view year, std::string_view code) {
  std::string c = core::TrimSpace(code);
  if (c.empty()) return {};
  std::string y = core::TrimSpace(year);
  return y.empty() ? c : y + "/" + c;
}

// The year counts only if the whole trimmed text is a number: "2024" gives 2024, while "2024a", a
// blank or a number too large for int gives current_year. The range is not checked, so "5" gives
// 5.
int LookupDefaultYear(std::string_view year, int current_year) {
  std::string y = core::TrimSpace(year);
  int value = 0;
  auto [end, ec] = std::from_chars(y.data(), y.data() + y.size(), value);
  if (y.empty() || ec != std::errc() || end != y.data() + y.size()) return current_year;
  return value;
}

FileSummaryView SummaryView(const store::FileSummary& summary) {
  return {"Dosya No: " + summary.File.FileNo + "   •   " + OrDash(summary.File.FileName), WorkRowsOf(summary),
          ProgressRowsOf(summary)};
}

// The label is empty only when a summary is returned. Without a code the store is not asked and
// the prompt comes back, so clearing the field restores the starting text. A failed read gives the
// error's text, and a number without a file gives its own message, so the two can be told apart.
LookupOutcome LookupTyped(store::Store& store, std::string_view year, std::string_view code, int current_year) {
  const std::string typed = LookupFileNo(year, code);
  if (typed.empty()) return {std::string(kLookupPrompt), std::nullopt};
  auto found = store::LookupFileSummary(store, typed, LookupDefaultYear(year, current_year));
  if (!found.ok()) return {found.error().Text(), std::nullopt};
  // found holds an optional inside a result: ok() tells that the read worked, has_value() that a
  // file exists.
  if (!found->has_value()) return {typed + " numaralı dosya bulunamadı.", std::nullopt};
  return {std::string(), std::move(*found)};
}

}  // namespace zorvet::ui
