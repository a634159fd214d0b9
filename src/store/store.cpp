/*
 * Owns one writing connection and a small pool of read-only ones, and decides which of them a
 * caller gets. A write takes write_mu_ and puts its thread id in writer_; a read borrows from
 * free_readers_ under pool_mu_, or uses the writer when the pool cannot serve it. A restore keeps
 * other writers out through reserved_for_. Close marks the pool closed before it closes anything,
 * so no thread goes on waiting for a reader.
 */
#include "store/store.hpp"

#include "core/text.hpp"
#include "store/schema.hpp"
#include "store/settings.hpp"

namespace zorvet::store {

Result<std::unique_ptr<Store>> Store::Open(const std::filesystem::path& path, const core::Clock& clock) {
  auto db = Db::Open(path);
  if (!db) return db.error();
  if (Status s = ApplySchema(**db); !s) return s.error();
  std::unique_ptr<Store> store(new Store(std::move(*db), path, clock));
  if (Status s = SeedDefaultFuelSettings(*store); !s) return s.error();
  return store;
}

namespace {

// Enough for the UI thread, a background task and a backup's own reads.
constexpr size_t kReaders = 3;

// The connection a thread's outer Read holds, which its nested Reads keep.
thread_local const Store* t_lease_store = nullptr;
thread_local Db* t_lease_db = nullptr;

}  // namespace

Status Store::Close() {
  // The pointers are copied out so that pool_mu_ is free during the closing, since a reader
  // finishing its work needs that mutex in GiveBackReader. readers_ keeps the ownership, so the
  // pointers stay valid.
  std::vector<Db*> readers;
  {
    std::lock_guard lock(pool_mu_);
    pool_closed_ = true;
    for (const auto& r : readers_) readers.push_back(r.get());
  }
  pool_cv_.notify_all();
  // Each close waits for a statement still running on that connection.
  for (Db* r : readers) (void)r->Close();
  return db_->Close();
}

Result<std::unique_ptr<Db>> Store::OpenSeparateConnection() {
  {
    // Not db_->IsOpen(): that would wait for a write in progress.
    std::lock_guard lock(pool_mu_);
    if (pool_closed_) return Db::ClosedError();
  }
  return Db::Open(path_);
}

Store::ReadLease::ReadLease(Store& store) : store_(store) {
  // A nested Read must not take a second connection: three threads each holding one and asking for
  // another would all wait forever.
  if (t_lease_store == &store_) {
    db_ = t_lease_db;
    return;
  }
  db_ = store_.TakeReader();
  pooled_ = db_ != store_.db_.get();
  if (pooled_) {
    t_lease_store = &store_;
    t_lease_db = db_;
  }
}

Store::ReadLease::~ReadLease() {
  if (!pooled_) return;
  t_lease_store = nullptr;
  t_lease_db = nullptr;
  store_.GiveBackReader(db_);
}

Db* Store::TakeReader() {
  std::unique_lock lock(pool_mu_);
  while (true) {
    if (pool_closed_ || readers_failed_) return db_.get();
    if (!free_readers_.empty()) {
      Db* db = free_readers_.back();
      free_readers_.pop_back();
      return db;
    }
    // Connections still being opened count too: with 2 in readers_ and 1 opening, the next thread
    // waits instead of opening a fourth.
    if (readers_.size() + opening_readers_ < kReaders) break;
    pool_cv_.wait(lock);
  }
  ++opening_readers_;
  lock.unlock();
  auto opened = Db::OpenReadOnly(path_);
  lock.lock();
  --opening_readers_;
  if (!opened) {
    // Never reset, so from here on every new lease gets the writer.
    readers_failed_ = true;
    pool_cv_.notify_all();
    return db_.get();
  }
  // Close may have copied readers_ while the mutex was released for the opening, so it would miss
  // this connection.
  if (pool_closed_) {
    (void)(*opened)->Close();
    pool_cv_.notify_all();
    return db_.get();
  }
  readers_.push_back(std::move(*opened));
  return readers_.back().get();
}

void Store::GiveBackReader(Db* db) {
  {
    std::lock_guard lock(pool_mu_);
    free_readers_.push_back(db);
  }
  pool_cv_.notify_one();
}

Store::WriteLock::WriteLock(Store& store) : store_(store) {
  if (store_.writer_.load() == std::this_thread::get_id()) {
    assert(!"Store::Write or Store::Locked called from inside another on the same thread");
    return;
  }
  lock_ = std::unique_lock(store_.write_mu_);
  store_.writer_.store(std::this_thread::get_id());
}

Store::WriteLock::~WriteLock() {
  // This runs before lock_ is destroyed, so writer_ is cleared while the mutex is still held; any
  // later, it could erase the id of the next writer.
  if (lock_.owns_lock()) store_.writer_.store(std::thread::id());
}

Error Store::NestedWriteError() {
  return core::NewError("veritabanı yazma işlemi başka bir yazma işleminin içinden başlatılamaz");
}

Error Store::ReservedWriteError() { return core::NewUserInputError(std::string(kRestoreWriteRefusal)); }

void Store::ReserveWrites() {
  reserved_for_.store(std::this_thread::get_id());
  // A write that began before has ended once the lock is free; later ones see the reservation.
  std::lock_guard wait_for_writer(write_mu_);
}

void Store::ReleaseWrites() { reserved_for_.store(std::thread::id()); }

bool Store::WritesReservedElsewhere() const {
  const std::thread::id owner = reserved_for_.load();
  return owner != std::thread::id() && owner != std::this_thread::get_id();
}

std::string Store::NowText() const { return clock_.Now().Timestamp(); }

std::string FuelKey(std::string_view fuel_name) { return core::NormalizeText(core::TrimSpace(fuel_name)); }

}  // namespace zorvet::store
