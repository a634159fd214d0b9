#include "store/store.hpp"

#include "core/text.hpp"
#include "store/schema.hpp"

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

std::string Store::NowText() const { return clock_.Now().Timestamp(); }

std::string FuelKey(std::string_view fuel_name) { return core::NormalizeText(core::TrimSpace(fuel_name)); }

}  // namespace zorvet::store
