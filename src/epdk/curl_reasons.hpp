#pragma once
// libcurl's failures as reasons in Turkish: the user reads ours, libcurl's
// own text (and its error buffer's detail) goes to the process log
// (core::Diagnostic).
#include <curl/curl.h>

#include <string>
#include <string_view>

namespace zorvet::epdk {

// The reason for a transfer's or an option's code; `detail`, libcurl's error
// buffer where it has one, goes to the log with the code's own text. An
// unknown code reads "bağlantı hatası <code>".
std::string CurlReason(CURLcode code, std::string_view detail = {});
// The same for the connection pool's codes ("bağlantı havuzu hatası <code>").
std::string CurlMultiReason(CURLMcode code);
// The same for an address that cannot be read.
std::string CurlUrlReason(CURLUcode code);

}  // namespace zorvet::epdk
