#pragma once
// libxlsxwriter's failures as reasons in Turkish: the user reads ours, the
// library's own text goes to the process log (core::Diagnostic).
#include <string>

namespace zorvet::report {

// The reason for a library error code (lxw_error); `sys_errno`, the system's
// code of the failed call where there is one, says more than the library's
// and a full disk reads core::kDiskFullText. An unknown code reads
// "Excel kitaplığı hatası <code>".
std::string XlsxErrorReason(int error, int sys_errno = 0);
// Why no workbook could be begun: the library missing
// ("libxlsxwriter.so.4 yüklenemedi"), else the memory.
std::string XlsxBeginFailureReason();

}  // namespace zorvet::report
