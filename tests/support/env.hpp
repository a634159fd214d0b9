#pragma once
// Environment variables set and removed the same way on every system; values
// are UTF-8. Windows keeps no empty variables: an empty value removes it.
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/paths.hpp"

namespace zorvet::testing {

// The variable that names the system's temporary folder.
#ifdef _WIN32
inline constexpr const char* kTempDirVariable = "TMP";
#else
inline constexpr const char* kTempDirVariable = "TMPDIR";
#endif

#ifdef _WIN32
inline std::wstring WideText(const std::string& text) { return core::PathFromText(text).wstring(); }
#endif

inline void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  ::_wputenv_s(WideText(name).c_str(), WideText(value).c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void SetEnv(const char* name, const char* value) { SetEnv(name, std::string(value)); }
inline void SetEnv(const char* name, const std::filesystem::path& value) { SetEnv(name, core::PathText(value)); }

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  ::_wputenv_s(WideText(name).c_str(), L"");
#else
  ::unsetenv(name);
#endif
}

}  // namespace zorvet::testing
