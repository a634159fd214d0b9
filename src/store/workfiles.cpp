/*
 * Turns typed file numbers into a year and sequence, and reads work files joined with their
 * contract and company. Full rows come from one shared SELECT text whose columns are read by
 * position, so single lookups, lists and the batch read fill the same fields. Lookups by contract
 * or neighbour first find an id, then go through GetFile. An error means a read or check failed;
 * an empty optional means no row matched. SetActiveFile is the one function here that starts a
 * change, which it hands to ActivateWork.
 */
#include "store/workfiles.hpp"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/text.hpp"
#include "store/db.hpp"
#include "store/rows_in_order.hpp"
#include "store/settings.hpp"

namespace zorvet::store {
namespace {

constexpr const char* kNumberBlank = "Dosya numarası boş bırakılamaz.";
constexpr const char* kNumberFormat = "Dosya numarası 2026/1 biçiminde olmalıdır.";
constexpr const char* kNumberYear = "Dosya yılını dört haneli ve geçerli girin.";
constexpr const char* kNumberSeq = "Dosya sıra numarası 1 veya daha büyük olmalıdır.";

bool asciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool asciiDigit(char c) { return c >= '0' && c <= '9'; }

// Refusing an empty text is what makes "2026/" fail the pattern. A sign fails too.
bool onlyDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!asciiDigit(c)) return false;
  }
  return true;
}

std::string_view trimAscii(std::string_view text) {
  while (!text.empty() && asciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && asciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Nullopt when the digits exceed int64_t, which from_chars reports as out of range. Leading zeros
// vanish, so "007" gives 7.
std::optional<int64_t> digitsValue(std::string_view digits) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// "^\s*(\d{4})\s*/\s*(\d+)\s*$" with ASCII digits and white space.
bool matchFileNoPattern(std::string_view text, std::string_view& year, std::string_view& seq) {
  // Splitting at the first slash leaves a second one in the sequence part, where onlyDigits
  // refuses it: "2026/1/2" gives "2026" and "1/2". Both outputs are views into the caller's text,
  // which must outlive them.
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  year = trimAscii(text.substr(0, slash));
  seq = trimAscii(text.substr(slash + 1));
  return year.size() == 4 && onlyDigits(year) && onlyDigits(seq);
}

// scanWorkFile reads these columns by index, so a column added in the middle shifts the ones after
// it there. The inner join drops a file whose contract row is gone; the left join keeps one
// without a company. The trailing space lets callers append WHERE directly.
constexpr std::string_view kFileSelect =
    "SELECT f.id, f.file_year, f.file_seq, f.file_no, f.contract_id, f.file_name, f.status, f.is_locked, "
    "f.revision_no, f.current_hakedis_no, f.last_section, f.last_action, f.locked_at, f.reopened_at, "
    "f.created_at, f.updated_at, c.work_name, c.contract_no, c.hakedis_type, co.name "
    "FROM work_files f JOIN contracts c ON c.id = f.contract_id LEFT JOIN companies co ON co.id = c.company_id ";

// The longest sequence a file number may have: nine digits.
constexpr int64_t kMaxFileSeq = 999999999;

WorkFile scanWorkFile(const SqlRow& row) {
  WorkFile f;
  f.ID = row.Int(0);
  f.FileYear = static_cast<int>(row.Int(1));
  f.FileSeq = row.Int(2);
  f.FileNo = row.Text(3);
  f.ContractID = row.Int(4);
  f.FileName = row.Text(5);
  f.Status = row.Text(6);
  f.IsLocked = row.Int(7) != 0;
  f.RevisionNo = row.Int(8);
  f.CurrentHakedisNo = row.Text(9);
  f.LastSection = row.Text(10);
  f.LastAction = row.Text(11);
  f.LockedAt = row.Text(12);
  f.ReopenedAt = row.Text(13);
  f.CreatedAt = row.Text(14);
  f.UpdatedAt = row.Text(15);
  f.WorkName = row.Text(16);
  f.ContractNo = row.Text(17);
  f.HakedisType = row.Text(18);
  f.CompanyName = row.Text(19);
  return f;
}

template <class... A>
core::Result<std::optional<WorkFile>> queryFile(Store& store, std::string_view where, const A&... binds) {
  auto row = store.Read([&](Db& db) { return QueryRow(db, std::string(kFileSelect) + std::string(where), binds...); });
  if (!row.ok()) return row.error();
  if (!row->has_value()) return std::optional<WorkFile>();
  return std::optional<WorkFile>(scanWorkFile(**row));
}

// The file whose id the query's first column gives; absent when there is none.
template <class... A>
core::Result<std::optional<WorkFile>> fileOfId(Store& store, std::string_view sql, const A&... binds) {
  auto row = store.Read([&](Db& db) { return QueryRow(db, sql, binds...); });
  if (!row.ok()) return row.error();
  if (!row->has_value()) return std::optional<WorkFile>();
  // The query supplies just an id; the joined row comes from a second read, so a file deleted in
  // between gives absent.
  return GetFile(store, (*row)->Int(0));
}

}  // namespace

core::Result<FileNumber> NormalizeFileNo(std::string_view typed, int default_year, const core::Clock& clock) {
  std::string text = core::TrimSpace(typed);
  if (text.empty()) return core::NewFileNumberError(kNumberBlank);
  std::optional<int64_t> year, seq;
  // "7" with default year 2026 becomes 2026/7. A bare "2026" takes this branch too and is sequence
  // 2026, not a year.
  if (onlyDigits(text)) {
    seq = digitsValue(text);
    year = default_year != 0 ? default_year : clock.Today().year;
  } else {
    std::string_view year_text, seq_text;
    if (!matchFileNoPattern(text, year_text, seq_text)) return core::NewFileNumberError(kNumberFormat);
    year = digitsValue(year_text);
    seq = digitsValue(seq_text);
  }
  // A sequence of more than nine digits is no file number (and would overflow
  // the arithmetic on it).
  if (!seq || *seq > kMaxFileSeq) return core::NewFileNumberError(kNumberFormat);
  // The year holds a value on both paths: it came from an int or from exactly four digits. A
  // default year passed by the caller is held to the same range.
  if (*year < 2000 || *year > 2200) return core::NewFileNumberError(kNumberYear);
  if (*seq < 1) return core::NewFileNumberError(kNumberSeq);
  FileNumber n;
  n.Year = static_cast<int>(*year);
  n.Seq = *seq;
  // Rebuilt from the numbers, so "2026 / 007" and "2026/7" give the same Text, the form
  // GetFileByNo compares with file_no.
  n.Text = std::to_string(n.Year) + "/" + std::to_string(n.Seq);
  return n;
}

std::string SuggestNextFileNo(Store& store, int year) {
  if (year == 0) year = store.clock().Today().year;
  auto row = store.Read([&](Db& db) {
    // COALESCE turns the NULL that MAX gives for a year without files into 0. Nothing is reserved:
    // two calls with no write between them suggest the same number.
    return QueryRow(db, "SELECT COALESCE(MAX(file_seq), 0) FROM work_files WHERE file_year = ?", year);
  });
  int64_t last = row.ok() && row->has_value() ? (*row)->Int(0) : 0;
  // A number stored before the cap (a restored database) must not wrap around.
  int64_t next = last < kMaxFileSeq ? std::max<int64_t>(last, 0) + 1 : kMaxFileSeq;
  return std::to_string(year) + "/" + std::to_string(next);
}

core::Result<std::optional<WorkFile>> GetFile(Store& store, int64_t file_id) {
  if (file_id <= 0) return std::optional<WorkFile>();
  return queryFile(store, "WHERE f.id = ?", file_id);
}

core::Result<std::optional<WorkFile>> GetFileByNo(Store& store, std::string_view typed) {
  // Year 0 makes bare digits mean the clock's year, so "7" looks up 2026/7 during 2026. Malformed
  // input returns before the database is read.
  auto number = NormalizeFileNo(typed, 0, store.clock());
  if (!number.ok()) return number.error();
  return queryFile(store, "WHERE f.file_no = ?", number->Text);
}

core::Result<std::optional<WorkFile>> GetFileForContract(Store& store, int64_t contract_id) {
  if (contract_id <= 0) return std::optional<WorkFile>();
  return fileOfId(store, "SELECT id FROM work_files WHERE contract_id = ?", contract_id);
}

namespace {

// The WHERE and ORDER BY of a file list, with its binds.
std::string fileListTail(std::string_view search, std::string_view status, std::vector<SqlValue>& binds) {
  std::string sql;
  std::vector<std::string> conditions;
  std::string needle = core::TrimSpace(search);
  if (!needle.empty()) {
    // The parentheses keep the five alternatives together when a status condition follows, since
    // AND binds tighter than OR.
    conditions.push_back(
        "(f.file_no LIKE ? ESCAPE '\\' OR f.file_name LIKE ? ESCAPE '\\' OR c.work_name LIKE ? ESCAPE '\\' "
        "OR c.contract_no LIKE ? ESCAPE '\\' OR co.name LIKE ? ESCAPE '\\')");
    // "%" and "_" typed by the user are characters, not wildcards.
    std::string pattern = "%";
    // "50%" becomes "%50\%%": the outer signs match text around the needle, the escaped one a real
    // percent sign.
    for (char ch : needle) {
      if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
      pattern += ch;
    }
    pattern += '%';
    // One bind for each LIKE above, so another searched column means raising this count. The
    // status bind must follow these, in the order of the question marks.
    for (int i = 0; i < 5; ++i) binds.emplace_back(pattern);
  }
  if (!status.empty()) {
    conditions.push_back("f.status = ?");
    binds.emplace_back(status);
  }
  for (size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? "WHERE " : " AND ") + conditions[i];
  sql += " ORDER BY f.file_year DESC, f.file_seq DESC";
  return sql;
}

}  // namespace

core::Result<std::vector<WorkFile>> ListFiles(Store& store, std::string_view search, std::string_view status) {
  std::vector<SqlValue> binds;
  std::string sql = std::string(kFileSelect) + fileListTail(search, status, binds);
  auto rows = store.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows.ok()) return rows.error();
  std::vector<WorkFile> files;
  files.reserve(rows->size());
  for (const auto& row : *rows) files.push_back(scanWorkFile(row));
  return files;
}

core::Result<std::vector<int64_t>> ListFileIds(Store& store, std::string_view search, std::string_view status) {
  std::vector<SqlValue> binds;
  // Repeats the joins and aliases of kFileSelect because fileListTail refers to f, c and co; a
  // different join could make the ids differ from the rows of ListFiles.
  std::string sql =
      "SELECT f.id FROM work_files f JOIN contracts c ON c.id = f.contract_id "
      "LEFT JOIN companies co ON co.id = c.company_id " +
      fileListTail(search, status, binds);
  auto rows = store.Read([&](Db& db) { return QueryRowsV(db, sql, binds); });
  if (!rows.ok()) return rows.error();
  std::vector<int64_t> ids;
  ids.reserve(rows->size());
  for (const auto& row : *rows) ids.push_back(row.Int(0));
  return ids;
}

core::Result<std::vector<WorkFile>> GetFiles(Store& store, const std::vector<int64_t>& ids) {
  return RowsInOrder<WorkFile>(store, std::string(kFileSelect) + "WHERE f.id IN (", ids, scanWorkFile);
}

int64_t GetActiveFileID(Store& store) {
  std::string text = core::TrimSpace(GetAppSetting(store, "active_file_id", "0"));
  int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole setting must be a number: "12" gives 12, while "12a" and an empty text give 0. A
  // negative number passes through, so callers test for <= 0 as GetActiveFile does.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return id;
}

core::Result<std::optional<WorkFile>> GetActiveFile(Store& store) {
  int64_t id = GetActiveFileID(store);
  if (id <= 0) return std::optional<WorkFile>();
  return GetFile(store, id);
}

core::Result<WorkFile> SetActiveFile(Store& store, int64_t file_id) {
  auto file = GetFile(store, file_id);
  if (!file.ok()) return file.error();
  if (!file->has_value()) return core::NewFileManagementError("Aktif yapılacak dosya bulunamadı.");
  auto active = ActivateWork(store, (*file)->ContractID, file_id);
  if (!active.ok()) return active.error();
  if (!active->has_value()) return core::NewFileManagementError("Aktif yapılacak dosya bulunamadı.");
  return **active;
}

core::Result<std::optional<WorkFile>> AdjacentFile(Store& store, int64_t file_id, int direction) {
  auto file = GetFile(store, file_id);
  if (!file.ok()) return file.error();
  if (!file->has_value()) return std::optional<WorkFile>();
  // Compared as (year, sequence) pairs: no arithmetic that a long sequence could overflow.
  int64_t year = (*file)->FileYear, seq = (*file)->FileSeq;
  // From 2026/1 a step back finds the highest number of 2025, say 2025/14, and gaps in the
  // sequence are skipped. The year is bound twice to match the question marks; direction 0 counts
  // as forward.
  if (direction < 0) {
    return fileOfId(store,
                    "SELECT id FROM work_files WHERE file_year < ? OR (file_year = ? AND file_seq < ?) "
                    "ORDER BY file_year DESC, file_seq DESC LIMIT 1",
                    year, year, seq);
  }
  return fileOfId(store,
                  "SELECT id FROM work_files WHERE file_year > ? OR (file_year = ? AND file_seq > ?) "
                  "ORDER BY file_year ASC, file_seq ASC LIMIT 1",
                  year, year, seq);
}

bool IsFileEditable(Store& store, int64_t file_id) {
  auto file = GetFile(store, file_id);
  if (!file.ok() || !file->has_value()) return false;
  // A file can carry the lock flag and still be editable when its status is kRevisionOpen, so
  // testing IsLocked alone is not enough.
  return !(*file)->IsLocked || (*file)->Status == kRevisionOpen;
}

core::Result<WorkFile> reloadFile(Store& store, int64_t file_id, const char* missing) {
  auto file = GetFile(store, file_id);
  if (!file.ok()) return file.error();
  if (!file->has_value()) return core::NewFileManagementError(missing);
  return **file;
}

}  // namespace zorvet::store
