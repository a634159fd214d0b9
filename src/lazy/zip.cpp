// libzip, for the backups and for reading a written workbook back. Without
// the library an archive does not open, and its error texts say why; the
// other calls need an open archive.
#include <zip.h>

#include "lazy/late.hpp"
#include "lazy/library.hpp"

namespace {

// Stands in for the libzip functions the program calls and forwards each to the real one, through
// the single Library object behind Zip(). Five of them, the ones met while opening an archive and
// describing a failure, cope without the library; the rest stop the process. On that path zip_open
// yields ZIP_ER_OPEN, zip_error_init_with_code stores it in the error, zip_error_code_zip reads it
// back, zip_error_strerror gives the library's absence as the text and zip_error_fini does
// nothing.
ZORVET_LAZY_LIBRARY(Zip, "libzip.so.4")

}  // namespace

namespace zorvet::lazy {

std::string ZipMissing(std::string* why) { return Zip().Missing(why); }

}  // namespace zorvet::lazy

extern "C" {

zip_t* zip_open(const char* path, int flags, int* errorp) {
  ZORVET_LAZY_FIND(Zip(), zip_open);
  if (real == nullptr) {
    // errorp is optional, hence the test. A caller that reads it gets an ordinary open failure and
    // needs no special case for a missing library.
    if (errorp != nullptr) *errorp = ZIP_ER_OPEN;
    return nullptr;
  }
  return real(path, flags, errorp);
}

// Changes reach the disk here. When it fails the archive stays open, and the caller still has to
// release it with zip_discard.
int zip_close(zip_t* za) {
  ZORVET_LAZY_NEED(Zip(), zip_close);
  return real(za);
}

void zip_discard(zip_t* za) {
  ZORVET_LAZY_NEED(Zip(), zip_discard);
  real(za);
}

void zip_error_init(zip_error_t* error) {
  ZORVET_LAZY_NEED(Zip(), zip_error_init);
  real(error);
}

// Also called for the text of a failed open, when the library may be missing.
void zip_error_init_with_code(zip_error_t* error, int code) {
  ZORVET_LAZY_FIND(Zip(), zip_error_init_with_code);
  if (real == nullptr) {
    *error = zip_error_t{};
    // The zeroed struct holds no text and no system error, so nothing in it needs releasing later.
    error->zip_err = code;
    return;
  }
  real(error, code);
}

const char* zip_error_strerror(zip_error_t* error) {
  ZORVET_LAZY_FIND(Zip(), zip_error_strerror);
  // This text lives as long as the process, but the library's own belongs to `error` and goes with
  // zip_error_fini, so callers should copy it before that call.
  if (real == nullptr) return Zip().Why();
  return real(error);
}

void zip_error_fini(zip_error_t* error) {
  ZORVET_LAZY_FIND(Zip(), zip_error_fini);
  if (real != nullptr) real(error);
}

int zip_error_code_zip(const zip_error_t* error) {
  ZORVET_LAZY_FIND(Zip(), zip_error_code_zip);
  return real != nullptr ? real(error) : error->zip_err;
}

int zip_error_code_system(const zip_error_t* error) {
  ZORVET_LAZY_NEED(Zip(), zip_error_code_system);
  return real(error);
}

// `ud` must stay valid while the callback is registered; the library releases it through `ud_free`
// when that is given.
int zip_register_cancel_callback_with_state(zip_t* za, zip_cancel_callback callback, void (*ud_free)(void*),
                                            void* ud) {
  ZORVET_LAZY_NEED(Zip(), zip_register_cancel_callback_with_state);
  return real(za, callback, ud_free, ud);
}

int zip_error_system_type(const zip_error_t* error) {
  ZORVET_LAZY_NEED(Zip(), zip_error_system_type);
  return real(error);
}

zip_error_t* zip_get_error(zip_t* za) {
  ZORVET_LAZY_NEED(Zip(), zip_get_error);
  return real(za);
}

const char* zip_strerror(zip_t* za) {
  ZORVET_LAZY_NEED(Zip(), zip_strerror);
  return real(za);
}

zip_error_t* zip_file_get_error(zip_file_t* file) {
  ZORVET_LAZY_NEED(Zip(), zip_file_get_error);
  return real(file);
}

zip_source_t* zip_source_file_create(const char* path, zip_uint64_t start, zip_int64_t length, zip_error_t* error) {
  ZORVET_LAZY_NEED(Zip(), zip_source_file_create);
  return real(path, start, length, error);
}

void zip_source_free(zip_source_t* source) {
  ZORVET_LAZY_NEED(Zip(), zip_source_free);
  real(source);
}

// On success the archive takes over `source`; on a negative result the caller still owns it and
// must call zip_source_free. A file source is read at zip_close, so the file has to exist until
// then.
zip_int64_t zip_file_add(zip_t* za, const char* name, zip_source_t* source, zip_flags_t flags) {
  ZORVET_LAZY_NEED(Zip(), zip_file_add);
  return real(za, name, source, flags);
}

int zip_set_file_compression(zip_t* za, zip_uint64_t index, zip_int32_t method, zip_uint32_t level) {
  ZORVET_LAZY_NEED(Zip(), zip_set_file_compression);
  return real(za, index, method, level);
}

// Time comes before date and both are 16-bit, so a swap compiles. Time is packed in two-second
// steps: 13:30:10 is 13 * 2048 + 30 * 32 + 5 = 27589.
int zip_file_set_dostime(zip_t* za, zip_uint64_t index, zip_uint16_t time, zip_uint16_t date, zip_flags_t flags) {
  ZORVET_LAZY_NEED(Zip(), zip_file_set_dostime);
  return real(za, index, time, date, flags);
}

zip_int64_t zip_get_num_entries(zip_t* za, zip_flags_t flags) {
  ZORVET_LAZY_NEED(Zip(), zip_get_num_entries);
  return real(za, flags);
}

const char* zip_get_name(zip_t* za, zip_uint64_t index, zip_flags_t flags) {
  ZORVET_LAZY_NEED(Zip(), zip_get_name);
  return real(za, index, flags);
}

// An absent name gives -1; test it before using it as an index, since the unsigned index
// parameters would turn it into a huge number.
zip_int64_t zip_name_locate(zip_t* za, const char* name, zip_flags_t flags) {
  ZORVET_LAZY_NEED(Zip(), zip_name_locate);
  return real(za, name, flags);
}

void zip_stat_init(zip_stat_t* st) {
  ZORVET_LAZY_NEED(Zip(), zip_stat_init);
  real(st);
}

int zip_stat_index(zip_t* za, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st) {
  ZORVET_LAZY_NEED(Zip(), zip_stat_index);
  return real(za, index, flags, st);
}

zip_file_t* zip_fopen_index(zip_t* za, zip_uint64_t index, zip_flags_t flags) {
  ZORVET_LAZY_NEED(Zip(), zip_fopen_index);
  return real(za, index, flags);
}

// May return fewer bytes than asked for; 0 is the end of the entry and -1 a failure, so the result
// must be kept signed.
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) {
  ZORVET_LAZY_NEED(Zip(), zip_fread);
  return real(file, buffer, length);
}

int zip_fclose(zip_file_t* file) {
  ZORVET_LAZY_NEED(Zip(), zip_fclose);
  return real(file);
}

}  // extern "C"
