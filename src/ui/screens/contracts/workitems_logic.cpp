/*
 * Turns a contract's stored work items into row texts and typed rows back into items. Reading adds
 * blank rows at the end for new entries. Saving checks all named rows first, collecting them in a
 * list, and only then replaces the whole table in one call, so a refused row leaves the stored
 * table as it was.
 */
#include "ui/screens/contracts/workitems_logic.hpp"

#include <set>

#include "core/text.hpp"
#include "core/typed_amount.hpp"
#include "ui/screens/contracts/contracts_logic.hpp"

namespace zorvet::ui {

WorkItemsStart ReadWorkItems(store::Store& store, const std::optional<store::Contract>& active) {
  WorkItemsStart out;
  if (active) {
    if (auto items = store::ListContractWorkItems(store, active->ID, false); items.ok()) {
      for (const auto& i : *items) out.rows.push_back({i.PozNo, i.ItemName, i.Unit, i.ContractQuantity, i.UnitPrice});
    } else {
      out.messages.Log("İş kalemleri okunamadı: " + items.error().Text());
    }
  }
  // Enlarging the vector appends rows with empty texts: four stored items give seven rows, and no
  // active contract gives just the three empty ones.
  out.rows.resize(out.rows.size() + kEmptyWorkItemRows);
  out.active_note = active ? ActiveWorkLabel(*active) + " — hakediş satırları bu cetvelden üretilir."
                           : "Aktif iş seçilmediği için cetvel kaydedilemez. Önce iş / sözleşme seçin.";
  return out;
}

std::string WorkItemSectionTitle(int place) { return std::to_string(place) + ". İŞ KALEMİ"; }

WorkItemsSave SaveWorkItems(store::Store& store, const std::optional<store::Contract>& active,
                            const std::vector<WorkItemRowTexts>& rows) {
  WorkItemsSave out;
  if (!active) {
    out.messages.Info("İş kalemlerini kaydetmek için önce bir iş / sözleşme seçin.");
    return out;
  }
  std::vector<store::ContractWorkItem> items;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WorkItemRowTexts& row = rows[i];
    store::ContractWorkItem item;
    item.ItemName = core::TrimSpace(row.item_name);
    // Skipped before the amounts are read, so leftovers in a nameless row cannot stop the save.
    // This is also how an item is deleted: its name is cleared and it is missing from the new
    // list.
    if (item.ItemName.empty()) continue;
    // The message counts rows from 1 while `refused` keeps the index from 0: for i = 2 the user
    // reads 3.
    const int place = static_cast<int>(i) + 1;
    // Quantity first, then price, so with both unreadable the quantity is reported.
    for (bool price : {false, true}) {
      auto read = core::ReadTypedAmount(price ? row.unit_price : row.quantity,
                                        {price ? "birim fiyatı" : "miktarı", place, false});
      if (!read.ok()) {
        out.refused = RefusedWorkItemEntry{i, price};
        out.messages.Error(read.error().Text());
        return out;
      }
    }
    // insert reports false for a name already in the set. Lower case by the Turkish rule makes
    // "KAZI" and "kazı" the same name.
    if (!seen.insert(core::LowerTR(item.ItemName)).second) {
      out.messages.Error(item.ItemName + " iş kalemi cetvelde birden fazla kez var. Adlar benzersiz olmalıdır.");
      return out;
    }
    item.ContractID = active->ID;
    item.PozNo = core::TrimSpace(row.poz_no);
    item.Unit = core::TrimSpace(row.unit);
    // The number read above served only as a check; the trimmed text itself is stored.
    item.UnitPrice = core::TrimSpace(row.unit_price);
    item.ContractQuantity = core::TrimSpace(row.quantity);
    items.push_back(std::move(item));
  }
  // Also called with an empty list when no row has a name.
  if (auto replaced = store::ReplaceContractWorkItems(store, active->ID, items); !replaced.ok()) {
    out.messages.Error(replaced.error().Text());
    return out;
  }
  out.saved = static_cast<int>(items.size());
  out.rebuild = true;
  out.messages.Log("İş kalemi cetveli kaydedildi: " + std::to_string(out.saved) + " kalem (" + active->WorkName + ")");
  out.messages.Status(std::to_string(out.saved) + " iş kalemi kaydedildi.");
  return out;
}

}  // namespace zorvet::ui
