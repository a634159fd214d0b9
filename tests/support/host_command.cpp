#include "support/host_command.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "core/paths.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace zorvet::testing {

namespace fs = std::filesystem;

std::string HostQuote(const fs::path& path) {
  std::string quoted = "'";
  for (char c : HostPath(path)) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

#ifndef _WIN32

std::string HostPath(const fs::path& path) { return core::PathText(path); }

bool UnderWine() { return false; }

CommandResult RunHostCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

#else

namespace {

// Wine's own export: the Unix name of a Windows path. Missing on real Windows,
// where there is no host to ask.
using UnixNameFn = char* (*)(const wchar_t*);
UnixNameFn UnixName() {
  static const UnixNameFn fn = reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  return fn;
}

}  // namespace

bool UnderWine() { return UnixName() != nullptr; }

std::string HostPath(const fs::path& path) {
  const UnixNameFn fn = UnixName();
  if (fn == nullptr) return core::PathText(path);
  char* name = fn(fs::absolute(path).wstring().c_str());
  if (name == nullptr) return core::PathText(path);
  std::string text = name;
  ::HeapFree(::GetProcessHeap(), 0, name);
  return text;
}

// Wine starts a Unix program but neither waits for it nor passes its exit code
// or pipes back, so the script leaves its output and status in files and the
// status file appears last.
CommandResult RunHostCommand(const std::string& command) {
  CommandResult result;
  if (UnixName() == nullptr) {
    result.output = "host commands need Wine";
    return result;
  }
  static int serial = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("zorvet-host-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++serial));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string out = HostQuote(dir / "output"), status = HostQuote(dir / "status");
  {
    std::ofstream script(dir / "run.sh", std::ios::binary);
    script << "PATH=/usr/local/bin:/usr/bin:/bin; export PATH\n"
           << "(" << command << "\n) >" << out << " 2>&1 </dev/null\n"
           << "echo $? >" << status << ".tmp && mv " << status << ".tmp " << status << "\n";
  }
  // sh gets the script's Unix path as it is; Wine hands the arguments over unchanged.
  std::wstring line = L"Z:\\bin\\sh \"" + fs::path(HostPath(dir / "run.sh")).wstring() + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    result.output = "cannot start the host's /bin/sh";
    fs::remove_all(dir, ec);
    return result;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!fs::exists(dir / "status") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream status_file(dir / "status");
  int code = -1;
  if (status_file >> code) result.status = code;
  std::ifstream output_file(dir / "output", std::ios::binary);
  std::ostringstream text;
  text << output_file.rdbuf();
  result.output = text.str();
  fs::remove_all(dir, ec);
  return result;
}

#endif

}  // namespace zorvet::testing
