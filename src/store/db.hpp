#pragma once
// A small RAII layer over the sqlite3 C API: a connection, prepared statements bound with "?" only, transactions that roll
// back unless committed, and rows read with null-aware getters.
//
// A connection is shared by threads. Each statement holds the connection
// from its preparation (or its first bind after a reset) until it is reset or
// destroyed, and each transaction holds it from BEGIN to COMMIT/ROLLBACK; the
// lock is recursive, so a thread's own statements run inside its transaction
// while another thread's statement waits for it to end. Read all rows of a
// query (QueryRows does) before running a nested one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace zorvet::store {

using core::Error;
using core::Result;
using core::Status;

// A value bound to a "?" or read from a column: NULL, integer, real or text.
class SqlValue {
 public:
  using Storage = std::variant<std::monostate, int64_t, double, std::string>;
  SqlValue() = default;  // NULL
  SqlValue(std::nullptr_t) {}
  SqlValue(int64_t v) : v_(v) {}
  SqlValue(int v) : v_(static_cast<int64_t>(v)) {}
  SqlValue(bool v) : v_(static_cast<int64_t>(v ? 1 : 0)) {}
  SqlValue(double v) : v_(v) {}
  SqlValue(std::string v) : v_(std::move(v)) {}
  SqlValue(std::string_view v) : v_(std::string(v)) {}
  SqlValue(const char* v) : v_(std::string(v)) {}
  template <class T>
  SqlValue(const std::optional<T>& v) {
    if (v) *this = SqlValue(*v);
  }

  bool IsNull() const { return v_.index() == 0; }
  const Storage& storage() const { return v_; }
  // Text of a text or number; `fallback` for NULL.
  std::string Text(std::string_view fallback = "") const;
  // Integer of an integer, real (its whole part) or integer text; `fallback`
  // for NULL, other text, or a real outside the int64 range.
  int64_t Int(int64_t fallback = 0) const;

 private:
  Storage v_;
};

// NULL when the id is 0 or less: the columns that link to a work file or contract.
SqlValue IdOrNull(int64_t id);

// One result row, read at once.
class SqlRow {
 public:
  explicit SqlRow(std::vector<SqlValue> values) : values_(std::move(values)) {}
  size_t size() const { return values_.size(); }
  bool IsNull(size_t i) const { return at(i).IsNull(); }
  std::string Text(size_t i, std::string_view fallback = "") const { return at(i).Text(fallback); }
  int64_t Int(size_t i, int64_t fallback = 0) const { return at(i).Int(fallback); }
  const SqlValue& at(size_t i) const;

 private:
  std::vector<SqlValue> values_;
};

// The current row of a running query, read in place; valid only inside the
// QueryEach callback. The same getters as SqlRow.
class RowView {
 public:
  explicit RowView(sqlite3_stmt* stmt) : stmt_(stmt) {}
  bool IsNull(size_t i) const;
  std::string Text(size_t i, std::string_view fallback = "") const;
  // Text(i) without a copy for a text column: a view of SQLite's own bytes,
  // valid until the next row; other kinds are printed into `scratch`.
  std::string_view TextIn(size_t i, std::string& scratch) const;
  int64_t Int(size_t i, int64_t fallback = 0) const;

 private:
  sqlite3_stmt* stmt_;
};

class Db {
 public:
  // Opens (creating when missing) the file at the plain UTF-8 path, never as
  // a URI, then sets busy_timeout 8000, WAL and foreign keys.
  // Fails with "veritabanı açılamadı: <cause>" or "veritabanına bağlanılamadı: <cause>".
  static Result<std::unique_ptr<Db>> Open(const std::filesystem::path& path);
  // Opens an existing file read-only, with busy_timeout 8000; a connection
  // that reads beside the writer without waiting for it (WAL). The same
  // failures as Open.
  static Result<std::unique_ptr<Db>> OpenReadOnly(const std::filesystem::path& path);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  // Closes the connection once every statement has let go of it. Later
  // statements fail with ClosedError(); closing twice is no failure.
  Status Close();
  bool IsOpen() const;

  // Runs f(sqlite3*) while holding the connection; for the few calls the
  // layer has no wrapper for. Fails with ClosedError() after Close.
  template <class F>
  auto WithHandle(F&& f) -> Result<decltype(f(static_cast<sqlite3*>(nullptr)))> {
    std::unique_lock lock(mu_);
    if (!handle_) return ClosedError();
    if constexpr (std::is_void_v<decltype(f(handle_))>) {
      f(handle_);
      return Result<void>();
    } else {
      return f(handle_);
    }
  }

  // The error for a use of a closed connection.
  static Error ClosedError();
  // The connection's current error text (sqlite3_errmsg).
  std::string LastErrorText();

 private:
  friend class Stmt;
  friend class Transaction;
  Db() = default;
  static Result<std::unique_ptr<Db>> OpenWith(const std::filesystem::path& path, bool read_only);
  std::recursive_mutex mu_;
  sqlite3* handle_ = nullptr;
};

class Stmt {
 public:
  // Prepares one statement; fails with the database's message.
  static Result<Stmt> Prepare(Db& db, std::string_view sql);
  Stmt(Stmt&& o) noexcept;
  Stmt& operator=(Stmt&& o) noexcept;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt();

  // Binds the values to the "?" parameters in order, from the first.
  Status Bind(std::initializer_list<SqlValue> values);
  Status BindAll(const std::vector<SqlValue>& values);
  // True when a row is ready, false when the statement is done.
  Result<bool> Step();
  // Steps to the end; fails with the database's message.
  Status Run();
  // The current row's columns.
  SqlRow Current() const;
  RowView View() const { return RowView(stmt_); }
  // Reads every remaining row.
  Result<std::vector<SqlRow>> ReadAll();
  // Rows changed by the last run and the last inserted id, read while the
  // statement still holds the connection.
  int64_t Changes() const;
  int64_t LastInsertId() const;
  // Resets and clears the bindings, and lets go of the connection.
  void Reset();

 private:
  Stmt(Db& db, sqlite3_stmt* stmt, std::unique_lock<std::recursive_mutex> lock);
  Status Acquire();
  Error Fail() const;
  Db* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::unique_lock<std::recursive_mutex> lock_;
};

// BEGIN IMMEDIATE on creation; ROLLBACK in the destructor unless Commit succeeded.
class Transaction {
 public:
  static Result<Transaction> Begin(Db& db);
  Transaction(Transaction&& o) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();
  Status Commit();

 private:
  Transaction(Db& db, std::unique_lock<std::recursive_mutex> lock) : db_(&db), lock_(std::move(lock)) {}
  Db* db_ = nullptr;
  std::unique_lock<std::recursive_mutex> lock_;
  bool done_ = false;
};

// The effect of one write statement.
struct ExecResult {
  int64_t changes = 0;
  int64_t last_insert_id = 0;
};

Result<ExecResult> ExecV(Db& db, std::string_view sql, const std::vector<SqlValue>& binds);
// Calls `each` for every row of one query without copying the rows first;
// the callback must not run another statement.
Status QueryEachV(Db& db, std::string_view sql, const std::vector<SqlValue>& binds,
                  const std::function<void(const RowView&)>& each);
Result<std::vector<SqlRow>> QueryRowsV(Db& db, std::string_view sql, const std::vector<SqlValue>& binds);
// The rows of `select_in` (a query ending in "... IN (") for every id, read in
// blocks that stay well under SQLite's limit on bound values; in no set order.
Result<std::vector<SqlRow>> QueryRowsWithIds(Db& db, std::string_view select_in, const std::vector<int64_t>& ids);

// Runs one statement with its values; gives the changes and the inserted id.
template <class... A>
Result<ExecResult> Exec(Db& db, std::string_view sql, const A&... binds) {
  return ExecV(db, sql, std::vector<SqlValue>{SqlValue(binds)...});
}
// Every row of one query, read at once.
template <class... A>
Result<std::vector<SqlRow>> QueryRows(Db& db, std::string_view sql, const A&... binds) {
  return QueryRowsV(db, sql, std::vector<SqlValue>{SqlValue(binds)...});
}
// The first row of one query, or absent.
template <class... A>
Result<std::optional<SqlRow>> QueryRow(Db& db, std::string_view sql, const A&... binds) {
  auto rows = QueryRowsV(db, sql, std::vector<SqlValue>{SqlValue(binds)...});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<SqlRow>();
  return std::optional<SqlRow>(std::move(rows->front()));
}

// Conditions joined with AND, each with its values, for the list queries
// whose filters apply only when given.
class SqlWhere {
 public:
  SqlWhere& Add(std::string_view condition) {
    text_ += text_.empty() ? " WHERE " : " AND ";
    text_ += condition;
    return *this;
  }
  SqlWhere& Add(std::string_view condition, SqlValue value) {
    binds_.push_back(std::move(value));
    return Add(condition);
  }
  const std::string& Sql() const { return text_; }  // "" or " WHERE a AND b"
  const std::vector<SqlValue>& Binds() const { return binds_; }

 private:
  std::string text_;
  std::vector<SqlValue> binds_;
};

// Inserts a new row (the values, then `now` for created_at and updated_at)
// when no row was found, else updates the found one (the values, then `now`
// for updated_at and the id); gives the row's id.
Result<int64_t> InsertOrUpdate(Db& db, std::optional<int64_t> found_id, std::string_view insert_sql,
                               std::string_view update_sql, std::vector<SqlValue> values, const std::string& now);

// The integer of the first column of the first row (an id looked up), or absent.
template <class... A>
Result<std::optional<int64_t>> QueryId(Db& db, std::string_view sql, const A&... binds) {
  auto row = QueryRow(db, sql, binds...);
  if (!row) return row.error();
  if (!*row) return std::optional<int64_t>();
  return std::optional<int64_t>((*row)->Int(0));
}

// Status of a result whose value is not needed.
template <class T>
Status StatusOf(const Result<T>& r) {
  if (!r) return r.error();
  return core::Ok();
}

}  // namespace zorvet::store
