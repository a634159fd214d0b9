#pragma once
// The record store: one SQLite file, one connection shared by the whole
// program, and the write mutex every writing operation takes.
//
// Operations are free functions taking the Store, one header per concept:
// settings.hpp (application and fuel settings), contracts.hpp (companies,
// contracts, fuel items), work_items.hpp, priceflow.hpp (prices, snapshots,
// operations log), hakedis_records.hpp (stored statements and their
// calculation), drafts.hpp (hakediş drafts). This header includes the ones
// that belong to the store itself.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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
  Db& db() { return *db_; }
  const core::Clock& clock() const { return clock_; }
  // The current local time as YYYY-MM-DDThh:mm:ss.
  std::string NowText() const;

  // Serialises the writers (not re-entrant): every write statement or
  // transaction runs under it; never held while calling another operation
  // that takes it.
  std::mutex mu;

 private:
  Store(std::unique_ptr<Db> db, std::filesystem::path path, const core::Clock& clock)
      : db_(std::move(db)), path_(std::move(path)), clock_(clock) {}
  std::unique_ptr<Db> db_;
  std::filesystem::path path_;
  const core::Clock& clock_;
};

// A fuel name trimmed and folded (Turkish letters to ASCII, lower case):
// "Kurşunsuz Benzin 95 Oktan" -> "kursunsuz benzin 95 oktan".
std::string FuelKey(std::string_view fuel_name);

}  // namespace zorvet::store

#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/settings.hpp"
