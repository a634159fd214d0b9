/*
 * Imports the signed statements into the store so that it can be run again at any point. The
 * marker is checked first, and a complete earlier import ends the run at once. Otherwise contract,
 * work file and signatures are prepared, and each statement in turn is calculated, checked against
 * its printed figures, saved if absent, given a workbook and a log entry, and archived. The marker
 * is written last, so a run that fails writes none and the next one goes through the statements
 * again, finding by source what is already stored.
 */
#include "seed/import.hpp"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "core/keys.hpp"
#include "core/text.hpp"
#include "seed/documents.hpp"
#include "store/company_documents.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_documents.hpp"
#include "store/hakedis_records.hpp"
#include "store/json.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/archive.hpp"
#include "store/workfiles.hpp"

namespace zorvet::seed {

namespace fs = std::filesystem;
using core::TrimSpace;
namespace h = core::keys::header;

namespace {

// The summary value as the statements print it: two places, "." as the point.
std::string computedText(const core::Decimal& value) { return core::QuantizeHalfUp(value, 2).FixedText(2); }

// Zero is the fallback value. Comparing decimals instead of strings makes amounts equal by value,
// so "48.0" and "48.00" agree.
core::Decimal dec(const std::string& text) { return core::DDefault(core::Value(text), core::Zero()); }

// Holds references, not copies, so the summary and the statement must outlive the check. The lists
// here are used up within the call that builds them.
struct Check {
  const char* key;
  const core::Decimal& computed;
  const std::string& official;
};

core::Status firstMismatch(const std::string& number, std::initializer_list<Check> checks) {
  for (const Check& c : checks) {
    std::string computed = computedText(c.computed);
    if (dec(computed) != dec(c.official)) {
      return core::NewError(
          fmt::format("{} no.lu hakediş {} uyuşmazlığı: {} != {}", number, c.key, computed, c.official));
    }
  }
  return core::Ok();
}

// The pointer leads into the map and holds only while the map lives unchanged; null means the key
// is absent.
const core::Value* member(const core::ValueMap& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// A JSON number (read back as a double or an integer) as an integer.
std::optional<int64_t> jsonInteger(const core::Value* v) {
  // An absent member, or one of another type such as text, gives no value. A double loses its
  // fraction: 12.0 becomes 12.
  if (!v) return std::nullopt;
  if (const double* d = v->As<double>()) return static_cast<int64_t>(*d);
  if (const int64_t* i = v->As<int64_t>()) return *i;
  return std::nullopt;
}

// A missing key and a blank value both come back as empty text, so callers cannot tell them apart.
std::string memberText(const core::ValueMap& m, const char* key) {
  const core::Value* v = member(m, key);
  return v ? TrimSpace(v->Text()) : std::string();
}

}  // namespace

std::string ImportResult::Summary() const {
  // The counts are left out here because the early result carries no file number and has zero new
  // records.
  if (Status == "already_imported") return "Dolmira 2026 hakedişleri zaten içe aktarılmış. Yeni kayıt eklenmedi.";
  return fmt::format("Dolmira 2026 aktarımı tamamlandı.\nDosya: {}\nYeni kayıt: {}\nMevcut kayıt: {}\nRapor: {}",
                     FileNo, New, Existing, Reports);
}

std::string ImportResult::StatusText() const {
  if (Status == "already_imported") return "zaten içe aktarılmış";
  if (Status == "completed") return "tamamlandı";
  return "bilinmeyen durum";
}

// Leaves the running totals out, so a contract that holds other statements can still pass. The
// number serves only to label the message.
core::Status assertPeriodTotals(const std::string& number, const core::HakedisSummary& summary,
                                const OfficialStatement& st) {
  return firstMismatch(number, {{"contract_total", summary.CurrentContractTotal, st.ContractTotal},
                                {"price_diff_total", summary.CurrentPriceDiffTotal, st.PriceDiffTotal}});
}

// Adds net, VAT, gross and the cumulative amounts to the period check. The import uses it twice:
// before saving, to choose how a statement is stored, and after a calculated save, to confirm the
// result.
core::Status assertExpected(const std::string& number, const core::HakedisSummary& summary,
                            const OfficialStatement& st) {
  return firstMismatch(number,
                       {{"contract_total", summary.CurrentContractTotal, st.ContractTotal},
                        {"price_diff_total", summary.CurrentPriceDiffTotal, st.PriceDiffTotal},
                        {"net_total", summary.CurrentNetTotal, st.NetTotal},
                        {"vat_total", summary.CurrentVATTotal, st.VATTotal},
                        {"gross_total", summary.CurrentGrossTotal, st.GrossTotal},
                        {"cumulative_contract_total", summary.CumulativeContractTotal, st.CumulativeContractTotal},
                        {"cumulative_price_diff_total", summary.CumulativePriceDiffTotal, st.CumulativePriceDiffTotal},
                        {"cumulative_net_total", summary.CumulativeNetTotal, st.CumulativeNetTotal}});
}

// Walks at most 1000 operations in list order and returns the first match. Entries of another
// type, or whose notes are not a JSON object, are passed over without an error.
core::Result<int64_t> matchingReportOperation(store::Store& s, int64_t contract_id, const std::string& hakedis_no) {
  auto ops = store::ListOperations(s, 1000);
  if (!ops.ok()) return ops.error();
  const std::string want = TrimSpace(hakedis_no);
  for (const store::Operation& op : *ops) {
    if (op.OperationType != "hakedis_report") continue;
    auto parsed = store::ReadJson(op.Notes);
    const core::ValueMap* notes = parsed ? parsed->As<core::ValueMap>() : nullptr;
    if (!notes) continue;
    auto id = jsonInteger(member(*notes, h::kContractID));
    // Either sign is enough: an entry noted under a different contract id still counts when it
    // carries this contract's number.
    bool ours = (id && *id == contract_id) || memberText(*notes, h::kContractNo) == kContractNo;
    if (!ours) continue;
    if (memberText(*notes, h::kHakedisNo) == want) return op.ID;
  }
  // Zero means that no entry was found; a failed listing is returned as an error instead.
  return int64_t{0};
}

// Every doubt, be it an unreadable marker, a failed listing, a missing number or a missing
// workbook, gives no result, which makes the caller run the full import and fill the gaps.
std::optional<ImportResult> alreadyImported(store::Store& s, const fs::path& user_root) {
  std::string marker = TrimSpace(store::GetAppSetting(s, kMarkerKey, ""));
  if (marker.empty()) return std::nullopt;
  auto parsed = store::ReadJson(marker);
  const core::ValueMap* m = parsed ? parsed->As<core::ValueMap>() : nullptr;
  if (!m) return std::nullopt;
  auto contract_id = jsonInteger(member(*m, "contract_id"));
  if (!contract_id || *contract_id == 0) return std::nullopt;
  auto records = store::ListHakedisRecords(s, *contract_id, "", true);
  if (!records.ok()) return std::nullopt;
  std::set<std::string> numbers;
  for (const auto& r : *records) numbers.insert(r.HakedisNo);
  // One gap is enough to void the marker: with statements 1 and 2 present and the workbook of 3
  // deleted, the import runs again.
  for (const OfficialStatement& st : OfficialStatements()) {
    if (!numbers.contains(st.Number)) return std::nullopt;
    if (!store::pathEntryExists(core::PathText(reportFilePath(user_root, st)))) return std::nullopt;
  }
  ImportResult r;
  r.Status = "already_imported";
  r.ContractID = *contract_id;
  r.FileID = jsonInteger(member(*m, "file_id")).value_or(0);
  r.Existing = static_cast<int>(OfficialStatements().size());
  r.Reports = static_cast<int>(jsonInteger(member(*m, "reports")).value_or(3));
  return r;
}

ImportRun ImportDolmira2026(store::Store& s, ArchiveService* archive, const fs::path& user_root,
                            const Progress& progress) {
  ImportRun run;
  ImportResult& out = run.result;
  out.Status = "completed";
  if (auto done = alreadyImported(s, user_root)) {
    run.result = *done;
    return run;
  }
  // Returns a copy of the run with the error set, so the ids and counts gathered so far reach the
  // caller.
  auto fail = [&](core::Error e) {
    run.status = std::move(e);
    return run;
  };

  progress.step("Dolmira sözleşmesi hazırlanıyor...");
  auto contract_id = ensureContract(s);
  if (!contract_id.ok()) return fail(contract_id.error());
  auto contract = store::GetContract(s, *contract_id);
  if (!contract.ok() || !contract->has_value()) return fail(core::NewError("Dolmira sözleşmesi oluşturulamadı."));
  auto file = ensureWorkFile(s, *contract_id);
  if (!file.ok()) return fail(file.error());
  out.ContractID = *contract_id;
  // Zero stands for "no work file" and switches off the linking, progress and activation steps
  // further down.
  out.FileID = file->ID > 0 ? file->ID : 0;
  out.FileNo = file->FileNo;
  saveDefaultSignatures(s);

  core::ValueList record_ids;
  for (const OfficialStatement& st : OfficialStatements()) {
    // A stop request takes effect between statements, so one that has begun is carried through to
    // its archive step.
    if (progress.stopped()) return fail(StoppedError());
    progress.step(st.Month + " 2026 hakedişi aktarılıyor...");
    core::Meta header = baseMeta(out.FileID, **contract, st);
    std::vector<core::Row> rows = statementRows(st);
    std::optional<store::HakedisRecordRow> found = recordForSource(s, out.ContractID, st);
    // A stored statement keeps its own number, even if that differs from the printed one; only a
    // new one asks for a free number.
    std::string number = found && !found->HakedisNo.empty() ? found->HakedisNo : freeHakedisNo(s, out.ContractID, st);
    header.Set(h::kHakedisNo, number);
    auto summary = store::CalculateHakedisForContract(s, out.ContractID, number, header, rows);
    if (!summary.ok()) return fail(summary.error());
    // A difference in the period's own amounts ends the import before this statement is saved.
    if (auto check = assertPeriodTotals(st.Number, *summary, st); !check.ok()) return fail(check.error());
    // Running totals depend on what else the contract holds. April's printed 2732202.30 needs
    // exactly March's 1313779.42 before it; with anything else there, the calculation differs
    // though April itself is right.
    const bool differs = !assertExpected(st.Number, *summary, st).ok();
    const fs::path path = reportFilePath(user_root, st);
    const std::string path_text = core::PathText(path);

    int64_t record_id = 0;
    if (found) {
      ++out.Existing;
      record_id = found->ID;
      // The stored figures are left alone; only a blank path is filled in.
      if (TrimSpace(found->FilePath).empty()) {
        if (auto w = store::SetHakedisRecordFile(s, found->ID, path_text, out.FileID); !w.ok()) return fail(w.error());
      }
    } else if (differs) {
      // The calculation does not reproduce the printed totals here, so the header with the
      // official figures is saved in its place.
      core::Meta official = officialMeta(header, number, st);
      official.Set(h::kFilePath, path_text);
      auto id = store::SaveHakedisRecordHeader(s, out.ContractID, number, official, rows, "Kesinleşti");
      if (!id.ok()) return fail(id.error());
      record_id = *id;
      ++out.New;
    } else {
      auto saved =
          store::CalculateAndSaveHakedisRecord(s, out.ContractID, number, header, rows, "Kesinleşti", path_text);
      if (!saved.ok()) return fail(saved.error());
      if (auto check = assertExpected(st.Number, saved->Summary, st); !check.ok()) return fail(check.error());
      record_id = saved->RecordID;
      ++out.New;
    }
    record_ids.push_back(core::Value(record_id));

    if (out.FileID > 0) (void)store::AttachHakedisToFile(s, out.FileID, out.ContractID, st.Number);

    auto logged = matchingReportOperation(s, out.ContractID, st.Number);
    if (!logged.ok()) return fail(logged.error());
    if (*logged == 0) {
      // The workbook is written before the log entry, so a failed write leaves no entry for a file
      // that was not made.
      if (auto w = materializeReport(rows, path, header, *summary, s.clock(), user_root); !w.ok()) return fail(w.error());
      auto op = store::SaveHakedisReport(s, header, rows, path_text, *summary);
      if (!op.ok()) return fail(op.error());
    } else if (!store::pathEntryExists(path_text)) {
      // The report is already logged and only its file is gone, so the file is rewritten without a
      // second entry.
      if (auto w = materializeReport(rows, path, header, *summary, s.clock(), user_root); !w.ok()) return fail(w.error());
    }
    // Counts each statement that gets this far, including those whose workbook was already there.
    ++out.Reports;

    if (archive) {
      auto v = archive->CaptureContractHakedisVersion(out.ContractID, st.Number,
                                                      st.Month + " 2026 manuel hakedişi içe aktarıldı");
      if (!v.ok()) return fail(v.error());
    }
  }

  if (out.FileID > 0) {
    std::string status = "Devam Ediyor";
    // A status already set on the work file is kept; "Devam Ediyor" fills in only when it is blank
    // or the file cannot be read.
    if (auto f = store::GetFile(s, out.FileID); f.ok() && f->has_value() && !TrimSpace((*f)->Status).empty()) {
      status = (*f)->Status;
    }
    (void)store::UpdateFileProgress(s, out.FileID, "Hakediş Merkezi", "3",
                                    "Mart, Nisan ve Mayıs 2026 hakedişleri içe aktarıldı", status);
  }
  // Activates the imported work only when no file is active, so a current selection is not
  // displaced.
  if (store::GetActiveFileID(s) == 0 && out.FileID > 0) {
    auto active = store::ActivateWork(s, out.ContractID, out.FileID);
    if (!active.ok()) return fail(active.error());
  }

  // The keys "contract_id", "file_id" and "reports" are read back by the check at the start of the
  // next run and must keep their names. A failed save is ignored; the next run then repeats the
  // steps and finds the statements stored.
  core::ValueMap marker;
  marker["completed_at"] = core::Value(s.NowText());
  marker["contract_id"] = core::Value(out.ContractID);
  marker["file_id"] = core::Value(out.FileID);
  marker["record_ids"] = core::Value(std::move(record_ids));
  marker["reports"] = core::Value(out.Reports);
  marker["source"] = core::Value(std::string(kImportSource));
  if (auto text = store::WriteJson(marker); text.ok()) (void)store::SaveAppSetting(s, kMarkerKey, *text);
  return run;
}

}  // namespace zorvet::seed
