#pragma once
// The database's twenty tables, eleven indexes, the fixed list of columns
// added to older files and the indexes added since. There is no schema version: every opening runs the
// create statements and adds the listed columns a table lacks.
#include <array>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::store {

class Db;

// One entry of the upgrade list.
struct UpgradeColumn {
  std::string_view table;
  std::string_view column;
  std::string_view declaration;
};

// The 31 create statements: the tables in their order, then the indexes.
extern const std::array<std::string, 31> kCreateStatements;
// The 47 upgrade entries, in the order they are applied.
extern const std::array<UpgradeColumn, 47> kUpgradeColumns;

// The indexes added to every file after its upgrade columns, in order.
extern const std::array<std::string_view, 4> kUpgradeIndexes;

// Runs the create statements and the upgrade, each statement by itself.
// Fails with "şema oluşturulamadı: <cause>", "<table>.<column> eklenemedi:
// <cause>" or "dizin oluşturulamadı: <cause>".
core::Status ApplySchema(Db& db);

// Whether the table lists a column of exactly that name (case-sensitive).
// A PRAGMA that cannot be run answers false; a failure reading its answer is returned.
core::Result<bool> ColumnExists(Db& db, const UpgradeColumn& entry);

}  // namespace zorvet::store
