/*
 * Finds two user32.dll procedures at run time, once per process, and answers with a fallback value
 * when one is absent.
 */
#include "ui/shell/screen_windows.hpp"

#include <windows.h>

#include <mutex>

namespace zorvet::ui::win {

namespace {

using GetSystemMetricsFn = int(WINAPI*)(int);
using GetDpiForSystemFn = UINT(WINAPI*)();

struct User32 {
  HMODULE module = nullptr;
  GetSystemMetricsFn metrics = nullptr;
  GetDpiForSystemFn dpi = nullptr;
};

const User32& Load() {
  static User32 lib;
  static std::once_flag once;
  // A failed load is not tried again: the pointers stay null and the callers use their fallbacks.
  // The module is not released, so the pointers remain valid.
  std::call_once(once, [] {
    lib.module = ::LoadLibraryW(L"user32.dll");
    if (!lib.module) return;
    lib.metrics =
        reinterpret_cast<GetSystemMetricsFn>(reinterpret_cast<void*>(::GetProcAddress(lib.module, "GetSystemMetrics")));
    lib.dpi =
        reinterpret_cast<GetDpiForSystemFn>(reinterpret_cast<void*>(::GetProcAddress(lib.module, "GetDpiForSystem")));
  });
  return lib;
}

}  // namespace

int SystemMetric(int index) {
  const User32& lib = Load();
  return lib.metrics ? lib.metrics(index) : 0;
}

float SystemScale() {
  const User32& lib = Load();
  if (!lib.dpi) return 1.0f;
  const UINT dpi = lib.dpi();
  // 96 dpi is the unscaled size, so 144 dpi gives 1.5.
  return dpi == 0 ? 1.0f : static_cast<float>(dpi) / 96.0f;
}

}  // namespace zorvet::ui::win
