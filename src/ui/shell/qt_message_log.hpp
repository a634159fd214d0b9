#pragma once
// Qt's own warnings and errors go into the process log.
namespace zorvet::config {
class ProcessLog;
}

namespace zorvet::ui {

// Installs the handler; null puts Qt's default back. The log must outlive it.
void InstallQtMessageLog(config::ProcessLog* log);

}  // namespace zorvet::ui
