#pragma once
// Qt's own warnings and errors go into the process log.
#include <string_view>

namespace zorvet::config {
class ProcessLog;
}

namespace zorvet::ui {

// Installs the handler; null puts Qt's default back. The log must outlive it.
void InstallQtMessageLog(config::ProcessLog* log);
// Writes a line of the program's own into the installed process log (none: nothing).
void WriteProcessLog(std::string_view text);

}  // namespace zorvet::ui
