#pragma once
// Why some cases cannot hold on Windows, said once for every test that skips them.
namespace zorvet::testing {

// MinGW-w64's std::filesystem makes no symbolic links; Windows itself allows
// them only with a privilege or in developer mode.
inline constexpr const char* kNoLinksOnWindows = "symbolic links cannot be made here on Windows";

// Windows keeps no Unix permission bits; std::filesystem reports 0666 or 0444.
inline constexpr const char* kNoModesOnWindows = "Windows files have no Unix permission bits";

}  // namespace zorvet::testing
