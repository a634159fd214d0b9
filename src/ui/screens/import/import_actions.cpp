/*
 * Starts the three background jobs on the stored statements, each after a yes/no question. An
 * entry function builds the question text, passes it to Confirm, and on a yes gives a task body to
 * StartLongJob, which runs it with a TaskSink made for that run. Everything the task reports comes
 * back through that sink. The lambdas hold the page context by reference, so it has to outlive the
 * job.
 */
#include "ui/screens/import/import_actions.hpp"

#include <functional>
#include <utility>

#include "seed/tasks.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_documents.hpp"
#include "ui/shell/page_context.hpp"

namespace zorvet::ui {

namespace {

// What a task reports, handed to the shell's thread-safe message operations.
seed::TaskSink SinkFor(PageContext& app, std::stop_token stop) {
  seed::TaskSink sink;
  sink.Status = [&app](const std::string& text) { app.SetStatus(text); };
  sink.Log = [&app](const std::string& text) { app.Log(text); };
  sink.Info = [&app](const std::string& title, const std::string& text) { app.ShowInfo(title, text); };
  sink.Error = [&app](const core::Error& error) { app.ShowError(error); };
  sink.StoreChanged = [&app] { app.StoreChanged(); };
  sink.Stop = std::move(stop);
  return sink;
}

// Runs the body on its own thread while holding the long-job slot; a job
// already running is named in a warning and nothing starts.
void StartLongJob(PageContext& app, const char* name, std::function<void(const seed::TaskSink&)> body) {
  // The sink is made inside the job because the stop token is handed over only there. The body is
  // moved into the closure, since this function may have returned before it runs.
  app.StartLongJob(name, [&app, body = std::move(body)](std::stop_token stop) { body(SinkFor(app, std::move(stop))); });
}

}  // namespace

void RegenerateHakedisDocuments(PageContext& app) {
  std::optional<store::Contract> contract = app.ActiveContract();
  if (!contract) {
    app.ShowWarning("Önce bir iş / sözleşme seçin.");
    return;
  }
  // Read before the question, because its text is built from the contract and this list; a failed
  // read ends the action without asking.
  auto stale = store::ListStaleHakedisDocuments(app.RecordStore(), contract->ID);
  if (!stale.ok()) {
    app.ShowError(stale.error());
    return;
  }
  // The callback keeps the ID, not the local contract, so the job works on the contract named in
  // the question even if another one is active when the answer comes.
  app.Confirm("Zorvet", seed::RegenerationConfirmText(*contract, *stale), [&app, id = contract->ID](bool yes) {
    if (!yes) return;
    StartLongJob(app, "Evrak yenileme", [&app, id](const seed::TaskSink& sink) {
      seed::RunRegenerationTask(app.RecordStore(), id, app.Folders().ExportDir, app.Folders().UserDataRoot, sink);
    });
  });
}

void ImportDolmiraRecords(PageContext& app) {
  app.Confirm("Zorvet", seed::ImportConfirmText(), [&app](bool yes) {
    if (!yes) return;
    StartLongJob(app, "Dolmira 2026 içe aktarma", [&app](const seed::TaskSink& sink) {
      seed::RunImportTask(app.RecordStore(), app.VersionArchive(), app.Folders().UserDataRoot, sink);
    });
  });
}

void IntegrateDolmiraRecords(PageContext& app) {
  app.Confirm("Zorvet", seed::IntegrationConfirmText(), [&app](bool yes) {
    if (!yes) return;
    StartLongJob(app, "Dolmira 2026 entegrasyonu", [&app](const seed::TaskSink& sink) {
      seed::RunIntegrationTask(app.RecordStore(), app.VersionArchive(), app.Folders().UserDataRoot, sink);
    });
  });
}

}  // namespace zorvet::ui
