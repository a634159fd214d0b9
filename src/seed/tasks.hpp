#pragma once
// The three long seed actions as the interface runs them: the confirmation
// texts, and the bodies of their background tasks, which report only through
// the sink (status line, operation log, dialogs). No toolkit here.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "seed/progress.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_documents.hpp"
#include "store/store.hpp"

namespace zorvet::seed {

struct TaskSink {
  std::function<void(const std::string&)> Status;
  std::function<void(const std::string&)> Log;
  std::function<void(const std::string& title, const std::string& text)> Info;
  std::function<void(const core::Error&)> Error;
  std::function<void()> StoreChanged;
  // Optional: the step in hand, for a progress line of the caller's own.
  std::function<void(const std::string&)> Step;
  std::stop_token Stop;
};

std::string RegenerationConfirmText(const store::Contract& contract, const std::vector<store::StaleDocument>& stale);
std::string ImportConfirmText();
std::string IntegrationConfirmText();

// Status texts set when a task starts.
inline constexpr const char* kRegenerationStarted = "Hakediş evrakları yeniden üretiliyor...";
inline constexpr const char* kImportStarted = "Dolmira 2026 hakedişleri aktarılıyor...";
inline constexpr const char* kIntegrationStarted = "Dolmira 2026 hakedişleri entegre ediliyor...";

// Regenerates into <export_dir>/Hakedis_Evraklari.
void RunRegenerationTask(store::Store& s, int64_t contract_id, const std::filesystem::path& export_dir,
                         const std::filesystem::path& user_root, const TaskSink& sink);
void RunImportTask(store::Store& s, ArchiveService* archive, const std::filesystem::path& user_root,
                   const TaskSink& sink);
void RunIntegrationTask(store::Store& s, ArchiveService* archive, const std::filesystem::path& user_root,
                        const TaskSink& sink);

}  // namespace zorvet::seed
