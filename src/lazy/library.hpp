#pragma once
// Shared libraries the program needs only for a backup, a document or a
// digest are opened the first time one of their functions is called, not at
// every start: each <library>.cpp here defines the functions of the library
// the program calls, with the library header's own signatures (the compiler
// holds them to it), each forwarding to the library's function found on its
// first call. Linux only: on Windows the libraries are linked in.
#include <string>

namespace zorvet::lazy {

class Library {
 public:
  // Opens the library (its ABI name, "libzip.so.4"); kept for the life of the process.
  explicit Library(const char* soname);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The function, or null when the library or the function is missing.
  void* Find(const char* name) const;
  // The function; the process stops with a message naming what is missing otherwise.
  void* Need(const char* name) const;
  // What is missing, for a call that fails in words.
  const char* Why() const { return why_.c_str(); }
  // Empty when the library is open; else "<soname> yüklenemedi", for an
  // action to report before it calls anything of the library, with Why()
  // in `why` when given.
  std::string Missing(std::string* why = nullptr) const;

 private:
  const char* soname_;
  void* handle_ = nullptr;
  std::string why_;
};

// For tests: while set, the library of that ABI name counts as missing in
// Missing() (its functions still work).
void TreatAsMissing(const std::string& soname, bool missing);

}  // namespace zorvet::lazy

// Defines `name()`, the library of that ABI name, opened at its first use and
// never destroyed: a call at exit still finds it.
#define ZORVET_LAZY_LIBRARY(name, soname)                                      \
  const zorvet::lazy::Library& name() {                                        \
    static const zorvet::lazy::Library& library = *new zorvet::lazy::Library(soname); \
    return library;                                                            \
  }

// Inside a forwarding definition: `real`, the library's function of that name,
// found on the first call (any thread). FIND leaves it null when missing, for
// a call with an error value of its own; NEED stops the process instead.
#define ZORVET_LAZY_FIND(library, name) \
  static const auto real = reinterpret_cast<decltype(&::name)>((library).Find(#name))
#define ZORVET_LAZY_NEED(library, name) \
  static const auto real = reinterpret_cast<decltype(&::name)>((library).Need(#name))
