/*
 * Stores the work items of a contract, one row per contract and trimmed name. Saving a single item
 * and replacing the whole list both end in WriteWorkItem, which expects a checked name and a
 * running Write. Listing and counting go through Read and so take no write lock. ScanWorkItem
 * takes columns by index, so its order and the SELECT in ListContractWorkItems must change
 * together.
 */
#include "store/work_items.hpp"

#include "core/text.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

// Writes one item whose name is already trimmed and checked; inside the
// caller's Write.
Result<int64_t> WriteWorkItem(Db& db, const ContractWorkItem& item, const std::string& name, const std::string& now) {
  std::string unit = core::TrimSpace(item.Unit);
  // An item whose contract and name already exist updates that row: created_at is absent from the
  // update list and keeps its first value, while RETURNING gives the row's id in both cases.
  auto r = QueryRow(db,
                    "INSERT INTO contract_work_items(contract_id, poz_no, item_name, unit, unit_price, "
                    "contract_quantity, row_no, is_active, notes, created_at, updated_at) "
                    "VALUES(?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(contract_id, item_name) DO UPDATE SET "
                    "poz_no=excluded.poz_no, unit=excluded.unit, unit_price=excluded.unit_price, "
                    "contract_quantity=excluded.contract_quantity, row_no=excluded.row_no, "
                    "is_active=excluded.is_active, notes=excluded.notes, updated_at=excluded.updated_at "
                    "RETURNING id",
                    item.ContractID, core::TrimSpace(item.PozNo), name, unit.empty() ? "Adet" : unit,
                    core::TrimSpace(item.UnitPrice), core::TrimSpace(item.ContractQuantity), item.RowNo, item.IsActive,
                    item.Notes, now, now);
  if (!r) return r.error();
  return *r ? (*r)->Int(0) : 0;
}

ContractWorkItem ScanWorkItem(const SqlRow& r) {
  return ContractWorkItem{r.Int(0),  r.Int(1),  r.Text(2),   r.Text(3),        r.Text(4, "Adet"),
                          r.Text(5), r.Text(6), r.Int(7, 0), r.Int(8, 1) != 0, r.Text(9)};
}

}  // namespace

core::Result<int64_t> UpsertContractWorkItem(Store& s, const ContractWorkItem& item) {
  std::string name = core::TrimSpace(item.ItemName);
  if (name.empty()) return core::NewUserInputError("İş kalemi adı boş olamaz.");
  return s.Write([&](Db& db) { return WriteWorkItem(db, item, name, s.NowText()); });
}

core::Status ReplaceContractWorkItems(Store& s, int64_t contract_id, const std::vector<ContractWorkItem>& items) {
  if (contract_id < 1) return core::NewUserInputError("İş kalemlerini kaydetmek için önce sözleşmeyi kaydedin.");
  return s.Write([&](Db& db) -> Status {
    // Deleting first drops the items absent from the new list. It shares the transaction with the
    // inserts, so an error returned further down brings the old rows back. The saved items are
    // inserted afresh, so their created_at starts again.
    if (auto del = Exec(db, "DELETE FROM contract_work_items WHERE contract_id=?", contract_id); !del) {
      return del.error();
    }
    std::string now = s.NowText();
    int64_t position = 0;
    for (const ContractWorkItem& entry : items) {
      // For the names "A", "" and "B" the stored row numbers are 1 and 3. When a name repeats, the
      // later entry overwrites the earlier one through the conflict clause, row number included.
      ++position;  // blank entries keep their position
      std::string name = core::TrimSpace(entry.ItemName);
      if (name.empty()) continue;
      ContractWorkItem item = entry;
      item.ContractID = contract_id;
      item.RowNo = position;
      item.IsActive = true;
      if (auto r = WriteWorkItem(db, item, name, now); !r) return r.error();
    }
    return core::Ok();
  });
}

core::Result<std::vector<ContractWorkItem>> ListContractWorkItems(Store& s, int64_t contract_id, bool active_only) {
  std::string sql =
      "SELECT id, contract_id, poz_no, item_name, unit, unit_price, contract_quantity, row_no, is_active, notes "
      "FROM contract_work_items WHERE contract_id=?";
  // A NULL is_active counts as active, here as in ContractWorkItemCount, so the active list and
  // the count agree.
  if (active_only) sql += " AND COALESCE(is_active, 1)<>0";
  sql += " ORDER BY row_no, id";
  auto rows = s.Read([&](Db& db) { return QueryRows(db, sql, contract_id); });
  if (!rows) return rows.error();
  std::vector<ContractWorkItem> out;
  for (const SqlRow& r : *rows) out.push_back(ScanWorkItem(r));
  return out;
}

core::Result<int64_t> ContractWorkItemCount(Store& s, int64_t contract_id) {
  if (contract_id <= 0) return int64_t{0};
  auto row = s.Read([&](Db& db) {
    return QueryRow(db, "SELECT COUNT(*) FROM contract_work_items WHERE contract_id=? AND COALESCE(is_active, 1)<>0",
                    contract_id);
  });
  if (!row) return row.error();
  return *row ? (*row)->Int(0) : 0;
}

}  // namespace zorvet::store
