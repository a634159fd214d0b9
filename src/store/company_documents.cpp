/*
 * Writes exported statements into the operation log and turns stored statements into document
 * lists. Saving runs as one store write: the operation, its numbered rows, then the removal of
 * drafts under older keys. Listing has two routes: one loads contracts and records in full and
 * sorts finished documents, the other sorts light keys into ids, for which the documents are
 * fetched afterwards. Both order by company, work and number, so a change to the sort or to the
 * fallback for blank names has to be made in both.
 */
#include "store/company_documents.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/db.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_documents.hpp"
#include "store/hakedis_records.hpp"
#include "store/json.hpp"
#include "store/periods.hpp"
#include "store/rows_in_order.hpp"

namespace zorvet::store {

namespace keys = core::keys;
namespace {

// The first key whose value, printed and trimmed, is not blank.
std::string rowText(const core::Row& row, std::initializer_list<const char*> keys) {
  // Keys are tried in the order given, so the caller's list sets the precedence. With no filled
  // key the result is "" rather than an error.
  for (const char* k : keys) {
    std::string v = row.Get(k);
    if (!v.empty()) return v;
  }
  return "";
}

// Amounts go in as plain decimal text, not as JSON numbers, so no digit is lost to floating point.
// A field added to the summary reaches the stored notes only if it gets a line here; KDVRate is
// not among these and goes to the operation's own column.
core::ValueMap summaryMembers(const core::HakedisSummary& s) {
  auto plain = [](const core::Decimal& d) { return core::Value(d.PlainText()); };
  return {{keys::header::kTotalLiters, plain(s.TotalLiters)},
          {keys::header::kCurrentContractTotal, plain(s.CurrentContractTotal)},
          {keys::header::kCurrentPriceDiffTotal, plain(s.CurrentPriceDiffTotal)},
          {keys::header::kCurrentNetTotal, plain(s.CurrentNetTotal)},
          {keys::header::kCurrentVATTotal, plain(s.CurrentVATTotal)},
          {keys::header::kCurrentGrossTotal, plain(s.CurrentGrossTotal)},
          {keys::header::kPreviousNetTotal, plain(s.PreviousNetTotal)},
          {keys::header::kCumulativeContractTotal, plain(s.CumulativeContractTotal)},
          {keys::header::kCumulativePriceDiffTotal, plain(s.CumulativePriceDiffTotal)},
          {keys::header::kCumulativeNetTotal, plain(s.CumulativeNetTotal)},
          {keys::header::kDeductionAmount, plain(s.DeductionAmount)},
          {keys::header::kPayableTotal, plain(s.PayableTotal)}};
}

// The whole text must be a positive number: "42" gives 42, while "", "42a", "0" and "-3" give an
// empty SqlValue. from_chars stops at the first foreign character without an error, which is why
// `end` is compared too.
SqlValue fileIdOf(const core::Meta& header) {
  std::string text = header.Get(keys::header::kFileID);
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size() || id <= 0) return SqlValue();
  return SqlValue(id);
}

// Stops at the first failed insert and leaves the earlier rows in place, so it has to run inside
// the caller's transaction, which undoes them.
core::Status insertReportRows(Db& db, int64_t operation_id, const std::vector<core::Row>& rows) {
  int64_t row_no = 0;
  for (const auto& r : rows) {
    // Row numbers start at 1 because row_no is raised before it is bound. The total takes the
    // first filled of kCurrentNet, kRowTotal and kTotal; the other columns have one source each
    // and become "" without it.
    auto inserted =
        Exec(db,
             "INSERT INTO operation_rows (operation_id, row_no, start_date, end_date, yakit_tipi, "
             "epdk_gross, a2_net, liters, price_diff, vat, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             operation_id, ++row_no, rowText(r, {keys::row::kStartDate}), rowText(r, {keys::row::kEndDate}),
             rowText(r, {keys::row::kYakitTipi}), rowText(r, {keys::row::kEpdkGross}), rowText(r, {keys::row::kA2Net}),
             rowText(r, {keys::row::kLiters}), rowText(r, {keys::row::kPriceDiff}), rowText(r, {keys::row::kVAT}),
             rowText(r, {keys::row::kCurrentNet, keys::row::kRowTotal, keys::row::kTotal}));
    if (!inserted.ok()) return inserted.error();
  }
  return core::Ok();
}

// Blankness is judged after trimming, and the chosen text is returned trimmed: "  " and " A " give
// "A". Two blank texts give "".
std::string firstNonBlank(std::string_view a, std::string_view b) {
  std::string t = core::TrimSpace(a);
  return t.empty() ? core::TrimSpace(b) : t;
}

// The names kept on the record win over the contract's, so a statement still shows them when the
// contract is renamed. `contract` may be null; blank names then stay blank.
CompanyDocument documentOf(const HakedisRecordRow& r, const Contract* contract) {
  CompanyDocument d;
  d.RecordID = r.ID;
  d.ContractID = r.ContractID;
  d.CompanyName = firstNonBlank(r.ContractorName, contract ? contract->CompanyName : "");
  d.WorkName = firstNonBlank(r.WorkName, contract ? contract->WorkName : "");
  d.ContractNo = firstNonBlank(r.ContractNo, contract ? contract->ContractNo : "");
  d.HakedisNo = r.HakedisNo;
  d.PeriodStart = r.PeriodStart;
  d.PeriodEnd = r.PeriodEnd;
  d.Status = r.Status;
  d.NetTotal = r.NetTotal;
  d.PayableTotal = r.PayableTotal;
  d.FilePath = r.FilePath;
  // Looked up once, while the document is built; a file removed later does not change the flag.
  d.FileExists = pathEntryExists(r.FilePath);
  d.UpdatedAt = r.UpdatedAt;
  return d;
}

// CAST(text AS INTEGER) as SQLite reads it: leading spaces, a sign, the
// longest run of digits; 0 without digits, clamped on overflow.
int64_t SqlIntegerOf(std::string_view text) {
  // Examples: " -12/3" gives -12, "007" gives 7 and "abc" gives 0. What follows the digits is
  // ignored.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. At
    // 1844674407370955161 a next digit 5 still fits and gives UINT64_MAX; a 6 lowers the bound to
    // 1844674407370955160 and counts as overflow.
    if (value > (UINT64_MAX - digit) / 10) {
      overflow = true;
      break;
    }
    value = value * 10 + digit;
  }
  constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX);
  // The magnitude is compared before the cast, so negating cannot overflow: INT64_MAX is the
  // largest value negated, and anything beyond it becomes INT64_MIN.
  if (negative) return overflow || value > kMax ? INT64_MIN : -static_cast<int64_t>(value);
  return overflow || value > kMax ? INT64_MAX : static_cast<int64_t>(value);
}

}  // namespace

std::string CompanyDocument::PeriodLabel() const { return periodOrDash(PeriodStart, PeriodEnd); }

core::Result<int64_t> SaveHakedisReport(Store& store, const core::Meta& header, const std::vector<core::Row>& rows,
                                        std::string_view file_path, const core::HakedisSummary& summary) {
  // Works on a copy, so the status and summary added below reach the log but not the caller's
  // header.
  core::Meta notes_map = header;
  notes_map[keys::header::kHakedisStatus] = core::Value("Excel Oluşturuldu");
  notes_map[keys::header::kSummary] = core::Value(summaryMembers(summary));
  auto notes = WriteJson(static_cast<const core::ValueMap&>(notes_map));
  std::string title =
      fmt::format("Aylık Hakediş / Ödeme İcmali | No: {} | {} - {}", notes_map.Get(keys::header::kHakedisNo),
                  notes_map.Get(keys::header::kStartDate), notes_map.Get(keys::header::kEndDate));
  std::string fuel_filter = notes_map.Get(keys::header::kFuelFilter);
  if (fuel_filter.empty()) fuel_filter = "Tüm Yakıtlar";

  // The operation goes first because its rows need its id. Returning an error from this callback
  // makes the whole write fail. Notes that could not be turned into JSON are stored as "" and do
  // not stop the save.
  return store.Write([&](Db& db) -> core::Result<int64_t> {
    auto op =
        Exec(db,
             "INSERT INTO operations (operation_type, title, start_date, end_date, fuel_filter, firma, "
             "contract_price, a1_net, kdv_rate, total_liters, price_diff_total, vat_total, grand_total, "
             "record_count, file_path, notes, created_at, file_id) "
             "VALUES ('hakedis_report', ?, ?, ?, ?, ?, '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             title, notes_map.Get(keys::header::kStartDate), notes_map.Get(keys::header::kEndDate), fuel_filter,
             notes_map.Get(keys::header::kContractorName), summary.KDVRate.PlainText(), summary.TotalLiters.PlainText(),
             summary.CurrentPriceDiffTotal.PlainText(), summary.CurrentVATTotal.PlainText(),
             summary.CurrentNetTotal.PlainText(), static_cast<int64_t>(rows.size()), file_path,
             notes.ok() ? *notes : std::string(), store.NowText(), fileIdOf(notes_map));
    if (!op.ok()) return op.error();
    int64_t operation_id = op->last_insert_id;
    if (auto written = insertReportRows(db, operation_id, rows); !written.ok()) return written.error();
    // Only this number's draft: an older key may hold another number's.
    const std::string contract_no = core::TrimSpace(notes_map.Get(keys::header::kContractNo));
    // A draft under one of these keys is removed when it names no contract number or the same one
    // after trimming; a draft naming a different contract stays, even if its key matches.
    for (const std::string& key : OlderDraftKeys(contract_no, notes_map.Get(keys::header::kHakedisNo))) {
      (void)Exec(db,
                 "DELETE FROM hakedis_drafts WHERE draft_key = ? AND (TRIM(COALESCE(contract_no, '')) = '' OR "
                 "TRIM(contract_no) = ?)",
                 key, contract_no);
    }
    return operation_id;
  });
}

core::Result<std::vector<CompanyDocument>> ListCompanyDocuments(Store& store, int64_t company_id) {
  // Zero and negative company ids both mean no company filter.
  auto contracts = ListContracts(store, company_id > 0 ? company_id : 0, "");
  if (!contracts.ok()) return contracts.error();
  std::map<int64_t, const Contract*> by_id;
  // The map points into `contracts`, which must stay alive and unchanged until the documents are
  // built.
  for (const auto& c : *contracts) by_id[c.ID] = &c;
  auto records = ListHakedisRecords(store, 0, "", true);
  if (!records.ok()) return records.error();

  std::vector<CompanyDocument> docs;
  for (const auto& r : *records) {
    auto it = by_id.find(r.ContractID);
    const Contract* contract = it == by_id.end() ? nullptr : it->second;
    // Records are read for all companies, so this check is the company filter: a contract missing
    // from the map belongs elsewhere. Without a filter, a record lacking a contract is kept under
    // its own names.
    if (company_id > 0 && !contract) continue;
    docs.push_back(documentOf(r, contract));
  }
  // Stable, so statements equal in all three parts keep the order ListHakedisRecords gave them.
  // Names compare by bytes, not by Turkish alphabet.
  std::stable_sort(docs.begin(), docs.end(), [](const CompanyDocument& a, const CompanyDocument& b) {
    if (a.CompanyName != b.CompanyName) return a.CompanyName < b.CompanyName;
    if (a.WorkName != b.WorkName) return a.WorkName < b.WorkName;
    return hakedisNoOrder(a.HakedisNo) < hakedisNoOrder(b.HakedisNo);
  });
  return docs;
}

// Named: without statistics SQLite prefers the older, non-covering index and
// would read every statement's row. The contracts' names are joined in
// memory (one lookup per contract instead of two per statement) and the
// order is made here, without SQLite's temporary sort.
std::string CompanyDocumentOrderQuery(int64_t company_id) {
  // INDEXED BY is binding in SQLite: if the index is dropped or renamed, the statement fails
  // instead of choosing another plan. The callers read these columns by position.
  std::string sql =
      "SELECT r.id, COALESCE(r.contract_id, 0), COALESCE(r.contractor_name, ''), COALESCE(r.hakedis_no, '') "
      "FROM hakedis_records r INDEXED BY idx_hakedis_records_listing";
  if (company_id > 0) sql += " WHERE r.contract_id IN (SELECT id FROM contracts WHERE company_id = ?)";
  return sql;
}

namespace {

// The text trimmed as core::TrimSpace does, without a copy when its ends are
// plain ASCII (nothing to trim); else trimmed into `scratch`.
std::string_view trimmedIn(std::string_view text, std::string& scratch) {
  // Bytes of 0x80 and above fail this test whether char is signed or not, so a name starting with
  // "Ş" takes the slower path. The result may view `scratch`, which must outlive it.
  auto plain = [](char c) { return c > ' ' && c < 0x7f; };
  if (text.empty() || (plain(text.front()) && plain(text.back()))) return text;
  scratch = core::TrimSpace(text);
  return scratch;
}

// Each distinct name once; a name's rank is its place in byte order among
// all of them, so comparing ranks compares the names.
class NamePool {
 public:
  // Ids follow first appearance and say nothing about order; only Ranks does.
  int Intern(std::string_view name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    const int id = static_cast<int>(names_.size());
    names_.emplace_back(name);
    // The key must view the stored string, not the argument, whose buffer the caller reuses for
    // the next row.
    ids_.emplace(names_.back(), id);
    return id;
  }
  // Call after the last Intern, as a later name has no rank. For names "B", "", "A" with ids 0, 1,
  // 2, the sorted order is {1, 2, 0} and the ranks are {2, 0, 1}.
  std::vector<int> Ranks() const {
    std::vector<int> order(names_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return names_[a] < names_[b]; });
    std::vector<int> rank(names_.size());
    for (size_t i = 0; i < order.size(); ++i) rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
    return rank;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::deque<std::string> names_;  // stable: the map's keys view them
  std::unordered_map<std::string_view, int, Hash, std::equal_to<>> ids_;
};

}  // namespace

core::Result<std::vector<int64_t>> ListCompanyDocumentIds(Store& store, int64_t company_id) {
  NamePool names;
  struct Names {
    int company, work;
  };
  std::unordered_map<int64_t, Names> contracts;
  struct Key {
    int company, work;  // names, ranks after the read
    int64_t number, cast, id;
  };
  std::vector<Key> keys;
  auto read = store.Read([&](Db& db) -> core::Status {
    std::string a, b;
    // The contracts are read first, in the same Read, because each statement row below looks its
    // contract up in the map.
    auto named = QueryEachV(db,
                            "SELECT c.id, COALESCE(co.name, ''), COALESCE(c.work_name, '') FROM contracts c "
                            "LEFT JOIN companies co ON co.id = c.company_id",
                            {}, [&](const RowView& r) {
                              std::string sa, sb;
                              const int company = names.Intern(trimmedIn(r.TextIn(1, a), sa));
                              contracts[r.Int(0)] = {company, names.Intern(trimmedIn(r.TextIn(2, b), sb))};
                            });
    if (!named.ok()) return named;
    // Stands for both names of a statement whose contract is not found. Being the empty name, it
    // sorts before all others.
    const int blank = names.Intern("");
    std::vector<SqlValue> binds;
    if (company_id > 0) binds.emplace_back(company_id);
    // The listing's index keeps a contract's statements together: the name
    // of the row before is nearly always this one's.
    std::string last_name;
    int last_id = blank;
    return QueryEachV(db, CompanyDocumentOrderQuery(company_id), binds, [&](const RowView& r) {
      auto it = contracts.find(r.Int(1));
      const Names c = it == contracts.end() ? Names{blank, blank} : it->second;
      std::string sa, sb;
      const std::string_view own = trimmedIn(r.TextIn(2, a), sa);
      int company = c.company;
      if (!own.empty()) {
        // A repeated name skips the pool lookup. A row without its own name leaves last_name
        // alone, so the pair of last_name and last_id stays matched.
        if (own != last_name) {
          last_name.assign(own);
          last_id = names.Intern(own);
        }
        company = last_id;
      }
      const std::string_view number = r.TextIn(3, b);
      // Company and work are still pool ids here; they can't be compared until the read has ended
      // and Ranks is known.
      keys.push_back({company, c.work, hakedisNoOrder(number), SqlIntegerOf(number), r.Int(0)});
    });
  });
  if (!read.ok()) return read.error();
  // Names become ranks once, so the sort compares numbers.
  const std::vector<int> rank = names.Ranks();
  for (Key& k : keys) {
    k.company = rank[static_cast<size_t>(k.company)];
    k.work = rank[static_cast<size_t>(k.work)];
  }
  // As ListCompanyDocuments: by company, work and number, ties in the
  // statements' listing order (the number as SQL reads it, then the id).
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    // The record id as last key settles the remaining ties, so a plain, unstable sort gives a
    // repeatable order.
    if (a.company != b.company) return a.company < b.company;
    if (a.work != b.work) return a.work < b.work;
    if (a.number != b.number) return a.number < b.number;
    if (a.cast != b.cast) return a.cast < b.cast;
    return a.id < b.id;
  });
  std::vector<int64_t> ids;
  ids.reserve(keys.size());
  for (const Key& k : keys) ids.push_back(k.id);
  return ids;
}

core::Result<std::vector<CompanyDocument>> GetCompanyDocuments(Store& store, const std::vector<int64_t>& ids) {
  // The text ends inside an open "IN (", which RowsInOrder completes for the ids. Columns are read
  // by position below, so both lists must change together.
  constexpr std::string_view kSelect =
      "SELECT r.id, COALESCE(r.contract_id, 0), r.contractor_name, COALESCE(co.name, ''), "
      "COALESCE(c.work_name, ''), r.contract_no, COALESCE(c.contract_no, ''), r.hakedis_no, r.period_start, "
      "r.period_end, r.status, r.net_total, r.payable_total, r.file_path, r.updated_at FROM hakedis_records r "
      "LEFT JOIN contracts c ON c.id = r.contract_id LEFT JOIN companies co ON co.id = c.company_id "
      "WHERE r.id IN (";
  return RowsInOrder<CompanyDocument>(
      store, kSelect, ids,
      [](const SqlRow& r) {
        CompanyDocument d;
        d.RecordID = r.Int(0);
        d.ContractID = r.Int(1);
        // Same precedence as in the id listing: the statement's own contractor name, then the
        // company's.
        d.CompanyName = firstNonBlank(r.Text(2), r.Text(3));
        d.WorkName = core::TrimSpace(r.Text(4));
        d.ContractNo = firstNonBlank(r.Text(5), r.Text(6));
        d.HakedisNo = r.Text(7);
        d.PeriodStart = r.Text(8);
        d.PeriodEnd = r.Text(9);
        d.Status = r.Text(10);
        d.NetTotal = r.Text(11);
        d.PayableTotal = r.Text(12);
        d.FilePath = r.Text(13);
        d.FileExists = pathEntryExists(d.FilePath);
        d.UpdatedAt = r.Text(14);
        return d;
      },
      [](const CompanyDocument& d) { return d.RecordID; });
}

}  // namespace zorvet::store
