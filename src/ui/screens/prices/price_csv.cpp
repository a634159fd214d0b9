/*
 * Builds the price list as separated text and writes it to disk. PriceCsvBytes filters the prices,
 * picks one of two column sets by the view and sends each line, headers included, through
 * AppendLine and so through CsvField. Net prices are worked out here from the gross ones, so the
 * rate passed in must be the table's for both to agree.
 */
#include "ui/screens/prices/price_csv.hpp"

#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/write_errors.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace zorvet::ui {

namespace {

// "-1.234,50" passes, as dots and commas may stand among the digits. "-5+2" fails at the plus and
// "-," for want of a digit, so RunsAsFormula treats both as formulas.
bool IsNegativeNumber(std::string_view text) {
  if (text.size() < 2 || text[0] != '-') return false;
  bool digit = false;
  for (char c : text.substr(1)) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '.' && c != ',') {
      return false;
    }
  }
  return digit;
}

bool RunsAsFormula(std::string_view text) {
  if (text.empty() || text == "-") return false;
  const char c = text[0];
  // A leading TAB or carriage return is dropped by some spreadsheets, which
  // then read what follows as a formula.
  if (c == '\t' || c == '\r') return true;
  if (c != '=' && c != '+' && c != '-' && c != '@') return false;
  return !IsNegativeNumber(text);
}

void AppendLine(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ';';
    out += CsvField(fields[i]);
  }
  out += '\n';
}

}  // namespace

std::string CsvField(std::string_view text) {
  // The apostrophe goes in before quoting is decided, so it ends up inside the quotes: =A1;B1
  // becomes "'=A1;B1".
  std::string field = RunsAsFormula(text) ? "'" + std::string(text) : std::string(text);
  const bool quote = field.find_first_of(";\"\r\n") != std::string::npos || (!field.empty() && field[0] == ' ');
  if (!quote) return field;
  std::string out = "\"";
  for (char c : field) {
    // An inner quote is doubled, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string PriceCsvBytes(const std::vector<core::FuelPrice>& prices, std::string_view filter,
                          const core::Decimal& rate, std::string_view view) {
  std::string out = "\xEF\xBB\xBF";
  const std::vector<core::FuelPrice> selected = SelectedPrices(prices, filter);
  if (view == kViewDaily) {
    AppendLine(out, {"Tarih", "Yakıt Tipi", "Birim", "Fiyat (KDV Hariç)"});
    for (const core::FuelPrice& p : selected) {
      AppendLine(out,
                 {p.Tarih.TR(), p.YakitTipi, p.Birim, core::DecimalTR(core::NetPriceFromGross(p.Fiyat, rate), 5, 0)});
    }
    return out;
  }
  AppendLine(out, {"Başlangıç", "Bitiş", "Gün", "Yakıt Tipi", "Birim", "A2 (KDV Hariç)", "Güncel Tutar (KDV Dahil)"});
  // Grouped after filtering, so the runs are formed from the chosen prices alone.
  for (const core::PriceGroup& g : core::GroupPricesBySameValue(selected)) {
    AppendLine(out,
               {g.StartDate.TR(), g.EndDate.TR(), std::to_string(GroupDayCount(g)), g.YakitTipi, g.Birim,
                core::DecimalTR(core::NetPriceFromGross(g.EpdkGross, rate), 5, 0), core::DecimalTR(g.EpdkGross, 5, 0)});
  }
  return out;
}

core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  return core::WriteFileReplacing(path, bytes, "Dosya oluşturulamadı", "Dosya yazılamadı");
}

std::string ProposedCsvName(std::string_view start_text, std::string_view end_text) {
  return "epdk_fiyatlari_" + core::DashedDate(start_text) + "_" + core::DashedDate(end_text) + ".csv";
}

}  // namespace zorvet::ui
