/*
 * Writes the Excel documents of one contract's hakediş records again from their stored rows. For
 * each record RegenerateContractDocuments merges a header, calculates the summary, chooses a path
 * with rewritablePath or freeDocumentPath, has materializeReport write the workbook and then
 * stores a changed path on the record. The set of held paths lives across the whole loop, so a
 * newly chosen name never belongs to a record already in it. The first error or a stop request
 * ends the run, while documents already written stay on disk and in the result.
 */
#include "seed/documents.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "core/keys.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "report/hakedis_xlsx.hpp"
#include "seed/record_set.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_documents.hpp"
#include "store/hakedis_records.hpp"
#include "store/workfiles.hpp"

namespace zorvet::seed {

namespace fs = std::filesystem;
using core::TrimSpace;
namespace h = core::keys::header;

namespace {

bool blank(std::string_view text) { return TrimSpace(text).empty(); }

std::string baseName(const std::string& path) { return core::PathText(core::PathFromText(path).filename()); }

// Whether `inner` lies strictly inside `outer`, both already canonical.
bool inside(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components, not characters: "/u/exports2/a.xlsx" is not inside
  // "/u/exports", though the text starts the same. Equal paths use up both sides and give false.
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  if (o != outer.end()) return false;
  // A trailing empty component of the outer path ("/a/b/") matches anything.
  return i != inner.end();
}

// Works on the text alone without touching the disk, so it also serves files that no longer exist.
// "x/./a.xlsx" and "x/a.xlsx" give the same key; lookups in the held set must go through it as the
// inserts do.
std::string pathKey(const fs::path& p) { return core::PathText(p.lexically_normal()); }

// A place in the folder for the statement's document that no file and no
// other statement holds: the name itself, else "_2", "_3", ... before ".xlsx".
core::Result<fs::path> freeDocumentPath(const fs::path& folder, const store::HakedisRecordRow& r,
                                        const std::set<std::string>& held) {
  // Both parts come from record text, so each is made fit for a file name first; a slash in the
  // number would otherwise name a subfolder.
  const std::string stem =
      fmt::format("Zorvet_Hakedis_{}_{}", safeNamePart(r.HakedisNo), safeNamePart(core::DashedDate(r.PeriodEnd)));
  for (int n = 1; n <= 999; ++n) {
    std::string name = n == 1 ? stem + ".xlsx" : fmt::format("{}_{}.xlsx", stem, n);
    fs::path candidate = folder / core::PathFromText(name);
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link still occupies the name.
    fs::file_status st = fs::symlink_status(candidate, ec);
    // An error code may accompany a plain missing name too, so the type decides; after any other
    // error the name counts as taken.
    bool occupied = ec ? st.type() != fs::file_type::not_found : fs::exists(st);
    // The held set matters even when the disk is clear: another record may point to a file that
    // has been deleted.
    if (!occupied && !held.contains(pathKey(candidate))) return candidate;
  }
  return core::NewError("Hakediş evrakı için boş bir dosya adı kalmadı: " + stem + ".xlsx");
}

}  // namespace

std::string DocumentResult::Summary() const {
  if (Regenerated == 0) return "Güncellenmesi gereken hakediş evrağı bulunamadı.";
  std::string out = fmt::format("{} hakediş evrağı güncel zincire göre yeniden üretildi:", Regenerated);
  for (const std::string& f : Files) out += "\n  " + baseName(f);
  if (Skipped > 0) out += fmt::format("\n\n{} kayıt atlandı (hesap satırı bulunamadı).", Skipped);
  return out;
}

// Only fills gaps: a value already in the header is kept, and blank text never creates an entry.
void fillIfEmpty(core::Meta& header, const std::string& key, std::string_view text) {
  if (blank(text) || !header.Get(key).empty()) return;
  header.Set(key, std::string(text));
}

std::string safeNamePart(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, because bytes of UTF-8 letters such as "ş" are 0x80 and above; as signed char they
    // would fall below 0x20 and be replaced.
    unsigned char c = static_cast<unsigned char>(ch);
    bool bad = c < 0x20 || c == 0x7f || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos;
    out += bad ? '-' : ch;
  }
  // Spaces and dots at either end (a name may not end in them on Windows,
  // and "." or ".." must never remain).
  for (;;) {
    // Repeated until a pass changes nothing, since one trim can uncover what the other removes.
    // Each pass only shortens the text, so the loop ends. "12/A." becomes "12-A." and then "12-A";
    // ". ." becomes empty.
    std::string trimmed = TrimSpace(out);
    size_t b = trimmed.find_first_not_of(". ");
    size_t e = trimmed.find_last_not_of(". ");
    trimmed = b == std::string::npos ? std::string() : trimmed.substr(b, e - b + 1);
    if (trimmed == out) return out;
    out = std::move(trimmed);
  }
}

// Decides whether a stored path may be overwritten: an ".xlsx" file, in exactly that lower case,
// below one of the two document folders of the user root. A missing file passes, so a deleted
// document can be written at its old place.
bool rewritablePath(const fs::path& path, const fs::path& user_root) {
  if (path.empty() || path.extension() != ".xlsx") return false;
  std::error_code ec;
  fs::file_status st = fs::symlink_status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) return false;
  // Links are refused here, before the path is made canonical, because that step would resolve the
  // link and hide it.
  if (fs::is_symlink(st) || (fs::exists(st) && !fs::is_regular_file(st))) return false;
  // Resolves links in parent folders and "..", so "exports/../a.xlsx" is judged by where it leads.
  // The base below is resolved the same way to keep the two comparable.
  fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  for (const char* folder : {"exports", "history_reports"}) {
    std::error_code ec2;
    fs::path base = fs::weakly_canonical(fs::absolute(user_root / folder, ec2), ec2);
    if (!ec2 && inside(canonical, base)) return true;
  }
  return false;
}

core::Status materializeReport(const std::vector<core::Row>& rows, const fs::path& path, const core::Meta& header,
                               const core::HakedisSummary& summary, const core::Clock& clock,
                               const fs::path& user_root) {
  fs::path dir = path.parent_path();
  std::vector<fs::path> missing;
  std::error_code ec;
  // Climbs from the target folder to the first ancestor that exists, collecting the missing ones
  // deepest first. A root is its own parent, which ends the climb there.
  for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  // Goes backwards so that parents are made before children. Making them one at a time lets the
  // permissions below be set on these folders alone and leaves existing ancestors as they were.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // create_directory also returns false when the folder is already there, for example made
    // meanwhile by another process; that is accepted.
    if (!fs::create_directory(*it, ec) && !fs::is_directory(*it)) {
      return core::NewError("Evrak klasörü oluşturulamadı: " + core::ShownPath(dir));
    }
    fs::permissions(*it,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
  }
  if (!dir.empty() && !fs::is_directory(dir))
    return core::NewError("Evrak klasörü oluşturulamadı: " + core::ShownPath(dir));
  return report::ExportHakedisWorkbook(rows, path, header, summary, clock,
                                       report::WorkbookOptions{user_root / core::kWorkbookTempFolder});
}

DocumentRun RegenerateContractDocuments(store::Store& s, int64_t contract_id, const fs::path& export_dir,
                                        const fs::path& user_root, const Progress& progress) {
  DocumentRun run;
  DocumentResult& out = run.result;
  auto records = store::ListHakedisRecords(s, contract_id, "", false);
  if (!records.ok()) {
    run.status = records.error();
    return run;
  }
  int64_t file_id = 0;
  // A contract without a file, or a failed lookup, leaves the id at 0 and does not stop the run;
  // the header then gets no file id from here.
  if (auto f = store::GetFileForContract(s, contract_id); f.ok() && f->has_value()) file_id = (*f)->ID;
  auto contract = store::GetContract(s, contract_id);
  if (!contract.ok()) {
    run.status = contract.error();
    return run;
  }
  // Every document path a statement holds, so two statements never share one.
  std::set<std::string> held;
  if (auto all = store::ListHakedisRecords(s, 0, "", true); all.ok()) {
    for (const auto& r : *all) {
      if (!blank(r.FilePath)) held.insert(pathKey(core::PathFromText(TrimSpace(r.FilePath))));
    }
  }

  for (const store::HakedisRecordRow& r : *records) {
    if (progress.stopped()) {
      run.status = StoppedError();
      return run;
    }
    auto payload = store::HakedisRecordPayload(s, r.ID);
    if (!payload.ok()) {
      run.status = payload.error();
      return run;
    }
    if (payload->Rows.empty()) {
      ++out.Skipped;
      continue;
    }
    progress.step(fmt::format("{} no.lu hakediş evrağı yazılıyor...", r.HakedisNo));
    core::Meta header = payload->Header.value_or(core::Meta{});
    // The record's number and period replace what the stored header says, whereas the contract's
    // fields further down only fill what is still empty. This has to happen before the summary is
    // calculated, as the calculation receives the header.
    header.Set(h::kHakedisNo, r.HakedisNo);
    header.Set(h::kStartDate, r.PeriodStart);
    header.Set(h::kEndDate, r.PeriodEnd);
    header.Set(h::kContractID, contract_id);
    if (file_id > 0) header.Set(h::kFileID, file_id);
    if (!blank(r.InvoiceNo)) header.Set(h::kInvoiceNo, r.InvoiceNo);
    if (contract->has_value()) {
      const store::Contract& c = **contract;
      fillIfEmpty(header, h::kWorkName, c.WorkName);
      fillIfEmpty(header, h::kContractNo, c.ContractNo);
      fillIfEmpty(header, h::kContractorName, c.CompanyName);
      fillIfEmpty(header, h::kIdareName, c.IdareName);
      fillIfEmpty(header, h::kDepartmentName, c.DepartmentName);
      fillIfEmpty(header, h::kVATRate, c.KDVRate);
    }
    auto summary = store::CalculateHakedisForContract(s, contract_id, r.HakedisNo, header, payload->Rows);
    if (!summary.ok()) {
      run.status = summary.error();
      return run;
    }
    auto d = [](const std::string& text) { return core::DDefault(core::Value(text), core::Zero()); };
    core::OfficialTotals official;
    official.ContractTotal = d(r.ContractTotal);
    official.PriceDiffTotal = d(r.PriceDiffTotal);
    official.NetTotal = d(r.NetTotal);
    official.CumulativeContractTotal = d(r.CumulativeContractTotal);
    official.CumulativePriceDiffTotal = d(r.CumulativePriceDiffTotal);
    official.CumulativeNetTotal = d(r.CumulativeNetTotal);
    official.VATTotal = d(r.VATTotal);
    official.GrossTotal = d(r.GrossTotal);
    official.DeductionAmount = d(r.DeductionAmount);
    official.PayableTotal = d(r.PayableTotal);
    // The totals stored on the record are applied to the fresh calculation, and the document is
    // written from that combined summary.
    core::HakedisSummary documented = core::ApplyOfficialTotals(std::move(*summary), official);

    const std::string stored = TrimSpace(r.FilePath);
    fs::path path;
    // A stored path outside the document folders, say on the desktop, is left alone and the
    // document gets a free name in export_dir.
    if (!stored.empty() && rewritablePath(core::PathFromText(stored), user_root)) {
      path = core::PathFromText(stored);
    } else {
      auto free = freeDocumentPath(export_dir, r, held);
      if (!free.ok()) {
        run.status = free.error();
        return run;
      }
      path = *free;
    }
    if (auto w = materializeReport(payload->Rows, path, header, documented, s.clock(), user_root); !w.ok()) {
      run.status = w;
      return run;
    }
    const std::string written = core::PathText(path);
    // The record is updated only after the workbook is written, so a failed export leaves it
    // pointing at its earlier document. An unchanged path needs no update.
    if (written != stored) {
      if (auto w = store::SetHakedisRecordFile(s, r.ID, written, file_id); !w.ok()) {
        run.status = w;
        return run;
      }
      held.insert(pathKey(path));
    }
    ++out.Regenerated;
    out.Files.push_back(written);
  }
  return run;
}

}  // namespace zorvet::seed
