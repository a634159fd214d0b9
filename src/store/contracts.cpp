// Companies, contracts and their fuel items, and the active contract.
#include "store/contracts.hpp"

#include <charconv>
#include <unordered_map>

#include "core/model.hpp"
#include "core/text.hpp"
#include "core/value.hpp"
#include "store/rows_in_order.hpp"
#include "store/store.hpp"

namespace zorvet::store {

namespace {

constexpr std::string_view kDefaultCompany = "Tanımsız Firma";
constexpr std::string_view kDefaultWorkName = "Tanımsız İş / Sözleşme";

// Only a value without any characters takes the default; nothing is trimmed.
std::string OrDefault(const std::string& v, std::string_view fallback) { return v.empty() ? std::string(fallback) : v; }
// A blank amount or rate is stored as "0"; a non-blank one as given.
std::string OrZero(const std::string& v) { return core::TrimSpace(v).empty() ? "0" : v; }

// Fills Company by position, so the columns of kSelectCompany and the fields of the struct must
// keep the same order.
Company ScanCompany(const SqlRow& r) {
  return Company{r.Int(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5), r.Text(6), r.Text(7)};
}

// Ends after FROM so that each caller can append its own WHERE or ORDER BY.
constexpr std::string_view kSelectCompany =
    "SELECT id, name, tax_no, address, phone, email, contact_person, notes FROM companies";

// The LEFT JOIN keeps a contract without a company, with company id 0 and a blank name. Where a
// rate, amount or mode is NULL, COALESCE gives the same default that the write functions store.
// ScanContract depends on the column order.
constexpr std::string_view kSelectContract = R"(SELECT c.id, COALESCE(c.company_id, 0), COALESCE(co.name, ''),
  c.work_name, c.contract_no, c.hakedis_type, c.contract_date, c.tender_date, c.tender_decision_date,
  c.delivery_date, c.duration_text, c.finish_date, c.contract_amount, COALESCE(c.kdv_rate, '0.20'), c.status,
  c.notes, c.application_year, c.idare_name, c.department_name, c.project_no, c.tender_decision_no,
  COALESCE(c.contract_amount_vat_mode, 'KDV Hariç'), COALESCE(c.advance_given_total, '0'),
  COALESCE(c.advance_deducted_total, '0'), c.contract_increase_date, c.contract_increase_no,
  COALESCE(c.contract_increase_amount, '0'), c.additional_contract_date, c.additional_contract_no,
  COALESCE(c.additional_contract_amount, '0'), c.extension_date, c.extension_no,
  COALESCE(c.extension_days, '0'), c.revised_finish_date, COALESCE(c.income_tax_rate, '0'),
  COALESCE(c.stamp_tax_rate, '0'), COALESCE(c.vat_withholding_rate, '0')
FROM contracts c LEFT JOIN companies co ON co.id = c.company_id)";

Contract ScanContract(const SqlRow& r) {
  Contract c;
  c.ID = r.Int(0);
  c.CompanyID = r.Int(1);
  c.CompanyName = r.Text(2);
  c.WorkName = r.Text(3);
  // Listed in the column order of kSelectContract from column 4 on. A new text column needs its
  // place in both lists; one slip shifts every later field without an error, since all are texts.
  std::string* texts[] = {&c.ContractNo,
                          &c.HakedisType,
                          &c.ContractDate,
                          &c.TenderDate,
                          &c.TenderDecisionDate,
                          &c.DeliveryDate,
                          &c.DurationText,
                          &c.FinishDate,
                          &c.ContractAmount,
                          &c.KDVRate,
                          &c.Status,
                          &c.Notes,
                          &c.ApplicationYear,
                          &c.IdareName,
                          &c.DepartmentName,
                          &c.ProjectNo,
                          &c.TenderDecisionNo,
                          &c.ContractAmountVATMode,
                          &c.AdvanceGivenTotal,
                          &c.AdvanceDeductedTotal,
                          &c.ContractIncreaseDate,
                          &c.ContractIncreaseNo,
                          &c.ContractIncreaseAmount,
                          &c.AdditionalContractDate,
                          &c.AdditionalContractNo,
                          &c.AdditionalContractAmount,
                          &c.ExtensionDate,
                          &c.ExtensionNo,
                          &c.ExtensionDays,
                          &c.RevisedFinishDate,
                          &c.IncomeTaxRate,
                          &c.StampTaxRate,
                          &c.VATWithholdingRate};
  // Columns 0 to 3 are read by name above, so the 33 texts take columns 4 to 36.
  size_t col = 4;
  for (std::string* t : texts) *t = r.Text(col++);
  return c;
}

// Finds the company of exactly this name or creates it with the name alone.
Result<int64_t> EnsureCompanyIn(Db& db, const std::string& name, const std::string& now) {
  auto found = QueryId(db, "SELECT id FROM companies WHERE name=?", name);
  if (!found) return found.error();
  // The outer result says whether the query worked, the inner optional whether a row was found.
  if (*found) return **found;
  // Created and updated times start equal. The other details stay unset until UpsertCompany finds
  // the company by this name.
  auto ins = Exec(db, "INSERT INTO companies(name, created_at, updated_at) VALUES(?,?,?)", name, now, now);
  if (!ins) return ins.error();
  return ins->last_insert_id;
}

// Inserts or updates the main columns of the contract of this identity.
Result<int64_t> WriteContractMain(Db& db, const Contract& c, int64_t company_id, const std::string& number,
                                  const std::string& work_name, const std::string& now) {
  // Number, work name and company together identify a contract; c.ID is not used. Saving with a
  // changed work name therefore inserts a second contract instead of renaming the first. COALESCE
  // lets a stored NULL number match a blank one.
  auto found =
      QueryId(db, "SELECT id FROM contracts WHERE COALESCE(contract_no, '')=? AND work_name=? AND company_id=?", number,
              work_name, company_id);
  if (!found) return found.error();
  // These 14 values serve both statements in this order. The insert has 16 placeholders, the last
  // two for the created and updated times; the update ends with the updated time and the id.
  // InsertOrUpdate supplies those, so they don't belong here.
  std::vector<SqlValue> values = {company_id,
                                  number,
                                  work_name,
                                  OrDefault(c.HakedisType, "Akaryakıt Mal Alımı"),
                                  c.ContractDate,
                                  c.TenderDate,
                                  c.TenderDecisionDate,
                                  c.DeliveryDate,
                                  c.DurationText,
                                  c.FinishDate,
                                  c.ContractAmount,
                                  OrDefault(c.KDVRate, "0.20"),
                                  OrDefault(c.Status, "Aktif"),
                                  c.Notes};
  return InsertOrUpdate(db, *found,
                        "INSERT INTO contracts(company_id, contract_no, work_name, hakedis_type, contract_date, "
                        "tender_date, tender_decision_date, delivery_date, duration_text, finish_date, "
                        "contract_amount, kdv_rate, status, notes, created_at, updated_at) "
                        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                        "UPDATE contracts SET company_id=?, contract_no=?, work_name=?, hakedis_type=?, "
                        "contract_date=?, tender_date=?, tender_decision_date=?, delivery_date=?, duration_text=?, "
                        "finish_date=?, contract_amount=?, kdv_rate=?, status=?, notes=?, updated_at=? WHERE id=?",
                        std::move(values), now);
}

// Fills the columns that WriteContractMain leaves alone, on a row that must already exist: an
// UPDATE matching no row is not an error in SQLite. Blank amounts, days and rates become "0",
// while dates, numbers and names are stored as given.
Status WriteContractExtended(Db& db, const Contract& c, int64_t id, const std::string& now) {
  auto r =
      Exec(db,
           "UPDATE contracts SET application_year=?, idare_name=?, department_name=?, project_no=?, "
           "tender_decision_no=?, contract_amount_vat_mode=?, advance_given_total=?, advance_deducted_total=?, "
           "contract_increase_date=?, contract_increase_no=?, contract_increase_amount=?, "
           "additional_contract_date=?, additional_contract_no=?, additional_contract_amount=?, "
           "extension_date=?, extension_no=?, extension_days=?, revised_finish_date=?, income_tax_rate=?, "
           "stamp_tax_rate=?, vat_withholding_rate=?, updated_at=? WHERE id=?",
           c.ApplicationYear, c.IdareName, c.DepartmentName, c.ProjectNo, c.TenderDecisionNo,
           OrDefault(c.ContractAmountVATMode, "KDV Hariç"), OrZero(c.AdvanceGivenTotal), OrZero(c.AdvanceDeductedTotal),
           c.ContractIncreaseDate, c.ContractIncreaseNo, OrZero(c.ContractIncreaseAmount), c.AdditionalContractDate,
           c.AdditionalContractNo, OrZero(c.AdditionalContractAmount), c.ExtensionDate, c.ExtensionNo,
           OrZero(c.ExtensionDays), c.RevisedFinishDate, OrZero(c.IncomeTaxRate), OrZero(c.StampTaxRate),
           OrZero(c.VATWithholdingRate), now, id);
  return StatusOf(r);
}

// Reads the columns in the order of ListContractFuelItems. The fallback 1 for the active flag
// agrees with that query's filter, which also counts a missing flag as active.
ContractFuelItem ScanFuelItem(const SqlRow& r) {
  return ContractFuelItem{r.Int(0),  r.Int(1),  r.Text(2),   r.Text(3, "Litre"), r.Text(4),
                          r.Text(5), r.Text(6), r.Int(7, 0), r.Int(8, 1) != 0,   r.Text(9)};
}

}  // namespace

// Accepts a fraction or a percentage: "0.20" stays 0.20 and "20" becomes 0.20. Exactly 1 is not
// divided, as only values above 1 count as percentages. Zero, which is also the fallback handed to
// DDefault, gives the default rate.
core::Decimal Contract::KDVRateDecimal() const {
  core::Decimal rate = core::DDefault(core::Value(KDVRate), core::Zero());
  if (rate.IsZero()) return core::DefaultKDVRate();
  if (rate > core::One()) return rate / core::Hundred();
  return rate;
}

// ---- companies ----

core::Result<int64_t> UpsertCompany(Store& s, const Company& c) {
  // The trimmed name is the identity and c.ID is ignored, so saving under a new name adds a
  // company instead of renaming one.
  std::string name = core::TrimSpace(c.Name);
  if (name.empty()) return core::NewUserInputError("Firma adı boş olamaz.");
  return s.Write([&](Db& db) -> Result<int64_t> {
    std::string now = s.NowText();
    auto found = QueryId(db, "SELECT id FROM companies WHERE name=?", name);
    if (!found) return found.error();
    std::vector<SqlValue> values = {c.TaxNo, c.Address, c.Phone, c.Email, c.ContactPerson, c.Notes};
    // Only the insert writes the name, as its first column. The update found the row by that name
    // and starts at tax_no, so a name added there would shift every value by one.
    if (!*found) values.insert(values.begin(), name);
    return InsertOrUpdate(db, *found,
                          "INSERT INTO companies(name, tax_no, address, phone, email, contact_person, notes, "
                          "created_at, updated_at) VALUES(?,?,?,?,?,?,?,?,?)",
                          "UPDATE companies SET tax_no=?, address=?, phone=?, email=?, contact_person=?, notes=?, "
                          "updated_at=? WHERE id=?",
                          std::move(values), now);
  });
}

// Same order as ListCompanyIds, so a list built from ids and GetCompanies lines up with this one.
core::Result<std::vector<Company>> ListCompanies(Store& s) {
  auto rows = s.Read([&](Db& db) { return QueryRows(db, std::string(kSelectCompany) + " ORDER BY name"); });
  if (!rows) return rows.error();
  std::vector<Company> out;
  for (const SqlRow& r : *rows) out.push_back(ScanCompany(r));
  return out;
}

// An unknown id is a success with an empty optional; an error means the read itself failed.
core::Result<std::optional<Company>> GetCompany(Store& s, int64_t id) {
  auto row = s.Read([&](Db& db) { return QueryRow(db, std::string(kSelectCompany) + " WHERE id=?", id); });
  if (!row) return row.error();
  if (!*row) return std::optional<Company>();
  return std::optional<Company>(ScanCompany(**row));
}

// Reads only the ids, so a long list can be ordered first and its companies fetched in parts
// through GetCompanies.
core::Result<std::vector<int64_t>> ListCompanyIds(Store& s) {
  std::vector<int64_t> ids;
  auto read = s.Read([&](Db& db) {
    return QueryEachV(db, "SELECT id FROM companies ORDER BY name", {}, [&](const RowView& r) { ids.push_back(r.Int(0)); });
  });
  if (!read.ok()) return read.error();
  return ids;
}

core::Result<std::vector<Company>> GetCompanies(Store& s, const std::vector<int64_t>& ids) {
  // RowsInOrder completes the open "IN (" for the ids, so nothing may be appended after it here.
  return RowsInOrder<Company>(s, std::string(kSelectCompany) + " WHERE id IN (", ids, ScanCompany);
}

// ---- contracts ----

core::Result<int64_t> UpsertContract(Store& s, const Contract& c) {
  // Names are trimmed before the defaults are chosen, so "   " counts as blank. The contract
  // number has no default and may stay "".
  std::string company = core::TrimSpace(c.CompanyName);
  if (company.empty()) company = kDefaultCompany;
  std::string number = core::TrimSpace(c.ContractNo);
  std::string work_name = core::TrimSpace(c.WorkName);
  if (work_name.empty()) work_name = kDefaultWorkName;

  // One transaction, one commit. The main columns stay when the rest fail:
  // the extended columns are written under a savepoint of their own.
  return s.Locked([&](Db& db) -> Result<int64_t> {
    // The transaction is opened by hand because the main columns must be committed even when this
    // function goes on to return an error. Every return before Commit leaves the work uncommitted,
    // including a newly created company.
    auto tx = Transaction::Begin(db);
    if (!tx) return tx.error();
    std::string now = s.NowText();
    auto company_id = EnsureCompanyIn(db, company, now);
    if (!company_id) return company_id.error();
    auto id = WriteContractMain(db, c, *company_id, number, work_name, now);
    if (!id) return id.error();
    if (auto sp = Exec(db, "SAVEPOINT contract_extended"); !sp) return sp.error();
    Status extended = WriteContractExtended(db, c, *id, now);
    if (!extended) {
      // ROLLBACK TO undoes the extended columns but keeps the savepoint open in SQLite, so the
      // RELEASE below is needed on both paths.
      if (auto back = Exec(db, "ROLLBACK TO contract_extended"); !back) return back.error();
    }
    if (auto rel = Exec(db, "RELEASE contract_extended"); !rel) return rel.error();
    if (Status st = tx->Commit(); !st) return st.error();
    // Reported only after the commit: the caller gets an error although the company and the main
    // columns are stored. Saving the same contract again finds that row and updates it, so no
    // duplicate arises.
    if (!extended) return extended.error();
    return *id;
  });
}

// A company id of 0 or below and an empty status each drop their filter. SqlWhere collects the
// condition and its value together, which keeps the placeholders and binds in step. The latest
// updated contract comes first, and the higher id wins a tie.
core::Result<std::vector<Contract>> ListContracts(Store& s, int64_t company_id, std::string_view status) {
  SqlWhere where;
  if (company_id > 0) where.Add("c.company_id=?", company_id);
  if (!status.empty()) where.Add("COALESCE(c.status, '')=?", status);
  std::string sql = std::string(kSelectContract) + where.Sql() + " ORDER BY c.updated_at DESC, c.id DESC";
  auto rows = s.Read([&](Db& db) { return QueryRowsV(db, sql, where.Binds()); });
  if (!rows) return rows.error();
  std::vector<Contract> out;
  out.reserve(rows->size());
  for (const SqlRow& r : *rows) out.push_back(ScanContract(r));
  return out;
}

// Fills only the id, company, number and work name; the other fields keep their initial values.
// Don't pass such a contract to UpsertContract, which writes all columns and would replace the
// stored ones.
core::Result<std::vector<Contract>> ListContractChoices(Store& s) {
  std::vector<Contract> out;
  auto read = s.Read([&](Db& db) {
    return QueryEachV(db,
                      "SELECT c.id, COALESCE(c.company_id, 0), COALESCE(co.name, ''), c.contract_no, c.work_name "
                      "FROM contracts c LEFT JOIN companies co ON co.id = c.company_id "
                      "ORDER BY c.updated_at DESC, c.id DESC",
                      {}, [&](const RowView& r) {
                        // Filled in place to spare a copy. The number comes before the work name
                        // here, the reverse of kSelectContract, so ScanContract can't be used.
                        Contract& c = out.emplace_back();
                        c.ID = r.Int(0);
                        c.CompanyID = r.Int(1);
                        c.CompanyName = r.Text(2);
                        c.ContractNo = r.Text(3);
                        c.WorkName = r.Text(4);
                      });
  });
  if (!read.ok()) return read.error();
  return out;
}

// Pairs each contract id with its company id, 0 when it has none, in the order of ListContracts.
// Neither the names nor the other columns are read.
core::Result<std::vector<ContractOwner>> ListContractOwners(Store& s) {
  std::vector<ContractOwner> out;
  auto read = s.Read([&](Db& db) {
    return QueryEachV(db, "SELECT id, COALESCE(company_id, 0) FROM contracts ORDER BY updated_at DESC, id DESC", {},
                      [&](const RowView& r) { out.push_back({r.Int(0), r.Int(1)}); });
  });
  if (!read.ok()) return read.error();
  return out;
}

// Full contracts for ids taken from one of the lighter lists.
core::Result<std::vector<Contract>> GetContracts(Store& s, const std::vector<int64_t>& ids) {
  return RowsInOrder<Contract>(s, std::string(kSelectContract) + " WHERE c.id IN (", ids, ScanContract);
}

core::Result<std::optional<Contract>> GetContract(Store& s, int64_t id) {
  // Ids of 0 and below mean no contract, so they are answered without a read.
  if (id <= 0) return std::optional<Contract>();
  auto row = s.Read([&](Db& db) { return QueryRow(db, std::string(kSelectContract) + " WHERE c.id=?", id); });
  if (!row) return row.error();
  if (!*row) return std::optional<Contract>();
  return std::optional<Contract>(ScanContract(**row));
}

// Stores the id as text without looking the contract up. Saving 0 clears the choice, since
// GetActiveContract treats it as none.
core::Status SetActiveContract(Store& s, int64_t id) {
  return SaveAppSetting(s, "active_contract_id", std::to_string(id));
}

// The whole setting must be a number: " 7 " gives 7, while "7x", an empty text or an out-of-range
// number gives 0. A negative number is returned as it is, so callers test for id <= 0, not for 0
// alone.
int64_t GetActiveContractID(Store& s) {
  std::string text = core::TrimSpace(GetAppSetting(s, "active_contract_id", "0"));
  int64_t id = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), id);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return 0;
  return id;
}

// Empty both when no contract is chosen and when the chosen id no longer has a row.
core::Result<std::optional<Contract>> GetActiveContract(Store& s) {
  int64_t id = GetActiveContractID(s);
  if (id <= 0) return std::optional<Contract>();
  return GetContract(s, id);
}

// ---- fuel items ----

core::Result<int64_t> UpsertContractFuelItem(Store& s, const ContractFuelItem& item) {
  // Together with the contract id the trimmed name identifies the item, so " X " updates the item
  // stored as "X".
  std::string name = core::TrimSpace(item.FuelName);
  if (name.empty()) return core::NewUserInputError("Yakıt adı boş olamaz.");
  // A product name given by the caller is kept untouched; only an empty one is derived from the
  // fuel name.
  std::string product = item.EpdkProductName.empty() ? core::CanonicalEpdkProductName(name) : item.EpdkProductName;
  std::string now = s.NowText();
  // One statement covers insert and update. ON CONFLICT needs a unique index over contract_id and
  // fuel_name, without which SQLite rejects the statement. created_at is missing from the update
  // list, so the first value stays. RETURNING gives the id on both paths, whereas the last insert
  // id would not be that of an updated row.
  auto r = s.Write([&](Db& db) {
    return QueryRow(db,
                    "INSERT INTO contract_fuel_items(contract_id, fuel_name, unit, contract_price, a1_net, "
                    "epdk_product_name, row_no, is_active, notes, created_at, updated_at) "
                    "VALUES(?,?,?,?,?,?,?,?,?,?,?) "
                    "ON CONFLICT(contract_id, fuel_name) DO UPDATE SET unit=excluded.unit, "
                    "contract_price=excluded.contract_price, a1_net=excluded.a1_net, "
                    "epdk_product_name=excluded.epdk_product_name, row_no=excluded.row_no, "
                    "is_active=excluded.is_active, notes=excluded.notes, updated_at=excluded.updated_at RETURNING id",
                    item.ContractID, name, OrDefault(item.Unit, "Litre"), item.ContractPrice, item.A1Net, product,
                    item.RowNo, item.IsActive, item.Notes, now, now);
  });
  if (!r) return r.error();
  // 0 means that the statement returned no row.
  return *r ? (*r)->Int(0) : 0;
}

// Inactive items are included unless active_only is set. An item whose flag is NULL counts as
// active, and items sharing a row number follow in id order.
core::Result<std::vector<ContractFuelItem>> ListContractFuelItems(Store& s, int64_t contract_id, bool active_only) {
  std::string sql =
      "SELECT id, contract_id, fuel_name, unit, contract_price, a1_net, epdk_product_name, row_no, is_active, notes "
      "FROM contract_fuel_items WHERE contract_id=?";
  if (active_only) sql += " AND COALESCE(is_active, 1)<>0";
  sql += " ORDER BY row_no, id";
  auto rows = s.Read([&](Db& db) { return QueryRows(db, sql, contract_id); });
  if (!rows) return rows.error();
  std::vector<ContractFuelItem> out;
  for (const SqlRow& r : *rows) out.push_back(ScanFuelItem(r));
  return out;
}

}  // namespace zorvet::store
