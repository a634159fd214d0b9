#pragma once
// The lines handed to core::Diagnostic (the process log's share of a
// failure) while the object lives.
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.hpp"

namespace zorvet::testing {

struct DiagnosticsLog {
  std::vector<std::string> lines;
  DiagnosticsLog() {
    core::SetDiagnosticSink([this](std::string_view text) { lines.emplace_back(text); });
  }
  ~DiagnosticsLog() { core::SetDiagnosticSink(nullptr); }
  DiagnosticsLog(const DiagnosticsLog&) = delete;
  DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;
};

}  // namespace zorvet::testing
