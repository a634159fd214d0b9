// The platform layer on Windows, through Win32 alone.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "config/folders.hpp"
#include "core/paths.hpp"
#include "ui/shell/platform.hpp"
#include "ui/shell/screen_windows.hpp"

namespace zorvet::ui {

namespace {

// The code is the calling thread's last Win32 error, which a later API call can overwrite, so
// build this text straight after the call that failed.
std::string LastErrorText(const char* what) {
  return std::string(what) + " (Windows hata kodu " + std::to_string(::GetLastError()) + ")";
}

class WindowsPlatform final : public Platform {
 public:
  std::pair<float, float> ScreenWorkArea() override {
    // A metric that cannot be read arrives as 0, which is also the interface's value for unknown.
    return {static_cast<float>(win::SystemMetric(win::kFullScreenWidthMetric)),
            static_cast<float>(win::SystemMetric(win::kFullScreenHeightMetric))};
  }

  float ScreenScale() override { return win::SystemScale(); }

  core::Status OpenWithSystem(const std::filesystem::path& path) override {
    if (auto ok = CheckOpenable(path); !ok) return ok;
    // The path is one argument of the shell's "open" verb, never part of a command line.
    const std::wstring target = std::filesystem::absolute(path).wstring();
    HINSTANCE r = ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The returned value is not a real module handle: above 32 means success, while 32 or less is
    // an error code, such as 2 for a file not found.
    if (reinterpret_cast<INT_PTR>(r) <= 32)
      return core::NewError("Dosya sistem ile açılamadı: " + core::ShownPath(path));
    return core::Ok();
  }

  core::Status RestartApplication() override {
    auto exe = config::ExecutablePath();
    if (!exe) return core::NewError(LastErrorText("Programın yolu bulunamadı."));
    const std::wstring app = exe->wstring();
    const std::wstring dir = exe->parent_path().wstring();
    // The quotes keep a path with spaces together as the program's first argument. CreateProcessW
    // may write into the command line, so it must be a modifiable string and not a literal.
    std::wstring command = L"\"" + app + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // On success the two handles in pi belong to this process and have to be closed. Closing them
    // does not end the new program.
    if (!::CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
      return core::NewError(LastErrorText("Program yeniden başlatılamadı."));
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return core::Ok();
  }
};

}  // namespace

std::unique_ptr<Platform> NewSystemPlatform() { return std::make_unique<WindowsPlatform>(); }

// Windows' fonts come from the system's own font service: nothing to read ahead.
std::jthread StartSystemFontRead() { return {}; }
void DropSystemFontRead(std::jthread& read) {
  // Joining a thread object that holds no thread throws, and StartSystemFontRead returns just such
  // an object here.
  if (read.joinable()) read.join();
}

}  // namespace zorvet::ui
