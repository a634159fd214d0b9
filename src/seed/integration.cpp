/*
 * Puts the official statements into a contract chain that may already hold other records. A backup
 * comes first; then each statement is corrected or added, the whole chain is repaired, and the
 * outcome is compared with the printed figures. Work file links and workbooks follow only once
 * that comparison passes, because they depend on the final numbers and running totals. The store
 * carries the state between the steps, so records are read again after the repair instead of being
 * reused from before it.
 */
#include "seed/integration.hpp"

#include <fmt/format.h>

#include <map>

#include "core/statuses.hpp"
#include "core/keys.hpp"
#include "core/text.hpp"
#include "seed/documents.hpp"
#include "store/hakedis_documents.hpp"
#include "store/hakedis_repair.hpp"
#include "store/archive.hpp"
#include "store/workfiles.hpp"

namespace zorvet::seed {

namespace fs = std::filesystem;
using core::TrimSpace;
namespace h = core::keys::header;

namespace {

// Zero is the fallback value, and amounts compare by value, whatever their trailing zeros.
core::Decimal dec(const std::string& text) { return core::DDefault(core::Value(text), core::Zero()); }

std::string money(const std::string& text) { return core::MoneyTR(dec(text), 2); }

// A blank status counts as a draft. The trim matters, as a status of spaces alone would otherwise
// pass for a final one.
bool needsFinalStatus(const std::string& status) {
  std::string s = TrimSpace(status);
  return s.empty() || s == core::kStatusDraft;
}

}  // namespace

std::string IntegrationResult::Summary() const {
  std::string out =
      fmt::format("Dosya {} — {} hakediş eklendi, {} kaydın tutarı düzeltildi, {} kayıt yeniden numaralandırıldı.",
                  TrimSpace(FileNo).empty() ? std::string("-") : FileNo, Added, Corrected, Renumbered);
  out += fmt::format("\n{} hakediş evrağı güncel zincire göre yeniden üretildi.", Documents);
  // Shown only when duplicates were removed, while the other counts appear even at zero.
  if (Deduped > 0) out += fmt::format("\n{} yinelenen kayıt ayıklandı.", Deduped);
  out += "\n\nZincir:";
  for (const ChainRow& r : Chain) {
    out += fmt::format("\n  {} no.lu  {}   dönem: {} TL   kümülatif: {} TL", r.HakedisNo, r.Period, money(r.NetTotal),
                       money(r.CumulativeNet));
  }
  return out;
}

std::string ExpectedNumbers() {
  std::string out;
  for (const OfficialStatement& st : OfficialStatements()) {
    if (!out.empty()) out += " / ";
    out += st.Month + " " + st.Number;
  }
  return out;
}

// Reads nothing from the store, so it can be shown before a run. The last field, which holds the
// record's status in a finished chain, carries the month here, such as "Mart 2026".
std::vector<ChainRow> PlannedChain() {
  std::vector<ChainRow> rows;
  for (const OfficialStatement& st : OfficialStatements()) {
    rows.push_back(
        {st.Number, st.PeriodStart + " - " + st.PeriodEnd, st.NetTotal, st.CumulativeNetTotal, st.Month + " 2026"});
  }
  return rows;
}

// Running totals are left out because they depend on the statements before this one; the chain
// check compares them after the repair.
bool periodTotalsDiffer(const store::HakedisRecordRow& stored, const OfficialStatement& st) {
  return dec(stored.ContractTotal) != dec(st.ContractTotal) || dec(stored.PriceDiffTotal) != dec(st.PriceDiffTotal) ||
         dec(stored.NetTotal) != dec(st.NetTotal);
}

// Finds statements by period and not by number, so a wrong number can be reported as such instead
// of as a missing statement.
core::Status verifyOfficialChain(store::Store& s, int64_t contract_id) {
  auto records = store::ListHakedisRecords(s, contract_id, "", false);
  if (!records.ok()) return records.error();
  std::map<std::string, const store::HakedisRecordRow*> by_period;
  // The map points into the listed records, which must stay unchanged while it is used. Keys look
  // like "01.03.2026|31.03.2026"; if two records share a period, the later one in the list is the
  // one checked.
  for (const auto& r : *records) by_period[TrimSpace(r.PeriodStart) + "|" + TrimSpace(r.PeriodEnd)] = &r;
  for (const OfficialStatement& st : OfficialStatements()) {
    auto it = by_period.find(st.PeriodStart + "|" + st.PeriodEnd);
    if (it == by_period.end()) {
      return core::NewUserInputError(st.Month + " 2026 hakedişi entegrasyondan sonra bulunamadı.");
    }
    const store::HakedisRecordRow& r = *it->second;
    // The number is tested before the amounts: an unexpected earlier record shifts both, and the
    // number explains the cause better than a differing total.
    if (TrimSpace(r.HakedisNo) != st.Number) {
      return core::NewUserInputError(fmt::format(
          "{} 2026 hakedişi {} numarasını almalıydı, {} aldı. Zincirde bu dönemden önce beklenmeyen kayıtlar var.",
          st.Month, st.Number, TrimSpace(r.HakedisNo)));
    }
    const std::tuple<const char*, const std::string&, const std::string&> checks[] = {
        {"dönem tutarı", r.NetTotal, st.NetTotal},
        {"kümülatif mal tutarı", r.CumulativeContractTotal, st.CumulativeContractTotal},
        {"kümülatif fiyat farkı", r.CumulativePriceDiffTotal, st.CumulativePriceDiffTotal},
        {"kümülatif toplam", r.CumulativeNetTotal, st.CumulativeNetTotal},
    };
    // The first difference ends the check, so the period's own net total is reported ahead of the
    // running totals built on it.
    for (const auto& [label, stored, official] : checks) {
      if (dec(stored) != dec(official)) {
        return core::NewUserInputError(fmt::format("{} 2026 hakedişinin {} resmî belgeyle tutmuyor: {} (beklenen {})",
                                                   st.Month, label, money(stored), money(official)));
      }
    }
  }
  return core::Ok();
}

core::Status ensureReports(store::Store& s, int64_t contract_id, int64_t file_id, const fs::path& user_root,
                           const store::Contract& contract) {
  for (const OfficialStatement& st : OfficialStatements()) {
    auto found = recordForSource(s, contract_id, st);
    // A statement without a record is skipped, not treated as an error; finding missing statements
    // is the work of the chain check.
    if (!found) continue;
    const fs::path path = reportFilePath(user_root, st);
    // A workbook already on disk is left as it is, which also spares the calculation.
    if (store::pathEntryExists(core::PathText(path))) continue;
    core::Meta header = baseMeta(file_id, contract, st);
    header.Set(h::kHakedisNo, found->HakedisNo);
    std::vector<core::Row> rows = statementRows(st);
    // The totals are calculated from the statement's rows under the number the record has now,
    // which the repair may have changed.
    auto summary = store::CalculateHakedisForContract(s, contract_id, found->HakedisNo, header, rows);
    if (!summary.ok()) return summary.error();
    if (auto w = materializeReport(rows, path, header, *summary, s.clock(), user_root); !w.ok()) return w;
    // Only a blank path is filled, so a record that points to another file keeps pointing there.
    if (TrimSpace(found->FilePath).empty()) {
      if (auto w = store::SetHakedisRecordFile(s, found->ID, core::PathText(path), file_id); !w.ok()) return w;
    }
  }
  return core::Ok();
}

IntegrationRun IntegrateDolmira2026(store::Store& s, ArchiveService* archive, const fs::path& user_root,
                                    const Progress& progress) {
  IntegrationRun run;
  IntegrationResult& out = run.result;
  auto fail = [&](core::Error e) {
    run.status = std::move(e);
    return run;
  };

  // The way back: nothing is touched before a full backup exists.
  progress.step("Entegrasyon öncesi yedek alınıyor...");
  static constexpr std::string_view kNoBackup = "Entegrasyon öncesi yedek alınamadı, entegrasyon yapılmadı: ";
  // This early return is also what lets the archive be used without a null test at the end of the
  // run.
  if (!archive) return fail(core::NewError(std::string(kNoBackup) + "arşiv servisi kullanılamıyor."));
  store::PathOutcome backup = archive->CreateBackup("Dolmira 2026 entegrasyonu öncesi", progress.Stop);
  // Tested before the general failure, so that a backup cancelled by the user is reported as a
  // stop and not as a failed backup.
  if (backup.stopped) return fail(StoppedError());
  if (!backup.ok()) {
    progress.log("Entegrasyon öncesi yedek alınamadı: " + backup.status.error().Text());
    return fail(core::NewError(std::string(kNoBackup) + backup.status.error().Text()));
  }
  progress.log("Entegrasyon öncesi yedek: " + core::ShownPath(backup.path));

  progress.step("Dolmira 2026 hakedişleri entegre ediliyor...");
  auto contract_id = ensureContract(s);
  if (!contract_id.ok()) return fail(contract_id.error());
  auto contract = store::GetContract(s, *contract_id);
  if (!contract.ok() || !contract->has_value()) return fail(core::NewError("Dolmira sözleşmesi bulunamadı."));
  out.ContractID = *contract_id;
  auto file = ensureWorkFile(s, out.ContractID);
  if (!file.ok()) return fail(file.error());
  // Zero stands for "no work file" and skips the linking and progress steps below.
  out.FileID = file->ID > 0 ? file->ID : 0;
  out.FileNo = file->FileNo;
  saveDefaultSignatures(s);

  for (const OfficialStatement& st : OfficialStatements()) {
    if (progress.stopped()) return fail(StoppedError());
    std::optional<store::HakedisRecordRow> found = recordForSource(s, out.ContractID, st);
    core::Meta header = baseMeta(out.FileID, **contract, st);
    std::vector<core::Row> rows = statementRows(st);
    if (found) {
      // A statement in a draft state is not part of the chain the
      // verification reads, so it is finalised even when its figures agree.
      if (!periodTotalsDiffer(*found, st) && !TrimSpace(found->InvoiceNo).empty() && !needsFinalStatus(found->Status)) {
        // Left untouched only when all three hold: the totals agree, an invoice number is present
        // and the status is final.
        continue;
      }
      core::Meta official = officialMeta(header, found->HakedisNo, st);
      official.Set(h::kFilePath, TrimSpace(found->FilePath).empty() ? core::PathText(reportFilePath(user_root, st))
                                                                    : found->FilePath);
      // An invoice number already on the record wins over the official one, just as its stored
      // path does above.
      if (!TrimSpace(found->InvoiceNo).empty()) official.Set(h::kInvoiceNo, found->InvoiceNo);
      // Only a blank or draft status is replaced; any other is saved back unchanged.
      std::string status = needsFinalStatus(found->Status) ? std::string("Kesinleşti") : found->Status;
      auto id = store::SaveHakedisRecordHeader(s, out.ContractID, found->HakedisNo, official, rows, status);
      if (!id.ok()) return fail(id.error());
      // Also counts records whose amounts were right but which lacked an invoice number or a final
      // status.
      ++out.Corrected;
    } else {
      // The number need not be the printed one yet, since the repair below can still renumber the
      // record; the check after it insists on the printed number.
      std::string number = freeHakedisNo(s, out.ContractID, st);
      core::Meta official = officialMeta(header, number, st);
      official.Set(h::kFilePath, core::PathText(reportFilePath(user_root, st)));
      auto id = store::SaveHakedisRecordHeader(s, out.ContractID, number, official, rows, "Kesinleşti");
      if (!id.ok()) return fail(id.error());
      ++out.Added;
    }
  }

  progress.step("Hakediş zinciri onarılıyor...");
  // The plan is made only after all statements are in, so that it covers the added ones too. The
  // counts come from the plan, before it is applied.
  auto plan = store::PlanHakedisChainRepair(s, out.ContractID);
  if (!plan.ok()) return fail(plan.error());
  bool changes = false;
  for (const store::RepairAction& a : plan->Actions) {
    // A deleted record counts as a duplicate only, even if its old and new numbers differ.
    if (a.Delete)
      ++out.Deduped;
    else if (TrimSpace(a.OldHakedisNo) != TrimSpace(a.NewHakedisNo))
      ++out.Renumbered;
    // Catches changes that move neither count, so that they are applied as well.
    changes = changes || a.Changed();
  }
  if (changes) {
    auto log = [&progress](const std::string& line) { progress.log(line); };
    if (auto w = store::ApplyHakedisChainRepair(s, *plan, log); !w.ok()) return fail(w.error());
  }

  if (auto v = verifyOfficialChain(s, out.ContractID); !v.ok()) return fail(v.error());

  if (out.FileID > 0) {
    auto listed = store::ListHakedisRecords(s, out.ContractID, "", false);
    if (!listed.ok()) return fail(listed.error());
    for (const auto& r : *listed) {
      // A failed link ends the run here, and every listed record is linked, not just the official
      // ones.
      if (auto w = store::AttachHakedisToFile(s, out.FileID, out.ContractID, r.HakedisNo); !w.ok()) {
        return fail(w.error());
      }
    }
  }

  // Read after the repair, so the reported chain shows the final numbers and totals.
  auto chain = store::ListHakedisRecords(s, out.ContractID, "", false);
  if (!chain.ok()) return fail(chain.error());
  for (const auto& r : *chain) {
    out.Chain.push_back({r.HakedisNo, r.PeriodStart + " - " + r.PeriodEnd, r.NetTotal, r.CumulativeNetTotal, r.Status});
  }

  progress.step("Eksik hakediş evrakları yazılıyor...");
  if (auto w = ensureReports(s, out.ContractID, out.FileID, user_root, **contract); !w.ok()) return fail(w.error());

  DocumentRun docs = RegenerateContractDocuments(
      s, out.ContractID, user_root / "exports" / core::PathFromText(kReportFolder), user_root, progress);
  // Taken over before the status is tested, so a run that fails halfway still reports how many
  // workbooks were done.
  out.Documents = docs.result.Regenerated;
  if (!docs.status.ok()) return fail(docs.status.error());

  if (out.FileID > 0) {
    // Takes the last listed record, which need not be May's: a chain that ends with statement 4
    // records "4".
    std::string last = out.Chain.empty() ? std::string("0") : out.Chain.back().HakedisNo;
    (void)store::UpdateFileProgress(s, out.FileID, "Hakediş Merkezi", last,
                                    "Mart, Nisan ve Mayıs 2026 hakedişleri entegre edildi", "");
  }
  for (const OfficialStatement& st : OfficialStatements()) {
    // Looked up again because the repair may have changed the number. The capture's outcome is
    // dropped, so a failed version does not undo a finished integration.
    if (auto found = recordForSource(s, out.ContractID, st)) {
      (void)archive->CaptureContractHakedisVersion(out.ContractID, found->HakedisNo,
                                                   st.Month + " 2026 hakedişi entegre edildi");
    }
  }
  return run;
}

}  // namespace zorvet::seed
