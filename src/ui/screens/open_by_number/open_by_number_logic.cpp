/*
 * Turns a typed file number into an opened file in four steps: trim, normalise, look up, activate.
 * A step that fails ends the call with a single message and leaves the outcome's file empty, so a
 * caller can tell success by the file alone. Activation comes last, so a number that can't be read
 * or found leaves the active work as it was.
 */
#include "ui/screens/open_by_number/open_by_number_logic.hpp"

#include "core/text.hpp"
#include "store/contracts.hpp"

namespace zorvet::ui {

OpenByNoOutcome OpenFileByNo(store::Store& store, std::string_view typed, int current_year) {
  OpenByNoOutcome out;
  const std::string text = core::TrimSpace(typed);
  if (text.empty()) {
    out.messages.Warning("Dosya numarası girin. Örnek: 2026/12");
    return out;
  }
  auto number = store::NormalizeFileNo(text, current_year, store.clock());
  if (!number.ok()) {
    out.messages.Error(number.error().Text());
    return out;
  }
  auto file = store::GetFileByNo(store, number->Text);
  if (!file.ok()) {
    out.messages.Error(file.error().Text());
    return out;
  }
  // A failed read was an error above; a read that worked but found no record is only a warning.
  if (!file->has_value()) {
    out.messages.Warning(number->Text +
                         " numaralı dosya bulunamadı.\n\nDosya listesinden arayabilir veya bu numarayla yeni iş "
                         "oluşturabilirsiniz.");
    return out;
  }
  auto active = store::ActivateWork(store, (*file)->ContractID, (*file)->ID);
  if (!active.ok() || !active->has_value()) {
    out.messages.Error(active.ok() ? "Aktif yapılacak dosya bulunamadı." : active.error().Text());
    return out;
  }
  const store::WorkFile& opened = **active;
  out.messages.Log("Dosya çağrıldı: " + opened.FileNo + " — " + opened.WorkName);
  out.messages.Status(opened.FileNo + " dosyası açıldı: " + opened.WorkName);
  out.opened = opened;
  return out;
}

std::string RecentFileNoText(store::Store& store) {
  auto files = store::ListFiles(store, "", "");
  if (!files.ok() || files->empty()) return "-";
  std::string text;
  // Takes the first entries in the order the listing gives them; nothing is sorted here.
  for (size_t i = 0; i < files->size() && i < 6; ++i) {
    if (i > 0) text += ", ";
    text += (*files)[i].FileNo;
  }
  return text;
}

}  // namespace zorvet::ui
