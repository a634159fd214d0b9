/*
 * Appends time-stamped lines to a monthly file and falls back to standard error while no file is
 * open. SetupLogFile opens the new file first and swaps it in under the mutex that Write also
 * holds, so a line is not written to a file being closed. The month is read in SetupLogFile, so a
 * later month needs another call.
 */
#include "config/process_log.hpp"

#include <cstdio>

#include "config/folders.hpp"

#ifdef _WIN32
#include <cwchar>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zorvet::config {

std::string LogFileName(const core::Date& month) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "zorvet_%04d-%02d.log", month.year, month.month);
  return buf;
}

std::string LogLine(const core::DateTime& at, std::string_view text) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%04d/%02d/%02d %02d:%02d:%02d ", at.date.year, at.date.month, at.date.day,
                at.hour, at.minute, at.second);
  std::string line = prefix;
  line.append(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  return line;
}

ProcessLog::~ProcessLog() {
  if (file_) std::fclose(file_);
}

bool ProcessLog::SetupLogFile(const std::filesystem::path& log_dir) {
  const std::filesystem::path path = log_dir / LogFileName(clock_.Now().date);
  std::FILE* f = nullptr;
#ifdef _WIN32
  // Binary append keeps each line feed as one byte.
  f = _wfopen(path.c_str(), L"ab");
#else
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    f = ::fdopen(fd, "a");
    // A failed fdopen leaves the descriptor with us, so it must be closed here.
    if (!f) ::close(fd);
  }
#endif
  if (!f) return false;
  std::lock_guard lock(mu_);
  if (file_) std::fclose(file_);
  file_ = f;
  path_ = path;
  return true;
}

void ProcessLog::Write(std::string_view text) {
  const std::string line = LogLine(clock_.Now(), text);
  std::lock_guard lock(mu_);
  std::FILE* out = file_ ? file_ : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  // Flushed per line, so lines already written outlast a crash of the process.
  std::fflush(out);
}

}  // namespace zorvet::config
