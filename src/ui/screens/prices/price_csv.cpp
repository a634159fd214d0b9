#include "ui/screens/prices/price_csv.hpp"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/write_errors.hpp"
#include "ui/windows/price_fetch_flow.hpp"

namespace zorvet::ui {

namespace {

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

// ": <Turkish reason>" for a failed stream step; nothing when the library
// left no code to tell.
std::string ReasonOf(int err) { return err != 0 ? ": " + core::FileErrorReason(err) : std::string(); }

}  // namespace

std::string CsvField(std::string_view text) {
  std::string field = RunsAsFormula(text) ? "'" + std::string(text) : std::string(text);
  const bool quote = field.find_first_of(";\"\r\n") != std::string::npos || (!field.empty() && field[0] == ' ');
  if (!quote) return field;
  std::string out = "\"";
  for (char c : field) {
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
  for (const core::PriceGroup& g : core::GroupPricesBySameValue(selected)) {
    AppendLine(out,
               {g.StartDate.TR(), g.EndDate.TR(), std::to_string(GroupDayCount(g)), g.YakitTipi, g.Birim,
                core::DecimalTR(core::NetPriceFromGross(g.EpdkGross, rate), 5, 0), core::DecimalTR(g.EpdkGross, 5, 0)});
  }
  return out;
}

core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp += ".yaziliyor-" + std::to_string(counter.fetch_add(1)) + ".tmp";
  const std::string shown = core::PathText(path);
  {
    errno = 0;
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) return core::NewError("Dosya oluşturulamadı: " + shown + ReasonOf(errno));
    errno = 0;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file) {
      const std::string reason = ReasonOf(errno);
      file.close();
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return core::NewError("Dosya yazılamadı: " + shown + reason);
    }
    file.close();
    if (file.fail()) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return core::NewError("Dosya yazılamadı: " + shown);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return core::NewError("Dosya yazılamadı: " + shown + ": " + core::FileErrorReason(ec));
  }
  return core::Ok();
}

std::string ProposedCsvName(std::string_view start_text, std::string_view end_text) {
  return "epdk_fiyatlari_" + core::DashedDate(start_text) + "_" + core::DashedDate(end_text) + ".csv";
}

}  // namespace zorvet::ui
