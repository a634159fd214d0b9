/*
 * Fills the table of libcurl functions and hands out a pointer to it. On Windows the table is a
 * constant of linked functions; elsewhere Load opens the shared library, then looks up each
 * function by name through Resolve. LoadCurl runs that once and keeps the outcome, and CurlLoaded
 * reads a separate flag, so asking it does not start a load.
 */
#include "epdk/curl_library.hpp"

#include <atomic>

#ifndef _WIN32
#include "core/diagnostics.hpp"
#include "lazy/library.hpp"
#endif

namespace zorvet::epdk {

namespace {

#ifdef _WIN32

// Filled by position, so the order must follow the fields of CurlLibrary.
const CurlLibrary kLinked{
    &::curl_global_init,   &::curl_easy_init,        &::curl_easy_cleanup,        &::curl_easy_setopt,
    &::curl_easy_getinfo,  &::curl_easy_strerror,    &::curl_multi_init,          &::curl_multi_cleanup,
    &::curl_multi_setopt,  &::curl_multi_add_handle, &::curl_multi_remove_handle, &::curl_multi_perform,
    &::curl_multi_poll,    &::curl_multi_wakeup,     &::curl_multi_info_read,     &::curl_multi_strerror,
    &::curl_slist_append,  &::curl_slist_free_all,   &::curl_url,                 &::curl_url_set,
    &::curl_url_get,       &::curl_url_cleanup,      &::curl_url_strerror,        &::curl_free,
};

#else

// The ABI's name, the one the build links against elsewhere.
constexpr char kSoname[] = "libcurl.so.4";

// Atomic because CurlLoaded may read it on one thread while Load runs on another.
std::atomic<bool> loaded{false};

// The outcome of the one load attempt. The table is handed out only when ok is true; otherwise
// error holds the reason.
struct Loaded {
  CurlLibrary table{};
  std::string error;
  bool ok = false;
};

ZORVET_LAZY_LIBRARY(Library, kSoname)

template <class Fn>
bool Resolve(const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(Library().Find(name));
  // Only the first missing name is kept, so later failures do not overwrite it.
  if (fn == nullptr && error.empty()) error = std::string(kSoname) + " içinde " + name + " bulunamadı";
  return fn != nullptr;
}

Loaded Load() {
  Loaded l;
  std::string why;
  l.error = Library().Missing(&why);
  // The returned text is for the caller, while the detail in `why` goes to the diagnostics.
  if (!l.error.empty()) {
    core::Diagnostic(why);
    return l;
  }
  // Set once the library itself is present, before the lookups, so it stays true even if a
  // function turns out to be missing.
  loaded = true;
  CurlLibrary& t = l.table;
  std::string& e = l.error;
  bool ok = true;
  // `&=` does not short-circuit, so every lookup runs even after one has failed.
  ok &= Resolve("curl_global_init", t.global_init, e);
  ok &= Resolve("curl_easy_init", t.easy_init, e);
  ok &= Resolve("curl_easy_cleanup", t.easy_cleanup, e);
  ok &= Resolve("curl_easy_setopt", t.easy_setopt, e);
  ok &= Resolve("curl_easy_getinfo", t.easy_getinfo, e);
  ok &= Resolve("curl_easy_strerror", t.easy_strerror, e);
  ok &= Resolve("curl_multi_init", t.multi_init, e);
  ok &= Resolve("curl_multi_cleanup", t.multi_cleanup, e);
  ok &= Resolve("curl_multi_setopt", t.multi_setopt, e);
  ok &= Resolve("curl_multi_add_handle", t.multi_add_handle, e);
  ok &= Resolve("curl_multi_remove_handle", t.multi_remove_handle, e);
  ok &= Resolve("curl_multi_perform", t.multi_perform, e);
  ok &= Resolve("curl_multi_poll", t.multi_poll, e);
  ok &= Resolve("curl_multi_wakeup", t.multi_wakeup, e);
  ok &= Resolve("curl_multi_info_read", t.multi_info_read, e);
  ok &= Resolve("curl_multi_strerror", t.multi_strerror, e);
  ok &= Resolve("curl_slist_append", t.slist_append, e);
  ok &= Resolve("curl_slist_free_all", t.slist_free_all, e);
  ok &= Resolve("curl_url", t.url, e);
  ok &= Resolve("curl_url_set", t.url_set, e);
  ok &= Resolve("curl_url_get", t.url_get, e);
  ok &= Resolve("curl_url_cleanup", t.url_cleanup, e);
  ok &= Resolve("curl_url_strerror", t.url_strerror, e);
  ok &= Resolve("curl_free", t.free, e);
  l.ok = ok;
  return l;
}

#endif

}  // namespace

const CurlLibrary* LoadCurl(std::string* error) {
#ifdef _WIN32
  (void)error;
  return &kLinked;
#else
  // A local static is initialised once even when threads race here. A failure is kept too: later
  // calls return null with the same reason and do not try again.
  static const Loaded l = Load();
  if (!l.ok && error != nullptr) *error = l.error;
  return l.ok ? &l.table : nullptr;
#endif
}

bool CurlLoaded() {
#ifdef _WIN32
  return true;
#else
  return loaded;
#endif
}

}  // namespace zorvet::epdk
