// Writing work files: creation and renumbering under the conflict rules,
// events, progress, lock and revision.
#include "core/statuses.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "store/db.hpp"
#include "store/json.hpp"
#include "store/workfiles.hpp"

namespace zorvet::store {
namespace {

constexpr const char* kNoContract = "Dosya oluşturmak için iş / sözleşme seçilmelidir.";
constexpr const char* kContractMissing = "Seçilen iş / sözleşme bulunamadı.";
constexpr const char* kLocked = "Onaylı/kilitli dosyanın üzerine kayıt yapılamaz. Önce revize açılmalıdır.";
constexpr const char* kHasRecords =
    "Bu dosyada hakediş veya rapor kaydı bulunduğu için üzerine kayıt yapılamaz. Mevcut dosyayı açın ya da yeni "
    "numara kullanın.";

// The columns the conflict rules look at.
struct MinimalFile {
  int64_t ID = 0;
  int64_t ContractID = 0;
  std::string FileNo;
  std::string Status;
  int64_t IsLocked = 0;
};

// The where text must hold one placeholder for each bind. A failed query gives nullopt just as a
// missing row does, so callers cannot tell the two apart. Called inside a Locked body, the Read
// runs on the writer and sees the state that body is about to change.
template <class... A>
std::optional<MinimalFile> minimalFile(Store& store, std::string_view where, const A&... binds) {
  auto row = store.Read([&](Db& db) {
    return QueryRow(
        db, std::string("SELECT id, contract_id, file_no, status, is_locked FROM work_files ") + std::string(where),
        binds...);
  });
  if (!row.ok() || !row->has_value()) return std::nullopt;
  const SqlRow& r = **row;
  return MinimalFile{r.Int(0), r.Int(1), r.Text(2), r.Text(3), r.Int(4)};
}

core::Error duplicateNumber(Store& store, const std::string& number, int64_t holder_id) {
  std::map<std::string, std::string> existing;
  // The holder's number and work name are extra detail for the error; when the holder cannot be
  // loaded, the error is still returned with an empty map.
  if (auto holder = GetFile(store, holder_id); holder.ok() && holder->has_value()) {
    existing = {{"file_no", (*holder)->FileNo}, {"work_name", (*holder)->WorkName}};
  }
  return core::NewDuplicateFileNumberError(number, std::move(existing));
}

// Gives a small JSON object, for contract 7 one with contract_id 7 and the file number as text. A
// writer failure turns into an empty string, so the event can still be recorded without details.
std::string eventDetails(int64_t contract_id, const std::string& file_no) {
  JsonWriter w;
  w.BeginObject().Key("contract_id").Int(contract_id).Key("file_no").String(file_no).EndObject();
  auto text = std::move(w).Finish();
  return text.ok() ? *text : std::string();
}

// Inside the caller's Locked or Write.
core::Status insertFileEvent(Db& db, int64_t file_id, std::string_view action, std::string_view details,
                             const std::string& stamp) {
  return StatusOf(Exec(db, "INSERT INTO work_file_events (file_id, action, details, created_at) VALUES (?, ?, ?, ?)",
                       file_id, action, details, stamp));
}

// Records that another contract's file may be taken over only while nothing
// has been recorded in it. Inside the caller's Locked.
core::Status checkTakeover(Store& store, const MinimalFile& target) {
  // The three counts are added up, so a single draft is enough to refuse the takeover and only 0 +
  // 0 + 0 lets it through. Moving a file that has records would leave them pointing at a file of
  // another contract.
  auto row = store.Read([&](Db& db) {
    return QueryRow(db,
                    "SELECT (SELECT COUNT(*) FROM hakedis_records WHERE file_id = ?) + "
                    "(SELECT COUNT(*) FROM hakedis_drafts WHERE file_id = ?) + "
                    "(SELECT COUNT(*) FROM operations WHERE file_id = ?)",
                    target.ID, target.ID, target.ID);
  });
  if (!row.ok()) return row.error();
  if (row->has_value() && (*row)->Int(0) > 0) return core::NewFileManagementError(kHasRecords);
  return core::Ok();
}

// What a caller wants stored in a file row. An empty status is not written as such: writeTarget
// keeps the row's own status and insertFile uses the draft status.
struct FileValues {
  FileNumber number;
  int64_t contract_id;
  std::string name;
  std::string status;
};

// The change stays when only the event or the reading back fails.
core::Result<FileWriteResult> writeTarget(Store& store, MinimalFile target, const FileValues& v) {
  // Locked opens no transaction, so the UPDATE is committed by itself before the event is tried.
  // Under Write, an error from the reading back would undo the change as well.
  return store.Locked([&](Db& db) -> core::Result<FileWriteResult> {
    std::string stamp = store.NowText();
    // Read again under the lock: the file may have been locked meanwhile.
    if (auto fresh = minimalFile(store, "WHERE id = ?", target.ID)) target = *fresh;
    // A locked row is still writable when its status is kRevisionOpen, so both columns have to be
    // looked at.
    if (target.IsLocked != 0 && target.Status != kRevisionOpen) return core::NewLockedFileError(kLocked);
    // The contracts differ when the typed number belongs to another contract's file. The check
    // uses the row read under the lock, so no other write through the Store can add records
    // between it and the UPDATE.
    if (target.ContractID != v.contract_id) {
      if (auto ok = checkTakeover(store, target); !ok.ok()) return ok.error();
    }
    std::string status = v.status.empty() ? target.Status : v.status;
    auto written = Exec(db,
                        "UPDATE work_files SET file_year = ?, file_seq = ?, file_no = ?, contract_id = ?, "
                        "file_name = ?, status = ?, updated_at = ? WHERE id = ?",
                        v.number.Year, v.number.Seq, v.number.Text, v.contract_id, v.name, status, stamp, target.ID);
    if (!written.ok()) return written.error();
    (void)insertFileEvent(db, target.ID, "Dosya bilgileri güncellendi", eventDetails(v.contract_id, v.number.Text),
                          stamp);
    auto file = reloadFile(store, target.ID, kContractMissing);
    if (!file.ok()) return file.error();
    return FileWriteResult{std::move(*file), "updated"};
  });
}

// The new file stays when only the event or the reading back fails.
core::Result<FileWriteResult> insertFile(Store& store, const FileValues& v) {
  return store.Locked([&](Db& db) -> core::Result<FileWriteResult> {
    std::string stamp = store.NowText();
    std::string status = v.status.empty() ? core::kStatusDraft : v.status;
    auto inserted = Exec(db,
                         "INSERT INTO work_files (file_year, file_seq, file_no, contract_id, file_name, status, "
                         "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                         v.number.Year, v.number.Seq, v.number.Text, v.contract_id, v.name, status, stamp, stamp);
    if (!inserted.ok()) return inserted.error();
    // The id is taken from the result of the file's own INSERT, before the event adds another row.
    int64_t id = inserted->last_insert_id;
    (void)insertFileEvent(db, id, "Dosya oluşturuldu", eventDetails(v.contract_id, v.number.Text), stamp);
    auto file = reloadFile(store, id, kContractMissing);
    if (!file.ok()) return file.error();
    return FileWriteResult{std::move(*file), "created"};
  });
}

// Runs a one-statement change of the file in a Write, then records the
// event (its failure ignored) and reads the file back.
template <class... A>
core::Result<WorkFile> changeFile(Store& store, int64_t file_id, const char* missing, const char* action,
                                  const char* details, std::string_view sql, const A&... binds) {
  // The file is looked up first because an UPDATE on an unknown id matches no row and still
  // succeeds; the caller would then not get its own "missing" message from this step.
  auto file = GetFile(store, file_id);
  if (!file.ok()) return file.error();
  if (!file->has_value()) return core::NewFileManagementError(missing);
  // The sql must end with placeholders for two timestamps and the file id, after those for the
  // binds. The event is recorded only after this Write has returned, since RecordFileEvent takes
  // the write lock itself and would be refused as a nested write.
  auto changed = store.Write([&](Db& db) {
    std::string stamp = store.NowText();
    return Exec(db, sql, binds..., stamp, stamp, file_id);
  });
  if (!changed.ok()) return changed.error();
  (void)RecordFileEvent(store, file_id, action, details);
  return reloadFile(store, file_id, missing);
}

}  // namespace

// Decides between changing a file and creating one from two lookups: who holds the number, and
// which file the contract has. Say contract 7 types a number. If contract 9 holds it, the call
// fails unless allow_takeover is set, and even then if 7 already has another file. If the number
// is free, 7's own file is renumbered, and only when 7 has none is a new one inserted.
core::Result<FileWriteResult> CreateOrUpdateFile(Store& store, int64_t contract_id, std::string_view typed_no,
                                                 std::string_view file_name, std::string_view status,
                                                 bool allow_takeover) {
  if (contract_id < 1) return core::NewFileManagementError(kNoContract);
  auto number = NormalizeFileNo(typed_no, 0, store.clock());
  if (!number.ok()) return number.error();
  auto contract = GetContract(store, contract_id);
  // A contract that fails to load is reported in the same words as one that does not exist.
  if (!contract.ok() || !contract->has_value()) return core::NewFileManagementError(kContractMissing);

  // A blank name falls back to the contract's work name; any other name is stored as given,
  // without trimming.
  FileValues values{*number, contract_id,
                    core::TrimSpace(file_name).empty() ? (*contract)->WorkName : std::string(file_name),
                    std::string(status)};
  auto by_number = minimalFile(store, "WHERE file_no = ?", number->Text);
  auto own = minimalFile(store, "WHERE contract_id = ?", contract_id);
  if (by_number) {
    if (by_number->ContractID != contract_id && !allow_takeover) {
      return duplicateNumber(store, number->Text, by_number->ID);
    }
    // Going on would leave the contract with two files, its own and the one taken over. The ids
    // are equal when the contract simply keeps its number, and that case passes.
    if (own && own->ID != by_number->ID) {
      return core::NewFileManagementError("Seçilen iş zaten " + own->FileNo +
                                          " dosyasına bağlıdır. Önce mevcut dosyayı açın veya onun numarasını "
                                          "değiştirin.");
    }
    // Reached when the contract already holds the number and when it takes over another's file;
    // writeTarget tells them apart by ContractID and applies the lock and takeover rules.
    return writeTarget(store, *by_number, values);
  }
  if (own) return writeTarget(store, *own, values);
  return insertFile(store, values);
}

// An existing file is returned untouched, so year matters only when a number has to be suggested
// for a new one.
core::Result<WorkFile> EnsureFileForContract(Store& store, int64_t contract_id, int year) {
  auto existing = GetFileForContract(store, contract_id);
  if (!existing.ok()) return existing.error();
  if (existing->has_value()) return **existing;
  auto contract = GetContract(store, contract_id);
  std::string name = contract.ok() && contract->has_value() ? (*contract)->WorkName : "Yeni Dosya";
  // Takeover is off, so if another contract has come to hold the suggested number, the call ends
  // in the duplicate number error and that file is left alone.
  auto created = CreateOrUpdateFile(store, contract_id, SuggestNextFileNo(store, year), name, "Devam Ediyor", false);
  if (!created.ok()) return created.error();
  return std::move(created->File);
}

// Takes the write lock, so it must not be called from a Write or Locked body; code already inside
// one uses insertFileEvent. The action goes into the event and also becomes the file's
// last_action.
core::Status RecordFileEvent(Store& store, int64_t file_id, std::string_view action, std::string_view details) {
  // Two statements on their own: the event stays when the update fails.
  return store.Locked([&](Db& db) -> core::Status {
    std::string stamp = store.NowText();
    if (auto inserted = insertFileEvent(db, file_id, action, details, stamp); !inserted.ok()) return inserted;
    return StatusOf(
        Exec(db, "UPDATE work_files SET last_action = ?, updated_at = ? WHERE id = ?", action, stamp, file_id));
  });
}

// Makes a contract, and optionally one of its files, the active work. A file_id of 0 means the
// contract alone: the ownership check, the event and the reading back are then skipped.
core::Result<std::optional<WorkFile>> ActivateWork(Store& store, int64_t contract_id, int64_t file_id) {
  constexpr const char* kFileMissing = "Aktif yapılacak dosya bulunamadı.";
  // One transaction covers both settings, the event and last_action. Unlike in writeTarget, a
  // failing event here undoes everything, so the stored contract and file ids change together or
  // not at all.
  auto done = store.Write([&](Db& db) -> core::Status {
    // Checked inside the transaction so the pair written is the pair that exists.
    auto contract = QueryRow(db, "SELECT id FROM contracts WHERE id = ?", contract_id);
    if (!contract.ok()) return contract.error();
    if (contract_id <= 0 || !contract->has_value()) return core::NewFileManagementError(kContractMissing);
    if (file_id != 0) {
      auto owner = QueryRow(db, "SELECT contract_id FROM work_files WHERE id = ?", file_id);
      if (!owner.ok()) return owner.error();
      if (!owner->has_value()) return core::NewFileManagementError(kFileMissing);
      if ((*owner)->Int(0) != contract_id) {
        return core::NewFileManagementError("Aktif yapılacak dosya bu işe ait değil.");
      }
    }
    const std::string stamp = store.NowText();
    constexpr const char* kSetting =
        "INSERT INTO app_settings(key, value, updated_at) VALUES(?,?,?) "
        "ON CONFLICT(key) DO UPDATE SET value=excluded.value, updated_at=excluded.updated_at";
    if (auto set = Exec(db, kSetting, "active_contract_id", std::to_string(contract_id), stamp); !set.ok()) {
      return set.error();
    }
    // With no file chosen this stores "0", which replaces the file id of the previous activation;
    // leaving the old value would pair the new contract with a file it may not own.
    if (auto set = Exec(db, kSetting, "active_file_id", std::to_string(file_id), stamp); !set.ok()) {
      return set.error();
    }
    if (file_id == 0) return core::Ok();
    constexpr const char* kAction = "Dosya aktif yapıldı";
    if (auto event = insertFileEvent(db, file_id, kAction, "Kullanıcı dosyayı çalışma dosyası olarak seçti.", stamp);
        !event.ok()) {
      return event;
    }
    return StatusOf(
        Exec(db, "UPDATE work_files SET last_action = ?, updated_at = ? WHERE id = ?", kAction, stamp, file_id));
  });
  if (!done.ok()) return done.error();
  // The empty optional is a success here: the contract was activated without a file.
  if (file_id == 0) return std::optional<WorkFile>();
  // The activation is committed by now, so an error from this step does not take it back.
  auto file = reloadFile(store, file_id, kFileMissing);
  if (!file.ok()) return file.error();
  return std::optional<WorkFile>(std::move(*file));
}

core::Result<std::vector<WorkFileEvent>> ListFileEvents(Store& store, int64_t file_id, int limit) {
  // A limit of 0 or less means the default of 100, not an empty list.
  if (limit <= 0) limit = 100;
  auto rows = store.Read([&](Db& db) {
    // Timestamps go down to whole seconds, so events of the same second are ordered by id, the
    // newest first.
    return QueryRows(db,
                     "SELECT id, file_id, action, details, created_at FROM work_file_events WHERE file_id = ? "
                     "ORDER BY created_at DESC, id DESC LIMIT ?",
                     file_id, limit);
  });
  if (!rows.ok()) return rows.error();
  std::vector<WorkFileEvent> events;
  for (const auto& r : *rows) events.push_back({r.Int(0), r.Int(1), r.Text(2), r.Text(3), r.Text(4)});
  return events;
}

// Each empty argument keeps the file's stored value: with only section given, the hakediş number,
// action and status are written back as loaded. An unknown file counts as success and changes
// nothing.
core::Status UpdateFileProgress(Store& store, int64_t file_id, std::string_view section, std::string_view hakedis_no,
                                std::string_view action, std::string_view status) {
  auto loaded = GetFile(store, file_id);
  if (!loaded.ok()) return loaded.error();
  if (!loaded->has_value()) return core::Ok();
  const WorkFile& file = **loaded;
  std::string no = hakedis_no.empty() ? file.CurrentHakedisNo : std::string(hakedis_no);
  std::string sec = section.empty() ? file.LastSection : std::string(section);
  std::string act = action.empty() ? file.LastAction : std::string(action);
  std::string st = status.empty() ? file.Status : std::string(status);
  // Reached only when neither the caller nor the file has a status.
  if (st.empty()) st = "Devam Ediyor";
  auto updated = store.Write([&](Db& db) {
    return Exec(db,
                "UPDATE work_files SET current_hakedis_no = ?, last_section = ?, last_action = ?, status = ?, "
                "updated_at = ? WHERE id = ?",
                no, sec, act, st, store.NowText(), file_id);
  });
  if (!updated.ok()) return updated.error();
  // Without an action there is nothing to log. With one, the progress is already committed, so a
  // failing event is reported to the caller while the new values stay. The section serves as the
  // event's details.
  if (action.empty()) return core::Ok();
  return RecordFileEvent(store, file_id, action, sec);
}

// Sets the flag and status that make writeTarget refuse later changes. The stamps fill locked_at
// and updated_at in that order; locking a locked file again renews locked_at.
core::Result<WorkFile> LockFile(Store& store, int64_t file_id) {
  return changeFile(store, file_id, "Kilitlenecek dosya bulunamadı.", "Dosya kilitlendi",
                    "Onaylanan dosya düzenlemeye kapatıldı.",
                    "UPDATE work_files SET status = 'Kilitli', is_locked = 1, locked_at = ?, updated_at = ? "
                    "WHERE id = ?");
}

// Clearing is_locked lets writeTarget accept the file again. The revision number rises on each
// call, whether or not the file was locked: NULL becomes 1 and 2 becomes 3. locked_at is left as
// it was.
core::Result<WorkFile> OpenRevision(Store& store, int64_t file_id) {
  return changeFile(store, file_id, "Revize açılacak dosya bulunamadı.", "Revize açıldı",
                    "Kilitli dosya bilinçli olarak düzenlemeye açıldı.",
                    "UPDATE work_files SET status = 'Revize Açıldı', is_locked = 0, "
                    "revision_no = COALESCE(revision_no, 0) + 1, reopened_at = ?, updated_at = ? WHERE id = ?");
}

}  // namespace zorvet::store
