#pragma once
// The contract work items card without widgets: the rows it starts with, its
// notes and the save that replaces the contract's unit-price table.
#include <optional>
#include <string>
#include <vector>

#include "store/contracts.hpp"
#include "store/work_items.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

// One row of the card, texts as typed.
struct WorkItemRowTexts {
  std::string PozNo, ItemName, Unit, Quantity, UnitPrice;
  bool operator==(const WorkItemRowTexts&) const = default;
};

inline constexpr int kEmptyWorkItemRows = 3;

struct WorkItemsStart {
  std::vector<WorkItemRowTexts> Rows;  // stored items, then three empty rows
  std::string ActiveNote;              // the card's third note
  Feedbacks Messages;
};
WorkItemsStart ReadWorkItems(store::Store& store, const std::optional<store::Contract>& active);

// "%d. İŞ KALEMİ" for the row's 1-based place.
std::string WorkItemSectionTitle(int place);

struct WorkItemsSave {
  bool Rebuild = false;  // the page is built again after a successful save
  int Saved = 0;
  Feedbacks Messages;
};
// Replaces the active contract's items by the named rows, in one store
// transaction; a name repeated (compared the Turkish way) stops the save
// before anything is written.
WorkItemsSave SaveWorkItems(store::Store& store, const std::optional<store::Contract>& active,
                            const std::vector<WorkItemRowTexts>& rows);

}  // namespace zorvet::ui
