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
  std::string poz_no, item_name, unit, quantity, unit_price;
  bool operator==(const WorkItemRowTexts&) const = default;
};

inline constexpr int kEmptyWorkItemRows = 3;

struct WorkItemsStart {
  std::vector<WorkItemRowTexts> rows;  // stored items, then three empty rows
  std::string active_note;             // the card's third note
  Feedbacks messages;
};
WorkItemsStart ReadWorkItems(store::Store& store, const std::optional<store::Contract>& active);

// "%d. İŞ KALEMİ" for the row's 1-based place.
std::string WorkItemSectionTitle(int place);

// The entry of a row whose typed amount was refused.
struct RefusedWorkItemEntry {
  std::size_t row = 0;     // from 0, among all the card's rows
  bool unit_price = false;  // else the quantity
};

struct WorkItemsSave {
  bool rebuild = false;  // the page is built again after a successful save
  int saved = 0;
  std::optional<RefusedWorkItemEntry> refused;
  Feedbacks messages;
};
// Replaces the active contract's items by the named rows, in one store
// transaction; a name repeated (compared the Turkish way) or a quantity or
// unit price that does not read the Turkish way stops the save before
// anything is written. Both are stored as typed.
WorkItemsSave SaveWorkItems(store::Store& store, const std::optional<store::Contract>& active,
                            const std::vector<WorkItemRowTexts>& rows);

}  // namespace zorvet::ui
