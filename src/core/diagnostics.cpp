/*
 * Holds one process-wide text sink behind a mutex and forwards lines to it.
 */
#include "core/diagnostics.hpp"

#include <memory>
#include <mutex>
#include <utility>

namespace zorvet::core {

namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const DiagnosticSink>& Sink() {
  static std::shared_ptr<const DiagnosticSink> sink;
  return sink;
}

}  // namespace

void SetDiagnosticSink(DiagnosticSink sink) {
  auto next = sink ? std::make_shared<const DiagnosticSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(next);
}

void Diagnostic(std::string_view text) {
  std::shared_ptr<const DiagnosticSink> sink;
  {
    std::lock_guard lock(SinkMutex());
    // Copies the pointer and calls outside the lock, so a sink may itself use these functions, and
    // a replaced one lives until its call returns.
    sink = Sink();
  }
  if (sink) (*sink)(text);
}

}  // namespace zorvet::core
