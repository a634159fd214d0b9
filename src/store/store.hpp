#pragma once
// The record store: one SQLite file, one connection shared by the whole
// program, and the write lock every writing operation takes. The connection
// and the lock stay inside: operations reach them through Write, Locked and
// Read.
//
// Operations are free functions taking the Store, one header per concept:
// settings.hpp (application and fuel settings), contracts.hpp (companies,
// contracts, fuel items), work_items.hpp, priceflow.hpp (prices, snapshots,
// operations log), hakedis_records.hpp (stored statements and their
// calculation), drafts.hpp (hakediş drafts), archive.hpp (versions,
// calendar, backups). Include the header of what you use.
#include <atomic>
#include <cassert>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "store/db.hpp"

namespace zorvet::store {

class Store {
 public:
  // Opens the file (created when missing; its folder must exist), applies
  // the schema and its upgrade and seeds the two fuel settings. Fails with
  // "veritabanı açılamadı: ...", "veritabanına bağlanılamadı: ...", or the
  // schema's or seeding's failure unchanged.
  static Result<std::unique_ptr<Store>> Open(const std::filesystem::path& path, const core::Clock& clock);

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Closes the connection; every later operation fails with
  // "Veritabanı bağlantısı kapalı; programı yeniden başlatın.".
  Status Close();
  // The path exactly as given to Open.
  const std::filesystem::path& Path() const { return path_; }
  const core::Clock& clock() const { return clock_; }
  // The current local time as YYYY-MM-DDThh:mm:ss.
  std::string NowText() const;

  // Runs body(Db&) under the write lock in one BEGIN IMMEDIATE transaction,
  // committed only when the body succeeds and rolled back otherwise. Gives
  // the body's Status or Result, or the failure of BEGIN or COMMIT.
  template <class F>
  auto Write(F&& body) -> std::invoke_result_t<F&, Db&>;
  // Runs body(Db&) under the write lock without a transaction of its own:
  // for steps that cannot run inside one (VACUUM INTO, checkpoints, closing)
  // and for writes that keep the statements done before a failure.
  template <class F>
  auto Locked(F&& body) -> std::invoke_result_t<F&, Db&>;
  // Runs body(Db&) without the write lock: each statement on its own. Also
  // usable inside a Write's body, where it sees the open transaction.
  template <class F>
  decltype(auto) Read(F&& body) {
    return body(*db_);
  }

 private:
  Store(std::unique_ptr<Db> db, std::filesystem::path path, const core::Clock& clock)
      : db_(std::move(db)), path_(std::move(path)), clock_(clock) {}

  // The write lock is not re-entrant: a Write or Locked started from inside
  // another one on the same thread would wait on itself forever, so it fails
  // loudly instead (an assertion in debug builds, an error otherwise).
  class WriteLock {
   public:
    explicit WriteLock(Store& store);
    ~WriteLock();
    bool held() const { return lock_.owns_lock(); }

   private:
    Store& store_;
    std::unique_lock<std::mutex> lock_;
  };
  static Error NestedWriteError();

  std::mutex write_mu_;
  std::atomic<std::thread::id> writer_{};
  std::unique_ptr<Db> db_;
  std::filesystem::path path_;
  const core::Clock& clock_;
};

// A fuel name trimmed and folded (Turkish letters to ASCII, lower case):
// "Kurşunsuz Benzin 95 Oktan" -> "kursunsuz benzin 95 oktan".
std::string FuelKey(std::string_view fuel_name);

template <class F>
auto Store::Locked(F&& body) -> std::invoke_result_t<F&, Db&> {
  WriteLock lock(*this);
  if (!lock.held()) return NestedWriteError();
  return body(*db_);
}

template <class F>
auto Store::Write(F&& body) -> std::invoke_result_t<F&, Db&> {
  using R = std::invoke_result_t<F&, Db&>;
  return Locked([&](Db& db) -> R {
    auto tx = Transaction::Begin(db);
    if (!tx) return tx.error();
    R result = body(db);
    if (!result) return result;  // the transaction rolls back
    if (Status committed = tx->Commit(); !committed) return committed.error();
    return result;
  });
}

}  // namespace zorvet::store
