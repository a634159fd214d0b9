/*
 * Wraps the three long operations for a caller that sees them only through TaskSink callbacks, and
 * builds the questions asked beforehand. Each task sets its start status, runs the operation with
 * a Progress made from the sink, and then either reports the error and returns or passes on the
 * results. A requested stop reaches the operation through that Progress and, since it ends the run
 * with an error, is reported on the failure path.
 */
#include "seed/tasks.hpp"

#include <fmt/format.h>

#include "core/text.hpp"
#include "seed/documents.hpp"
#include "seed/import.hpp"
#include "seed/integration.hpp"

namespace zorvet::seed {

namespace {

// Calling an empty std::function throws, so a callback the caller left unset is skipped.
void emit(const std::function<void(const std::string&)>& f, const std::string& text) {
  if (f) f(text);
}

// The copied stop token shares its state with the sink's, so a stop requested after this call is
// still seen by the running operation.
Progress progressOf(const TaskSink& sink) {
  Progress p;
  p.Step = sink.Step;
  p.Log = sink.Log;
  p.Stop = sink.Stop;
  return p;
}

void failWith(const TaskSink& sink, const core::Error& e, const char* status) {
  if (sink.Error) sink.Error(e);
  emit(sink.Status, status);
}

}  // namespace

// With nothing stale the question is still asked, so a run can be forced. Otherwise the count
// comes first, then one indented line for each document with its number, period and reason.
std::string RegenerationConfirmText(const store::Contract& contract, const std::vector<store::StaleDocument>& stale) {
  std::string out = contract.WorkName + " işinin hakediş evrakları güncel zincire göre yeniden üretilecek.\n\n";
  if (stale.empty()) return out + "Tüm evraklar güncel görünüyor. Yine de yeniden üretilsin mi?";
  out += fmt::format("{} evrak güncel değil:", stale.size());
  for (const store::StaleDocument& d : stale) out += "\n  " + d.HakedisNo + " no.lu (" + d.Period + ") — " + d.Reason;
  return out + "\n\nDevam edilsin mi?";
}

std::string ImportConfirmText() {
  return "DOLMİRA 2026 Mart, Nisan ve Mayıs manuel hakedişleri içe aktarılacak.\nMevcut kayıtlar ezilmez; yalnızca "
         "eksik olanlar eklenir. Devam edilsin mi?";
}

std::string IntegrationConfirmText() {
  std::string out =
      "DOLMİRA 2026 hakedişleri mevcut zincire entegre edilecek.\n\nHedef sıra: " + ExpectedNumbers() + "\n\n";
  // The listed rows come from PlannedChain and not from text typed here, so the question follows
  // the plan. The cumulative amount is converted from text to a decimal, with zero as the default,
  // and shown with two places.
  for (const ChainRow& r : PlannedChain()) {
    out += "  " + r.HakedisNo + " no.lu  " + r.Period +
           "   kümülatif: " + core::MoneyTR(core::DDefault(core::Value(r.CumulativeNet), core::Zero()), 2) + " TL\n";
  }
  out +=
      "\nKayıtlar dönem sırasına göre yeniden numaralandırılır ve kümülatif\n"
      "sütunlar baştan hesaplanır. Sonraki dönemler (örn. Haziran) kendiliğinden\n"
      "kayar. İşlem öncesinde otomatik yedek alınır.\n\nDevam edilsin mi?";
  return out;
}

void RunRegenerationTask(store::Store& s, int64_t contract_id, const std::filesystem::path& export_dir,
                         const std::filesystem::path& user_root, const TaskSink& sink) {
  emit(sink.Status, kRegenerationStarted);
  DocumentRun run =
      RegenerateContractDocuments(s, contract_id, export_dir / "Hakedis_Evraklari", user_root, progressOf(sink));
  // failWith returns void, so this reports the failure and leaves the task in one statement;
  // run.result is read only after success.
  if (!run.status.ok()) return failWith(sink, run.status.error(), "Evrak yenileme başarısız.");
  emit(sink.Log, fmt::format("Hakediş evrakları yenilendi: {} dosya", run.result.Regenerated));
  emit(sink.Status, fmt::format("{} hakediş evrağı yenilendi.", run.result.Regenerated));
  if (sink.Info) sink.Info("Zorvet", run.result.Summary());
}

void RunImportTask(store::Store& s, ArchiveService* archive, const std::filesystem::path& user_root,
                   const TaskSink& sink) {
  emit(sink.Status, kImportStarted);
  ImportRun run = ImportDolmira2026(s, archive, user_root, progressOf(sink));
  if (!run.status.ok()) return failWith(sink, run.status.error(), "İçe aktarma başarısız.");
  emit(sink.Log, "Dolmira 2026 aktarımı: " + run.result.StatusText());
  // The caller hears of the changed store before the summary is shown, so its views can be
  // refreshed by then.
  if (sink.StoreChanged) sink.StoreChanged();
  if (sink.Info) sink.Info("Zorvet", run.result.Summary());
}

void RunIntegrationTask(store::Store& s, ArchiveService* archive, const std::filesystem::path& user_root,
                        const TaskSink& sink) {
  emit(sink.Status, kIntegrationStarted);
  IntegrationRun run = IntegrateDolmira2026(s, archive, user_root, progressOf(sink));
  if (!run.status.ok()) return failWith(sink, run.status.error(), "Entegrasyon başarısız.");
  emit(sink.Log, fmt::format("Dolmira 2026 entegrasyonu tamamlandı: {} eklendi, {} yeniden numaralandı.",
                             run.result.Added, run.result.Renumbered));
  // StoreChanged runs before the closing status, so a status text set by its handler does not
  // replace the final one.
  if (sink.StoreChanged) sink.StoreChanged();
  emit(sink.Status, "Dolmira 2026 hakedişleri entegre edildi.");
  if (sink.Info) sink.Info("Zorvet", run.result.Summary());
}

}  // namespace zorvet::seed
