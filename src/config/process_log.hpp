#pragma once
// The process log: lines "YYYY/MM/DD hh:mm:ss text" in the month's file
// logs/zorvet_YYYY-MM.log, or on standard error when it cannot be opened.
// One per process; the file is chosen once at start.
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "core/clock.hpp"

namespace zorvet::config {

class ProcessLog {
 public:
  explicit ProcessLog(const core::Clock& clock) : clock_(clock) {}
  ~ProcessLog();
  ProcessLog(const ProcessLog&) = delete;
  ProcessLog& operator=(const ProcessLog&) = delete;

  // Points the log at `log_dir`/zorvet_YYYY-MM.log (appending, 0644); false
  // (and the log stays on standard error) when it cannot be opened.
  bool SetupLogFile(const std::filesystem::path& log_dir);
  // Writes one line; a line feed is added unless the text ends with one.
  void Write(std::string_view text);
  // The file written to; empty while on standard error.
  const std::filesystem::path& FilePath() const { return path_; }

 private:
  const core::Clock& clock_;
  std::mutex mu_;
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

// "zorvet_2026-03.log" for March 2026.
std::string LogFileName(const core::Date& month);
// "2026/03/01 09:05:07 text\n".
std::string LogLine(const core::DateTime& at, std::string_view text);

}  // namespace zorvet::config
