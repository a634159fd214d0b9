#pragma once
// The libcurl calls of the HTTP session, through one table. Where libcurl is
// a shared library it is loaded the first time a session is made: with its
// TLS, Kerberos, LDAP and SSH libraries it would otherwise be loaded and
// initialised at every start of the program, price fetch or not. Where it is
// linked in (Windows) the table holds the linked functions.
#include <curl/curl.h>

#include <string>

namespace zorvet::epdk {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_free) free;
};

// The table, loaded once (any thread) through lazy::Library; null when the
// library or one of its functions is missing, with the reason in `error`
// ("libcurl.so.4 yüklenemedi" for a missing library, whose loader's words go
// to the log).
const CurlLibrary* LoadCurl(std::string* error);
// Whether LoadCurl has loaded the library yet (always true where it is linked in).
bool CurlLoaded();

}  // namespace zorvet::epdk
