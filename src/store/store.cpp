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

Status Store::Close() { return db_->Close(); }

Store::WriteLock::WriteLock(Store& store) : store_(store) {
  if (store_.writer_.load() == std::this_thread::get_id()) {
    assert(!"Store::Write or Store::Locked called from inside another on the same thread");
    return;
  }
  lock_ = std::unique_lock(store_.write_mu_);
  store_.writer_.store(std::this_thread::get_id());
}

Store::WriteLock::~WriteLock() {
  if (lock_.owns_lock()) store_.writer_.store(std::thread::id());
}

Error Store::NestedWriteError() {
  return core::NewError("veritabanı yazma işlemi başka bir yazma işleminin içinden başlatılamaz");
}

std::string Store::NowText() const { return clock_.Now().Timestamp(); }

std::string FuelKey(std::string_view fuel_name) { return core::NormalizeText(core::TrimSpace(fuel_name)); }

}  // namespace zorvet::store
