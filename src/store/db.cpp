/*
 * Carries SQL text and bound values to SQLite and brings back rows, ids and error texts. A query
 * runs through Prepare, BindAll and Step; its rows are then either copied out whole or shown in
 * place to a callback. Prepare locks the connection's recursive mutex and moves the lock into the
 * statement, which gives it up on Reset or destruction. A transaction holds the same mutex, so
 * other threads wait while its own thread goes on running statements. A null handle marks a closed
 * connection and is tested under that mutex before use.
 */
#include "store/db.hpp"

#include <algorithm>

#include <sqlite3.h>

#include <charconv>

#include "core/paths.hpp"
#include "store/sqlite_reasons.hpp"

namespace zorvet::store {

namespace {

// Reads the error state SQLite keeps per connection, so it must run before any further call on the
// handle overwrites it. The handle is null when SQLite could not even allocate the connection,
// hence the fixed out-of-memory text.
Error DbError(sqlite3* h) {
  if (!h) return core::NewError(SqliteReason(SQLITE_NOMEM, 0, "out of memory"));
  return core::NewError(SqliteReason(sqlite3_extended_errcode(h), sqlite3_system_errno(h), sqlite3_errmsg(h)));
}

// sqlite3_open_v2 reads a "file:" name as a URI when URI names are enabled
// process-wide; "./" in front keeps such a relative path a plain file name.
std::string PlainFileName(const std::filesystem::path& path) {
  std::string name = core::PathText(path);
  if (name.rfind("file:", 0) == 0) name = "./" + name;
  return name;
}

// The settings of the writing connection, then a page cache of 16 MiB so a
// statement history or a year of prices is read from memory. A reading
// connection takes the waiting time and the cache only: the journal mode is
// the file's, set by the writer.
Status ApplyConnectionSettings(sqlite3* h, bool read_only) {
  // The waiting time comes first so that the switch to WAL already waits for a busy file instead
  // of failing at once. foreign_keys is a setting of the connection, not of the file, so it has to
  // be set on every open. A negative cache_size counts KiB: -16384 is 16 MiB.
  const std::initializer_list<const char*> writer = {"PRAGMA busy_timeout=8000", "PRAGMA journal_mode=WAL",
                                                     "PRAGMA foreign_keys=ON", "PRAGMA cache_size=-16384"};
  const std::initializer_list<const char*> reader = {"PRAGMA busy_timeout=8000", "PRAGMA cache_size=-16384"};
  for (const char* sql : read_only ? reader : writer) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before sqlite3_free releases it.
      std::string text = err ? err : sqlite3_errmsg(h);
      sqlite3_free(err);
      return core::NewError(SqliteReason(sqlite3_extended_errcode(h), sqlite3_system_errno(h), text));
    }
  }
  return core::Ok();
}

// A real's whole part, or `fallback` when it has none an int64 can hold
// (NaN, infinities, 1e300): such a cast is undefined.
int64_t IntOfReal(double d, int64_t fallback) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // The upper bound is exclusive because 2^63 is one more than the largest int64, while -2^63
  // still fits. NaN fails both comparisons, so the negated test catches it too.
  if (!(d >= -kLimit && d < kLimit)) return fallback;
  return static_cast<int64_t>(d);
}

}  // namespace

std::string SqlValue::Text(std::string_view fallback) const {
  if (const auto* s = std::get_if<std::string>(&v_)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v_)) {
    char buf[64];
    // Without a format, to_chars writes the shortest text that reads back as the same double: 0.1
    // gives "0.1" and 2.0 gives "2".
    auto res = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, res.ptr);
  }
  return std::string(fallback);
}

int64_t SqlValue::Int(int64_t fallback) const {
  if (const auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (const auto* d = std::get_if<double>(&v_)) return IntOfReal(*d, fallback);
  if (const auto* s = std::get_if<std::string>(&v_)) {
    int64_t out = 0;
    auto res = std::from_chars(s->data(), s->data() + s->size(), out);
    // The whole text must be a number that fits: "12" gives 12, while "12a", " 12", an empty text
    // and an overflowing one give the fallback.
    if (res.ec == std::errc() && res.ptr == s->data() + s->size()) return out;
  }
  return fallback;
}

SqlValue IdOrNull(int64_t id) { return id > 0 ? SqlValue(id) : SqlValue(); }

// An index past the last column reads as NULL. The static value lets the returned reference
// outlive the call.
const SqlValue& SqlRow::at(size_t i) const {
  static const SqlValue kNull;
  return i < values_.size() ? values_[i] : kNull;
}

bool RowView::IsNull(size_t i) const { return sqlite3_column_type(stmt_, static_cast<int>(i)) == SQLITE_NULL; }

std::string RowView::Text(size_t i, std::string_view fallback) const {
  int col = static_cast<int>(i);
  // The type is asked before any getter runs, since sqlite3_column_text may convert the value and
  // leave the type undefined. Reals go through SqlValue so that a row read in place prints the
  // same text as a copied one.
  switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_NULL:
      return std::string(fallback);
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(stmt_, col));
    case SQLITE_FLOAT:
      return SqlValue(sqlite3_column_double(stmt_, col)).Text();
    default: {
      // Text and blobs both end here. The bytes are counted after the text call, so the length
      // belongs to the UTF-8 form; an empty blob can give a null pointer.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
      return text ? std::string(text, sqlite3_column_bytes(stmt_, col)) : std::string();
    }
  }
}

std::string_view RowView::TextIn(size_t i, std::string& scratch) const {
  int col = static_cast<int>(i);
  if (sqlite3_column_type(stmt_, col) == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))};
  }
  // The returned view now points into the caller's scratch, so it lasts only until that string
  // changes. NULL gives an empty view.
  scratch = Text(i);
  return scratch;
}

int64_t RowView::Int(size_t i, int64_t fallback) const {
  int col = static_cast<int>(i);
  switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(stmt_, col);
    case SQLITE_FLOAT:
      return IntOfReal(sqlite3_column_double(stmt_, col), fallback);
    case SQLITE_NULL:
      return fallback;
    default:
      return SqlValue(Text(i)).Int(fallback);
  }
}

// ---- Db ----

Result<std::unique_ptr<Db>> Db::Open(const std::filesystem::path& path) { return OpenWith(path, false); }

Result<std::unique_ptr<Db>> Db::OpenReadOnly(const std::filesystem::path& path) { return OpenWith(path, true); }

// Opens the handle, applies the settings and tries one query. Only the writer may create the file.
Result<std::unique_ptr<Db>> Db::OpenWith(const std::filesystem::path& path, bool read_only) {
  std::unique_ptr<Db> db(new Db());
  const int flags =
      (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_FULLMUTEX;
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(PlainFileName(path).c_str(), &h, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the reason, so the
    // error is read first and the handle closed afterwards.
    Error cause = DbError(h);
    sqlite3_close_v2(h);
    return core::Wrap("veritabanı açılamadı", cause);
  }
  // From here on the Db owns the handle, so the early returns below close it through the
  // destructor.
  db->handle_ = h;
  sqlite3_extended_result_codes(h, 1);
  if (Status s = ApplyConnectionSettings(h, read_only); !s) return core::Wrap("veritabanına bağlanılamadı", s.error());
  if (auto ping = QueryRows(*db, "SELECT 1"); !ping) return core::Wrap("veritabanına bağlanılamadı", ping.error());
  return db;
}

Db::~Db() { (void)Close(); }

// Waits for the mutex, so a statement or transaction of another thread finishes first. The null
// handle then makes Prepare, Acquire and Begin answer with ClosedError.
Status Db::Close() {
  std::unique_lock lock(mu_);
  if (!handle_) return core::Ok();
  // close_v2 waits for statements still prepared elsewhere and frees the
  // connection after the last one is finalised.
  int rc = sqlite3_close_v2(handle_);
  Error err = rc == SQLITE_OK ? Error() : DbError(handle_);
  handle_ = nullptr;
  if (rc != SQLITE_OK) return err;
  return core::Ok();
}

bool Db::IsOpen() const {
  // The mutex is not mutable, so a const method needs the cast to lock it.
  auto& self = const_cast<Db&>(*this);
  std::unique_lock lock(self.mu_);
  return handle_ != nullptr;
}

Error Db::ClosedError() { return core::NewError("Veritabanı bağlantısı kapalı; programı yeniden başlatın."); }

std::string Db::LastErrorText() {
  std::unique_lock lock(mu_);
  return handle_ ? sqlite3_errmsg(handle_) : ClosedError().message;
}

// ---- Stmt ----

Result<Stmt> Stmt::Prepare(Db& db, std::string_view sql) {
  // Locked before the handle is tested, so Close cannot slip in between. The lock moves into the
  // statement on success and is released on the error returns.
  std::unique_lock lock(db.mu_);
  if (!db.handle_) return Db::ClosedError();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db.handle_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Error err = DbError(db.handle_);
    sqlite3_finalize(stmt);
    return err;
  }
  return Stmt(db, stmt, std::move(lock));
}

Stmt::Stmt(Db& db, sqlite3_stmt* stmt, std::unique_lock<std::recursive_mutex> lock)
    : db_(&db), stmt_(stmt), lock_(std::move(lock)) {}

// The source loses its pointer so that the statement is finalised once only.
Stmt::Stmt(Stmt&& o) noexcept : db_(o.db_), stmt_(o.stmt_), lock_(std::move(o.lock_)) { o.stmt_ = nullptr; }

Stmt& Stmt::operator=(Stmt&& o) noexcept {
  if (this != &o) {
    // After the swap the other object holds this one's former statement and lock, and releases
    // them when it is destroyed.
    std::swap(db_, o.db_);
    std::swap(stmt_, o.stmt_);
    std::swap(lock_, o.lock_);
  }
  return *this;
}

Stmt::~Stmt() {
  // Finalised before unlocking, so no other thread gets the connection in between while this
  // statement holds it.
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  if (lock_.owns_lock()) lock_.unlock();
}

Status Stmt::Acquire() {
  // Locks only after a Reset has let go, so repeated binds and steps add no further lock levels.
  if (!lock_.owns_lock()) lock_ = std::unique_lock(db_->mu_);
  if (!db_->handle_ || !stmt_) return Db::ClosedError();
  return core::Ok();
}

Error Stmt::Fail() const { return DbError(db_->handle_); }

Status Stmt::Bind(std::initializer_list<SqlValue> values) { return BindAll(std::vector<SqlValue>(values)); }

Status Stmt::BindAll(const std::vector<SqlValue>& values) {
  if (Status s = Acquire(); !s) return s;
  // SQLite numbers parameters from 1. A value too many fails with a range error; a parameter left
  // without one stays NULL on a fresh or reset statement. A statement already stepped must be
  // reset before it is bound again.
  int i = 1;
  for (const SqlValue& v : values) {
    int rc = SQLITE_OK;
    const auto& st = v.storage();
    if (const auto* n = std::get_if<int64_t>(&st)) {
      rc = sqlite3_bind_int64(stmt_, i, *n);
    } else if (const auto* d = std::get_if<double>(&st)) {
      rc = sqlite3_bind_double(stmt_, i, *d);
    } else if (const auto* s = std::get_if<std::string>(&st)) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so the values may be gone before the first
      // step, as Bind's temporary vector is.
      rc = sqlite3_bind_text(stmt_, i, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(stmt_, i);
    }
    if (rc != SQLITE_OK) return Fail();
    ++i;
  }
  return core::Ok();
}

Result<bool> Stmt::Step() {
  if (Status s = Acquire(); !s) return s.error();
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Callers must stop at false: another step would start the statement over.
  if (rc == SQLITE_DONE) return false;
  return Fail();
}

Status Stmt::Run() {
  while (true) {
    auto more = Step();
    if (!more) return more.error();
    if (!*more) return core::Ok();
  }
}

// Copies each column out of SQLite, so the row stays valid after the next step. Call it only after
// Step gave true; blobs are kept as text values.
SqlRow Stmt::Current() const {
  int n = sqlite3_column_count(stmt_);
  std::vector<SqlValue> values;
  values.reserve(n);
  for (int i = 0; i < n; ++i) {
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_INTEGER:
        values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt_, i)));
        break;
      case SQLITE_FLOAT:
        values.emplace_back(sqlite3_column_double(stmt_, i));
        break;
      case SQLITE_NULL:
        values.emplace_back();
        break;
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        int len = sqlite3_column_bytes(stmt_, i);
        values.emplace_back(std::string(text ? text : "", text ? len : 0));
      }
    }
  }
  return SqlRow(std::move(values));
}

Result<std::vector<SqlRow>> Stmt::ReadAll() {
  std::vector<SqlRow> rows;
  while (true) {
    auto more = Step();
    // A failure midway drops the rows already read; the caller gets only the error.
    if (!more) return more.error();
    if (!*more) return rows;
    rows.push_back(Current());
  }
}

// Both numbers belong to the connection, not to this statement, so they are read before the lock
// is released. An update leaves the last inserted id as it was.
int64_t Stmt::Changes() const { return sqlite3_changes64(db_->handle_); }
int64_t Stmt::LastInsertId() const { return sqlite3_last_insert_rowid(db_->handle_); }

void Stmt::Reset() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // Unlocked last, after SQLite is done with the statement; the next bind or step locks again.
  if (lock_.owns_lock()) lock_.unlock();
}

// ---- Transaction ----

Result<Transaction> Transaction::Begin(Db& db) {
  std::unique_lock lock(db.mu_);
  if (!db.handle_) return Db::ClosedError();
  // IMMEDIATE takes the file's write lock now, so waiting for another writer happens here and not
  // halfway through the work. A second Begin on the same thread passes the recursive mutex, but
  // SQLite refuses the nested BEGIN.
  if (sqlite3_exec(db.handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return DbError(db.handle_);
  return Transaction(db, std::move(lock));
}

Transaction::Transaction(Transaction&& o) noexcept : db_(o.db_), lock_(std::move(o.lock_)), done_(o.done_) {
  // Marks the source finished so that its destructor does not roll back the moved transaction.
  o.done_ = true;
}

Transaction::~Transaction() {
  // SQLite ends a transaction itself after some errors, such as a full disk; autocommit is then on
  // again and there is nothing to roll back.
  if (!done_ && db_ && db_->handle_ && !sqlite3_get_autocommit(db_->handle_)) {
    sqlite3_exec(db_->handle_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  done_ = true;
}

Status Transaction::Commit() {
  if (done_) return core::NewError("transaction already finished");
  if (!db_->handle_) return Db::ClosedError();
  if (sqlite3_exec(db_->handle_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return DbError(db_->handle_);
  // Set only after COMMIT succeeded, so a failed one can be tried again or is rolled back by the
  // destructor. The mutex stays held until the object is destroyed.
  done_ = true;
  return core::Ok();
}

// ---- helpers ----

Result<ExecResult> ExecV(Db& db, std::string_view sql, const std::vector<SqlValue>& binds) {
  auto stmt = Stmt::Prepare(db, sql);
  if (!stmt) return stmt.error();
  if (Status s = stmt->BindAll(binds); !s) return s.error();
  if (Status s = stmt->Run(); !s) return s.error();
  // Read while the statement is alive and still holds the connection, so another thread's write
  // cannot change the numbers.
  return ExecResult{stmt->Changes(), stmt->LastInsertId()};
}

Result<int64_t> InsertOrUpdate(Db& db, std::optional<int64_t> found_id, std::string_view insert_sql,
                               std::string_view update_sql, std::vector<SqlValue> values, const std::string& now) {
  if (!found_id) {
    // The order must match the "?" of both statements. With three values, the insert takes five
    // parameters ending in the two times, and the update takes five ending in the time and the id.
    values.insert(values.end(), {now, now});
    auto ins = ExecV(db, insert_sql, values);
    if (!ins) return ins.error();
    return ins->last_insert_id;
  }
  values.insert(values.end(), {now, *found_id});
  auto upd = ExecV(db, update_sql, values);
  if (!upd) return upd.error();
  return *found_id;
}

Status QueryEachV(Db& db, std::string_view sql, const std::vector<SqlValue>& binds,
                  const std::function<void(const RowView&)>& each) {
  auto stmt = Stmt::Prepare(db, sql);
  if (!stmt) return stmt.error();
  if (Status s = stmt->BindAll(binds); !s) return s;
  while (true) {
    auto more = stmt->Step();
    if (!more) return more.error();
    if (!*more) return core::Ok();
    // The callback runs while the statement holds the connection. A later step can still fail, so
    // the rows already seen may be only a part of the result.
    each(stmt->View());
  }
}

Result<std::vector<SqlRow>> QueryRowsWithIds(Db& db, std::string_view select_in, const std::vector<int64_t>& ids) {
  constexpr size_t kChunk = 200;
  std::vector<SqlRow> out;
  // 450 ids run as blocks of 200, 200 and 50; an empty list runs no query. An id given twice
  // yields its row once within a block, but again in another block.
  for (size_t from = 0; from < ids.size(); from += kChunk) {
    const size_t n = std::min(kChunk, ids.size() - from);
    std::string sql(select_in);
    sql += "?";
    for (size_t i = 1; i < n; ++i) sql += ",?";
    sql += ")";
    std::vector<SqlValue> binds(ids.begin() + static_cast<std::ptrdiff_t>(from),
                                ids.begin() + static_cast<std::ptrdiff_t>(from + n));
    auto rows = QueryRowsV(db, sql, binds);
    if (!rows.ok()) return rows.error();
    for (SqlRow& r : *rows) out.push_back(std::move(r));
  }
  return out;
}

Result<std::vector<SqlRow>> QueryRowsV(Db& db, std::string_view sql, const std::vector<SqlValue>& binds) {
  auto stmt = Stmt::Prepare(db, sql);
  if (!stmt) return stmt.error();
  if (Status s = stmt->BindAll(binds); !s) return s.error();
  // The rows are copies and the statement ends on return, so the caller may run further queries
  // while going through them.
  return stmt->ReadAll();
}

}  // namespace zorvet::store
