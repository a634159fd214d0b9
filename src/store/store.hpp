#pragma once
// The record store: one SQLite file, one writing connection shared by the
// whole program with the write lock every writing operation takes, and a few
// read-only connections for reads, which WAL lets proceed while a write or a
// backup runs. The connections and the lock stay inside: operations reach
// them through Write, Locked and Read.
//
// Operations are free functions taking the Store, one header per concept:
// settings.hpp (application and fuel settings), contracts.hpp (companies,
// contracts, fuel items), work_items.hpp, priceflow.hpp (prices, snapshots,
// operations log), hakedis_records.hpp (stored statements and their
// calculation), drafts.hpp (hakediş drafts), archive.hpp (versions,
// calendar, backups). Include the header of what you use.
#include <atomic>
#include <cstdint>
#include <cassert>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/clock.hpp"
#include "core/errors.hpp"
#include "store/db.hpp"

namespace zorvet::store {

// The refusal of a write while a restore holds the store.
inline constexpr std::string_view kRestoreWriteRefusal = "Geri yükleme sürerken bu işlem yapılamaz.";

class Store {
 public:
  // Opens the file (created when missing; its folder must exist), applies
  // the schema and its upgrade and seeds the two fuel settings. Fails with
  // "veritabanı açılamadı: ...", "veritabanına bağlanılamadı: ...", or the
  // schema's or seeding's failure unchanged.
  static Result<std::unique_ptr<Store>> Open(const std::filesystem::path& path, const core::Clock& clock);

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Closes the connections (the reading ones first, so the writer's close
  // folds the log into the file); every later operation fails with
  // "Veritabanı bağlantısı kapalı; programı yeniden başlatın.".
  Status Close();
  // A connection of its own on the file, for a long read such as the
  // backup's snapshot: neither the writer nor the readers wait for it. Fails
  // with Db::ClosedError() after Close, or as Db::Open fails.
  Result<std::unique_ptr<Db>> OpenSeparateConnection();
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
  // From here until ReleaseWrites only the calling thread writes: every Write
  // and Locked of another thread fails with kRestoreWriteRefusal (a
  // UserInputError). Waits for a write under way. A restore holds it, since
  // what others stored between its safety backup and the closing of the
  // store would be in neither.
  void ReserveWrites();
  void ReleaseWrites();
  // True while another thread holds the writes.
  bool WritesReservedElsewhere() const;
  // Runs body(Db&) without the write lock on a read-only connection, each
  // statement on its own: it sees what was committed when the statement
  // began and never waits for a write. Inside a Write's or Locked's body it
  // runs on the writer, where it sees the open transaction; a Read inside a
  // Read keeps the thread's connection.
  // A number that grows after every Write and Locked body, committed or not:
  // what was read when it had one value is still what is stored while it
  // keeps it. Load it before the read it stands for.
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

  template <class F>
  decltype(auto) Read(F&& body) {
    if (writer_.load() == std::this_thread::get_id()) return body(*db_);
    ReadLease lease(*this);
    return body(lease.db());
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
  static Error ReservedWriteError();

  // A reading connection for the span of one Read: a free one of the pool,
  // a new one while the pool is below its size, else the wait for one. The
  // writer stands in once the store is closed or a reader cannot be opened.
  class ReadLease {
   public:
    explicit ReadLease(Store& store);
    ~ReadLease();
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;
    Db& db() { return *db_; }

   private:
    Store& store_;
    Db* db_ = nullptr;
    bool pooled_ = false;  // false for the writer and for a nested Read
  };
  Db* TakeReader();
  void GiveBackReader(Db* db);

  std::mutex write_mu_;
  std::atomic<std::thread::id> writer_{};
  std::atomic<std::thread::id> reserved_for_{};
  std::atomic<uint64_t> generation_{0};
  std::unique_ptr<Db> db_;
  std::filesystem::path path_;
  const core::Clock& clock_;

  std::mutex pool_mu_;
  std::condition_variable pool_cv_;
  std::vector<std::unique_ptr<Db>> readers_;  // declared after db_: closed before it
  std::vector<Db*> free_readers_;
  int opening_readers_ = 0;
  bool pool_closed_ = false;
  bool readers_failed_ = false;  // the file refused a read-only connection: the writer reads
};

// A fuel name trimmed and folded (Turkish letters to ASCII, lower case):
// "Kurşunsuz Benzin 95 Oktan" -> "kursunsuz benzin 95 oktan".
std::string FuelKey(std::string_view fuel_name);

template <class F>
auto Store::Locked(F&& body) -> std::invoke_result_t<F&, Db&> {
  WriteLock lock(*this);
  if (!lock.held()) return NestedWriteError();
  if (WritesReservedElsewhere()) return ReservedWriteError();
  // Counted once the body is done (after its commit), on every way out.
  struct Bump {
    std::atomic<uint64_t>& generation;
    ~Bump() { generation.fetch_add(1, std::memory_order_release); }
  } bump{generation_};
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
