#pragma once
// The statements tab as plain code: the company choices, the table rows, the
// detail text of a selected statement and opening its stored document.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/company_documents.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

class Platform;

namespace records {

inline constexpr const char* kAllCompanies = "Tüm Firmalar";
inline constexpr const char* kPickStatement = "Listeden bir hakediş seçin.";
inline constexpr const char* kSelectFirst = "Önce listeden bir hakediş seçin.";
inline constexpr const char* kDetailUnreadable = "Kayıt ayrıntısı okunamadı.";
inline constexpr const char* kEmptyText = "Bu firmaya ait hakediş kaydı yok.";
inline constexpr const char* kReading = "Hakediş kayıtları okunuyor...";

struct CompanyChoice {
  std::string name;  // trimmed, as the select shows it
  int64_t id = 0;
};

// "Tüm Firmalar" (0), then every company with a non-blank trimmed name in the
// order read. An unreadable list is logged and leaves only the first choice.
std::vector<CompanyChoice> CompanyChoices(store::Store& store, Feedbacks& out);
// The id of a shown name; 0 for a name not among the choices.
int64_t CompanyIdOf(const std::vector<CompanyChoice>& choices, const std::string& name);

// Column headers and widths of the statements table.
std::vector<std::string> TableHeaders();
std::vector<float> TableWidths();

// "Var" (the file was found), "Eksik" (recorded, file gone) or "Yok".
std::string DocumentState(const store::CompanyDocument& doc);
// The table cells of one statement.
std::vector<std::string> TableRow(const store::CompanyDocument& doc);
// "%d hakediş listeleniyor."
std::string CountText(std::size_t count);

// The five detail lines of a statement read again from the store; the
// unreadable text when it could not be read or is gone.
std::string DetailText(const store::CompanyDocument& listed,
                       const core::Result<std::optional<store::HakedisRecordRow>>& record);

// Opens the listed statement's document (its existence as found when listed)
// through the system, or says why not. A refused path is a warning.
Feedbacks OpenDocument(Platform& platform, const store::CompanyDocument& doc);

}  // namespace records
}  // namespace zorvet::ui
