/*
 * Decides what the workflow page says and does, without touching a widget. The text functions turn
 * a WorkflowState into lines, labels and button specs; the action functions work on the store and
 * archive and return a WorkflowOutcome whose messages the screen replays. Closing and reopening
 * take two calls: first the question, which reads the file afresh, then the action, which takes
 * the file id again once the user has agreed.
 */
#include "ui/screens/workflow/workflow_logic.hpp"

#include "core/paths.hpp"
#include "store/workfiles.hpp"
#include "ui/shell/format.hpp"

namespace zorvet::ui {

namespace {

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

// The file behind the page, read again: another window may have changed it.
std::optional<store::WorkFile> FileNow(store::Store& store, int64_t file_id, Feedbacks& out) {
  // An id of 0 or less means no file and adds no message, while a failed read adds its error.
  // CloseFileQuestion relies on that difference to choose its warning.
  if (file_id <= 0) return std::nullopt;
  auto file = store::GetFile(store, file_id);
  if (!file.ok()) {
    out.Error(file.error().Text());
    return std::nullopt;
  }
  return *file;
}

}  // namespace

std::vector<std::string> WorkflowHeaderLines(const store::WorkflowState& s) {
  // Three lines are always made and the fourth needs stored statements. With 2 of 5 steps done the
  // third reads "İlerleme: 2 / 5 adım tamamlandı."
  auto [done, total] = s.Progress();
  std::vector<std::string> lines = {
      s.WorkName + "   •   " + OrDash(s.CompanyName),
      "Hakediş Türü: " + s.HakedisType + "   •   Durum: " + OrDash(s.Status),
      "İlerleme: " + std::to_string(done) + " / " + std::to_string(total) + " adım tamamlandı.",
  };
  if (s.RecordCount > 0) {
    lines.push_back("Kayıtlı hakediş: " + std::to_string(s.RecordCount) + "   •   Son hakediş no: " +
                    OrDash(s.LastHakedisNo) + "   •   Sıradaki hakediş no: " + OrDash(s.NextHakedisNo));
  }
  return lines;
}

std::string WorkflowChainNote(const store::WorkflowState& s) {
  if (s.ChainIssues <= 0) return {};
  return "Kümülatif zincirde " + std::to_string(s.ChainIssues) + " bulgu var: " + s.ChainFirstNote;
}

std::string WorkflowStepsSubtitle(const store::WorkflowState& s) {
  return s.UsesFuel ? "Adımlar sırayla ilerler; litreler fiyat farkı ekranından hakedişe otomatik taşınır."
                    : "Adımlar sırayla ilerler; miktarlar sözleşme birim fiyat cetvelinden hesaplanır.";
}

StepButtonSpec WorkflowStepButton(const store::WorkflowState& state, const store::WorkflowStep& step) {
  StepButtonSpec b;
  // Current is tested before Done, so a step that is both offers to go to it. A done "hakedis"
  // step that is not current gives "Yeniden Aç" with the document icon and opens
  // Destination::Hakedis.
  b.label = step.Current ? "Bu Adıma Geç" : step.Done ? "Yeniden Aç" : "Aç";
  b.high = step.Current;
  b.icon = step.Current ? "confirm" : "document";
  if (step.Key == "epdk") {
    b.opens = Destination::Prices;
  } else if (step.Key == "pricediff") {
    b.opens = Destination::PriceDifference;
  } else if (step.Key == "hakedis") {
    b.opens = Destination::Hakedis;
  } else if (step.Key == "workitems") {
    b.opens = Destination::Contracts;
  } else if (step.Key == "close") {
    // Replaces the label chosen above but keeps its emphasis and icon. `opens` stays empty, so the
    // screen runs the action: "close" on an unlocked file, "reopen" on a locked one.
    b.label = state.IsLocked ? "Revize Aç" : "Kapat ve Yedekle";
    b.action = state.IsLocked ? "reopen" : "close";
  }
  return b;
}

// Done is tested first here, unlike the button's label: a step both done and current gets tone 1.
int WorkflowStepTone(const store::WorkflowStep& step) { return step.Done ? 1 : step.Current ? 4 : 0; }

std::string WorkflowBackupLabel(store::Archive* archive) {
  if (!archive) return "Tüm veriler yerel veritabanında saklanır.";
  const std::string dir = core::ShownPath(archive->BackupDir());
  // One entry is enough, as only the newest backup is named.
  auto newest = archive->ListBackups(1);
  if (!newest.ok() || newest->empty()) return "Henüz yedek alınmadı. Yedek klasörü: " + dir;
  return "Son yedek: " + StampTR(newest->front().CreatedAt) + "\nYedek klasörü: " + dir;
}

std::string WorkflowBackupNote(const store::WorkflowState& s) { return "Dosya " + s.FileNo + " — " + s.WorkName; }

WorkflowOutcome CreateWorkflowBackup(store::Archive* archive, const store::WorkflowState& state,
                                     const std::string& busy) {
  WorkflowOutcome out;
  // The missing service is reported ahead of `busy`, since waiting for the other job would not
  // help.
  if (!archive) {
    out.messages.Warning("Yedekleme servisi hazırlanamadı.");
    return out;
  }
  if (!busy.empty()) {
    out.messages.Error(busy);
    return out;
  }
  store::PathOutcome made = archive->CreateBackup(WorkflowBackupNote(state));
  if (!made.ok()) {
    out.messages.Error(made.status.error().Text());
    return out;
  }
  out.messages.Log("Yedek alındı: " + core::ShownPath(made.path));
  out.messages.Info("Yedek alındı:\n" + core::ShownPath(made.path));
  // Set only after success: the page's label names the newest backup and has to be built again.
  out.show_again = true;
  return out;
}

WorkflowQuestion CloseFileQuestion(store::Store& store, int64_t file_id) {
  WorkflowQuestion q;
  auto file = FileNow(store, file_id, q.messages);
  if (!file) {
    // A read error is already in the messages; the warning is for the case that left none.
    if (q.messages.Empty()) q.messages.Warning("Kapatılacak açık dosya yok.");
    return q;
  }
  q.text = file->FileNo + " dosyası kilitlenecek. Kilitli dosyada hesaplama ve kayıt yapılamaz.\n\nDevam edilsin mi?";
  return q;
}

WorkflowQuestion ReopenFileQuestion(store::Store& store, int64_t file_id) {
  WorkflowQuestion q;
  if (auto file = FileNow(store, file_id, q.messages))
    q.text = file->FileNo + " dosyası revize için açılacak. Devam edilsin mi?";
  return q;
}

WorkflowOutcome CloseWorkflowFile(store::Store& store, store::Archive* archive, int64_t file_id,
                                  const std::string& busy) {
  WorkflowOutcome out;
  // Locking comes first, so a closing backup is tried only for a file that really was locked.
  auto locked = store::LockFile(store, file_id);
  if (!locked.ok()) {
    out.messages.Error(locked.error().Text());
    return out;
  }
  out.messages.Log("Dosya kilitlendi: " + locked->FileNo);
  if (archive) {
    // A busy archive and a failed backup share one path: a non-empty reason skips or explains the
    // backup. Without an archive neither a backup nor a warning is made.
    std::string reason = busy;
    if (reason.empty()) {
      store::PathOutcome made = archive->CreateBackup("Dosya kapatıldı: " + locked->FileNo);
      if (made.ok()) {
        out.messages.Log("Kapanış yedeği alındı: " + core::ShownPath(made.path));
      } else {
        reason = made.status.error().Text();
      }
    }
    if (!reason.empty()) {
      out.messages.Log("Kapanış yedeği alınamadı: " + reason);
      out.messages.Warning("Dosya kilitlendi, ancak kapanış yedeği alınamadı: " + reason);
    }
  }
  // Also set when the backup failed, because the lock has already changed the file's state.
  out.show_again = true;
  return out;
}

WorkflowOutcome ReopenWorkflowFile(store::Store& store, int64_t file_id) {
  WorkflowOutcome out;
  auto reopened = store::OpenRevision(store, file_id);
  if (!reopened.ok()) {
    out.messages.Error(reopened.error().Text());
    return out;
  }
  // Success gives no message; the page shown again carries the new state.
  out.show_again = true;
  return out;
}

}  // namespace zorvet::ui
