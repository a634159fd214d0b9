#pragma once
// Writing a finished document to its file.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::report {

// Writes the bytes to a temporary file beside the path, then puts it in the
// path's place, so a failed write leaves an existing file as it was. The
// folder must exist.
core::Status WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Whether the PDF library can be had: the error "PDF dosyası yazılamadı:
// <path>: libcairo.so.2 yüklenemedi" when it cannot (the loader's words go
// to the log), asked before a document is begun.
core::Status PdfLibraryReady(const std::filesystem::path& path);

// The PDF library's status (cairo_status_t) as a reason in Turkish ("bellek
// yetersiz", "yazı tipi kullanılamadı"...; an unknown one "PDF kitaplığı
// hatası <code>"); the library's own text goes to the log.
std::string PdfStatusReason(int status);

// Creates the folder of the path with its missing parents; failures are left
// for the write to report.
void CreateParentFolder(const std::filesystem::path& path);

}  // namespace zorvet::report
