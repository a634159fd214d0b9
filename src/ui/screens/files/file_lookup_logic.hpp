#pragma once
// The file lookup card without widgets: the number as typed, the lookup on
// every keystroke and the summary rows of a found file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_lookup.hpp"
#include "store/store.hpp"

namespace zorvet::ui {

inline constexpr std::string_view kLookupPrompt = "Dosya kodunu yazın; bilgiler kendiliğinden gelir.";

// The text, or "-" when it is blank after trimming.
std::string OrDash(std::string_view text);

// Turkish money with two decimals and " TL"; "-" for a zero, blank or unreadable amount.
std::string MoneyOrDash(std::string_view amount);
// Turkish number with two decimals; "-" for a zero, blank or unreadable quantity.
std::string QuantityOrDash(std::string_view quantity);

// The number as typed: "" without a code, "year/code" with a year, else the code.
std::string LookupFileNo(std::string_view year, std::string_view code);
// The typed year as a whole number, or the current year when it is not one.
int LookupDefaultYear(std::string_view year, int current_year);

struct SummaryRow {
  std::string label;
  std::string value;
  bool operator==(const SummaryRow&) const = default;
};

// What the card shows of a found file: the headline and the two grids.
struct FileSummaryView {
  std::string headline;                   // "Dosya No: 2026/12   •   <name or ->"
  std::vector<SummaryRow> work_rows;      // "İŞ VE SÖZLEŞME"
  std::vector<SummaryRow> progress_rows;  // "DOSYA DURUMU VE İLERLEME"
};
FileSummaryView SummaryView(const store::FileSummary& summary);

// One lookup: the label's text (empty when found) and the summary found.
struct LookupOutcome {
  std::string label;
  std::optional<store::FileSummary> found;
};
LookupOutcome LookupTyped(store::Store& store, std::string_view year, std::string_view code, int current_year);

}  // namespace zorvet::ui
