#include "ui/screens/contracts/workitems_logic.hpp"

#include <set>

#include "core/text.hpp"
#include "ui/screens/contracts/contracts_logic.hpp"

namespace zorvet::ui {

WorkItemsStart ReadWorkItems(store::Store& store, const std::optional<store::Contract>& active) {
  WorkItemsStart out;
  if (active) {
    if (auto items = store::ListContractWorkItems(store, active->ID, false); items.ok()) {
      for (const auto& i : *items) out.Rows.push_back({i.PozNo, i.ItemName, i.Unit, i.ContractQuantity, i.UnitPrice});
    } else {
      out.Messages.Log("İş kalemleri okunamadı: " + items.error().Text());
    }
  }
  out.Rows.resize(out.Rows.size() + kEmptyWorkItemRows);
  out.ActiveNote = active ? ActiveWorkLabel(*active) + " — hakediş satırları bu cetvelden üretilir."
                          : "Aktif iş seçilmediği için cetvel kaydedilemez. Önce iş / sözleşme seçin.";
  return out;
}

std::string WorkItemSectionTitle(int place) { return std::to_string(place) + ". İŞ KALEMİ"; }

WorkItemsSave SaveWorkItems(store::Store& store, const std::optional<store::Contract>& active,
                            const std::vector<WorkItemRowTexts>& rows) {
  WorkItemsSave out;
  if (!active) {
    out.Messages.Info("İş kalemlerini kaydetmek için önce bir iş / sözleşme seçin.");
    return out;
  }
  std::vector<store::ContractWorkItem> items;
  std::set<std::string> seen;
  for (const auto& row : rows) {
    store::ContractWorkItem item;
    item.ItemName = core::TrimSpace(row.ItemName);
    if (item.ItemName.empty()) continue;
    if (!seen.insert(core::LowerTR(item.ItemName)).second) {
      out.Messages.Error(item.ItemName + " iş kalemi cetvelde birden fazla kez var. Adlar benzersiz olmalıdır.");
      return out;
    }
    item.ContractID = active->ID;
    item.PozNo = core::TrimSpace(row.PozNo);
    item.Unit = core::TrimSpace(row.Unit);
    item.UnitPrice = core::TrimSpace(row.UnitPrice);
    item.ContractQuantity = core::TrimSpace(row.Quantity);
    items.push_back(std::move(item));
  }
  if (auto replaced = store::ReplaceContractWorkItems(store, active->ID, items); !replaced.ok()) {
    out.Messages.Error(replaced.error().Text());
    return out;
  }
  out.Saved = static_cast<int>(items.size());
  out.Rebuild = true;
  out.Messages.Log("İş kalemi cetveli kaydedildi: " + std::to_string(out.Saved) + " kalem (" + active->WorkName + ")");
  out.Messages.Status(std::to_string(out.Saved) + " iş kalemi kaydedildi.");
  return out;
}

}  // namespace zorvet::ui
