#pragma once
// What an action asks before it uses a library opened at its first call:
// empty when the library is there (always where it is linked in, Windows),
// else "<soname> yüklenemedi" for the action's own error, with the loader's
// own words in `why` for the log. A missing library is thus an error the
// action reports, never a stop of the program.
#include <string>

namespace zorvet::lazy {

#ifdef _WIN32
inline std::string ZipMissing(std::string* = nullptr) { return {}; }
inline std::string XlsxwriterMissing(std::string* = nullptr) { return {}; }
inline std::string CairoMissing(std::string* = nullptr) { return {}; }
#else
std::string ZipMissing(std::string* why = nullptr);
std::string XlsxwriterMissing(std::string* why = nullptr);
std::string CairoMissing(std::string* why = nullptr);
#endif

}  // namespace zorvet::lazy
