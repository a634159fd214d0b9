/*
 * Reads and writes the two prices of each official fuel, with no widgets involved. Reading starts
 * from the general settings and lets the active contract's own item override them fuel by fuel.
 * Saving makes two passes over the fuels: the first parses all typed texts, the second checks each
 * pair and writes it, to the general setting and then to the contract's item. Failures travel back
 * as messages in Feedbacks, not as exceptions.
 */
#include "ui/screens/contracts/fuel_logic.hpp"

#include <vector>

#include "core/decimal.hpp"
#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "store/settings.hpp"
#include "ui/screens/contracts/contracts_logic.hpp"

namespace zorvet::ui {

FuelCardStart ReadFuelCard(store::Store& store, const std::optional<store::Contract>& active) {
  FuelCardStart out;
  std::vector<store::FuelSetting> general;
  // A failed read is logged and the card still opens: `general` stays empty, so texts are blank
  // unless the contract has its own item.
  if (auto list = store::ListFuelSettings(store); list.ok()) {
    general = std::move(*list);
  } else {
    out.messages.Log("Yakıt ayarları okunamadı: " + list.error().Text());
  }
  for (std::string_view fuel : kOfficialFuels) {
    FuelPriceTexts texts;
    for (const auto& g : general) {
      // The stored name must equal the official one exactly, letter case included. Without a match
      // both texts stay empty.
      if (g.FuelName == fuel) texts = {g.ContractPrice, g.A1Net};
    }
    if (active) {
      // A contract item lacking a price reads as absent: the general values stay.
      auto own = store::GetContractFuelSetting(store, active->ID, fuel);
      if (own.ok() && own->has_value()) texts = {(*own)->ContractPrice, (*own)->A1Net};
    }
    // Emplaced even when no price was found, since the card looks each official fuel up without
    // checking.
    out.entries.emplace(std::string(fuel), std::move(texts));
  }
  out.active_note = active ? ActiveWorkLabel(*active) + " — değerler hem bu işe hem genel ayara yazılır."
                           : "Aktif iş seçilmediği için değerler genel ayara yazılır.";
  return out;
}

std::string FuelSectionTitle(std::string_view fuel) { return core::UpperTR(fuel); }

FuelPriceEntries DefaultFuelPrices() {
  return {{"Kurşunsuz Benzin 95 Oktan", {"48,00000", "46,15000"}}, {"Motorin", {"49,90000", "48,05000"}}};
}

namespace {

struct FuelPrices {
  core::Decimal b, a1;
};

// Both prices of a fuel by the typed reader; blank is zero here.
core::Result<FuelPrices> ReadFuelPrices(const std::string& fuel, const FuelPriceTexts& texts,
                                        std::optional<RefusedFuelEntry>* refused) {
  // B is read before A1, so when both are unreadable the message and the focus go to B.
  auto b = core::ReadTypedAmountOr(texts.b, {fuel + " sözleşme fiyatı (B)", 0, true}, core::Decimal());
  if (!b.ok()) {
    if (refused) *refused = RefusedFuelEntry{fuel, false};
    return b.error();
  }
  auto a1 = core::ReadTypedAmountOr(texts.a1, {fuel + " A1 değeri", 0, true}, core::Decimal());
  if (!a1.ok()) {
    if (refused) *refused = RefusedFuelEntry{fuel, true};
    return a1.error();
  }
  return FuelPrices{*b, *a1};
}

}  // namespace

Feedbacks SaveFuelSettings(store::Store& store, int64_t contract_id, const FuelPriceEntries& entries,
                           std::optional<RefusedFuelEntry>* refused) {
  Feedbacks out;
  // Clears a refusal left from an earlier call, so a value here after return belongs to this save.
  if (refused) refused->reset();
  // Every typed price is read before the first is saved.
  std::map<std::string, FuelPrices> read;
  for (std::string_view fuel_view : kOfficialFuels) {
    // The map's transparent comparator (std::less<>) lets the string_view be looked up without
    // making a string.
    auto it = entries.find(fuel_view);
    if (it == entries.end()) continue;
    auto prices = ReadFuelPrices(std::string(fuel_view), it->second, refused);
    // Returning from this pass leaves the store untouched: a bad Motorin price also holds back a
    // good petrol price.
    if (!prices.ok()) {
      out.Error(prices.error().Text());
      return out;
    }
    read.emplace(std::string(fuel_view), *prices);
  }
  std::vector<std::string> summary;
  int64_t row_no = 0;
  for (std::string_view fuel_view : kOfficialFuels) {
    auto it = entries.find(fuel_view);
    if (it == entries.end()) continue;
    // Counted before blank fuels are skipped, so a fuel's row number does not hang on what was
    // typed: with petrol left blank, Motorin is still saved as row 2.
    ++row_no;
    const std::string fuel(fuel_view);
    // Blank and a typed zero both read as zero in the first pass, so only the trimmed text can
    // tell them apart: blank is handled just below, zero by the sign check.
    std::string b_text = core::TrimSpace(it->second.b);
    std::string a1_text = core::TrimSpace(it->second.a1);
    // A fuel with both prices blank is passed over, and what the store holds for it is neither
    // changed nor deleted.
    if (b_text.empty() && a1_text.empty()) continue;
    // One of the two left blank.
    if (b_text.empty()) {
      out.Error(fuel + " sözleşme fiyatı (B) okunamadı: ");
      return out;
    }
    if (a1_text.empty()) {
      out.Error(fuel + " A1 değeri okunamadı: ");
      return out;
    }
    // at() finds the fuel because the first pass took the same fuels by the same lookup and
    // returned on any failure.
    const core::Decimal* b = &read.at(fuel).b;
    const core::Decimal* a1 = &read.at(fuel).a1;
    // A1 is the divisor in the price difference formula shown on the card, so zero cannot be
    // accepted.
    if (b->Sign() <= 0 || a1->Sign() <= 0) {
      out.Error(fuel + " için B ve A1 sıfırdan büyük olmalıdır.");
      return out;
    }
    if (auto saved = store::SaveFuelSetting(store, fuel, *b, *a1); !saved.ok()) {
      out.Error(saved.error().Text());
      return out;
    }
    if (contract_id > 0) {
      store::ContractFuelItem item;
      item.ContractID = contract_id;
      item.FuelName = fuel;
      item.Unit = "Litre";
      // The item holds its prices as text, written here from the parsed numbers, so its form does
      // not depend on how the user typed them.
      item.ContractPrice = core::DecimalTR(*b, 5, 5);
      item.A1Net = core::DecimalTR(*a1, 5, 5);
      item.EpdkProductName = fuel;
      item.RowNo = row_no;
      item.IsActive = true;
      if (auto saved = store::UpsertContractFuelItem(store, item); !saved.ok()) {
        out.Error(saved.error().Text());
        return out;
      }
    }
    summary.push_back(fuel + ": B=" + core::DecimalTR(*b, 5, 2) + "  A1=" + core::DecimalTR(*a1, 5, 2));
  }
  // Reached with an empty summary when every fuel was skipped, so nothing has been written and the
  // user gets a hint, not an error.
  if (summary.empty()) {
    out.Info("Kaydedilecek fiyat girilmedi. En az bir yakıt için B ve A1 değerlerini doldurun.");
    return out;
  }
  // The same summary is joined twice: on one line with " | " for the log, and one fuel per line
  // for the message.
  std::string joined, lines;
  for (size_t i = 0; i < summary.size(); ++i) {
    joined += (i ? " | " : "") + summary[i];
    lines += (i ? "\n" : "") + summary[i];
  }
  out.Log("Yakıt fiyat ayarları güncellendi — " + joined);
  out.Info("Fiyat ayarları kaydedildi:\n\n" + lines);
  return out;
}

}  // namespace zorvet::ui
