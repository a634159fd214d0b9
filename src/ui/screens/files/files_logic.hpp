#pragma once
// The work-files page without widgets: the table's cells, the detail line,
// the contract choices and the page's create/update, lock and reopen.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/contracts.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

inline constexpr std::string_view kFilesEmptyText = "Henüz çalışma dosyası yok. Yukarıdan yeni dosya oluşturun.";
inline constexpr std::string_view kFilesNoSelection = "Önce bir dosya seçin.";
inline constexpr std::string_view kFilesDetailPrompt = "Listeden bir dosya seçin.";
inline constexpr std::string_view kReopenQuestion = "Kilitli dosya düzenlemeye açılacak. Devam edilsin mi?";

// "Dosya No", "İş Adı", "Yüklenici", "Durum", "Kilit", "Revize", "Son İşlem"; blanks as "-".
std::array<std::string, 7> FileCells(const store::WorkFile& file);
// The one-line description under the table.
std::string FileDetailText(const store::WorkFile& file);
// "<contract no> — <work>", or "<work> — <company>" without a contract number.
std::string ContractChoiceText(const store::Contract& contract);

// The ids of the list for a search, in its order (logged and empty when
// unreadable); the rows are read by id as they are shown.
struct FilesRead {
  std::vector<int64_t> ids;
  Feedbacks messages;
};
FilesRead ReadFileIds(store::Store& store, std::string_view search);
// The files of `ids`, in their order (logged and empty when unreadable).
std::vector<store::WorkFile> ReadFilesById(store::Store& store, const std::vector<int64_t>& ids, Feedbacks& messages);
// Every contract (an unreadable list is empty).
std::vector<store::Contract> ReadContractChoices(store::Store& store);

// What a page action did: Rebuild when the store changed and the page must be shown again.
struct FilesAction {
  bool rebuild = false;
  Feedbacks messages;
};
// "Dosya Oluştur / Güncelle": the first contract whose choice text is `choice`.
FilesAction CreateOrUpdateFromForm(store::Store& store, const std::vector<store::Contract>& contracts,
                                   std::string_view choice, std::string_view typed_no, std::string_view file_name);
// "Dosyayı Kilitle" at once; none selected: the warning.
FilesAction LockSelectedFile(store::Store& store, std::optional<int64_t> file_id);
// "Revize Aç" after the user agreed.
FilesAction ReopenFile(store::Store& store, int64_t file_id);

}  // namespace zorvet::ui
