#pragma once
// libzip's failures as reasons in Turkish: the user reads ours, libzip's own
// text goes to the process log (core::Diagnostic).
#include <string>

#include <zip.h>

namespace zorvet::store {

// The reason for an error libzip reported; a system error adds the system's
// reason ("dosya yazılamadı: erişim izni yok"); an unknown code reads
// "ZIP kitaplığı hatası <code>".
std::string ZipErrorReason(zip_error_t* error);
// The same for a bare error code (zip_open's); "libzip.so.4 yüklenemedi"
// when the library is missing.
std::string ZipCodeReason(int code);

}  // namespace zorvet::store
