/*
 * Turns stored work files and contracts into display texts and runs a page's writes against the
 * store. The functions own no widgets: what the user should be told travels back as messages, and
 * the caller replays them. The three writes share one shape: a store error becomes a message with
 * rebuild left false, and rebuild turns true only after the store accepted the change. A chosen
 * contract is found again by its text, so the choices offered must come from ContractChoiceText
 * too.
 */
#include "ui/screens/files/files_logic.hpp"

#include "core/text.hpp"
#include "ui/screens/files/file_lookup_logic.hpp"
#include "ui/shell/format.hpp"

namespace zorvet::ui {

namespace {

constexpr std::string_view kDash = " — ";

}  // namespace

// The order is a contract with the table: its headers follow it, and the colouring of status and
// lock goes by positions 3 and 4.
std::array<std::string, 7> FileCells(const store::WorkFile& f) {
  return {OrDash(f.FileNo),
          OrDash(f.WorkName),
          OrDash(f.CompanyName),
          OrDash(f.Status),
          f.IsLocked ? "Evet" : "Hayır",
          std::to_string(f.RevisionNo),
          OrDash(f.LastAction)};
}

std::string FileDetailText(const store::WorkFile& f) {
  const std::string sep = "   |   ";
  return "Dosya No: " + f.FileNo + sep + "İş: " + f.WorkName + sep + "Yüklenici: " + f.CompanyName + sep +
         "Durum: " + f.Status + sep + "Bulunulan Bölüm: " + OrDash(f.LastSection) + sep +
         "Hakediş No: " + OrDash(f.CurrentHakedisNo) + sep + "Son Güncelleme: " + StampTR(f.UpdatedAt);
}

std::string ContractChoiceText(const store::Contract& c) {
  // A number of nothing but spaces counts as missing: " " with work "Yol" and company "ABC" gives
  // "Yol — ABC", while "S-1" gives "S-1 — Yol".
  if (core::TrimSpace(c.ContractNo).empty()) return c.WorkName + std::string(kDash) + c.CompanyName;
  return c.ContractNo + std::string(kDash) + c.WorkName;
}

FilesRead ReadFileIds(store::Store& store, std::string_view search) {
  FilesRead out;
  auto ids = store::ListFileIds(store, search, "");
  if (ids.ok()) {
    out.ids = std::move(ids.value());
  } else {
    // The message is the sole sign of a failed read, since a search without hits leaves the ids
    // empty as well.
    out.messages.Log("Dosyalar okunamadı: " + ids.error().Text());
  }
  return out;
}

std::vector<store::WorkFile> ReadFilesById(store::Store& store, const std::vector<int64_t>& ids, Feedbacks& messages) {
  auto files = store::GetFiles(store, ids);
  if (files.ok()) return std::move(files.value());
  messages.Log("Dosyalar okunamadı: " + files.error().Text());
  return {};
}

std::vector<store::Contract> ReadContractChoices(store::Store& store) {
  auto contracts = store::ListContractChoices(store);
  return contracts.ok() ? std::move(contracts.value()) : std::vector<store::Contract>();
}

FilesAction CreateOrUpdateFromForm(store::Store& store, const std::vector<store::Contract>& contracts,
                                   std::string_view choice, std::string_view typed_no, std::string_view file_name) {
  FilesAction out;
  const store::Contract* chosen = nullptr;
  if (!choice.empty()) {
    for (const auto& c : contracts) {
      if (ContractChoiceText(c) == choice) {
        chosen = &c;
        break;
      }
    }
  }
  // An empty choice and a text that matches no contract end here alike, before anything is
  // written.
  if (!chosen) {
    out.messages.Warning("Önce bir iş / sözleşme seçin.");
    return out;
  }
  auto written =
      store::CreateOrUpdateFile(store, chosen->ID, typed_no, core::TrimSpace(file_name), "Devam Ediyor", false);
  if (!written.ok()) {
    out.messages.Error(written.error().Text());
    return out;
  }
  out.messages.Log("Dosya " + written->File.FileNo + " " +
                   (written->Outcome == "created" ? "oluşturuldu" : "güncellendi") + ".");
  out.rebuild = true;
  return out;
}

FilesAction LockSelectedFile(store::Store& store, std::optional<int64_t> file_id) {
  FilesAction out;
  if (!file_id) {
    out.messages.Warning(std::string(kFilesNoSelection));
    return out;
  }
  auto locked = store::LockFile(store, *file_id);
  if (!locked.ok()) {
    out.messages.Error(locked.error().Text());
    return out;
  }
  // Success adds no message; the rebuilt page shows the new state.
  out.rebuild = true;
  return out;
}

FilesAction ReopenFile(store::Store& store, int64_t file_id) {
  FilesAction out;
  auto reopened = store::OpenRevision(store, file_id);
  if (!reopened.ok()) {
    out.messages.Error(reopened.error().Text());
    return out;
  }
  out.rebuild = true;
  return out;
}

}  // namespace zorvet::ui
