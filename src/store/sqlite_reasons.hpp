#pragma once
// SQLite's failures as reasons in Turkish: the user reads ours, SQLite's own
// text goes to the process log (core::Diagnostic).
#include <string>
#include <string_view>

namespace zorvet::store {

// The reason for an (extended) result code; `system_errno`, the system's code
// of a failed file call (sqlite3_system_errno), adds the system's reason and
// a full disk reads core::kDiskFullText. A trigger's RAISE keeps its own text
// (`own_text`): the library did not word it. An unknown code
// reads "veritabanı hatası <code>".
std::string SqliteReason(int code, int system_errno, std::string_view own_text);

}  // namespace zorvet::store
