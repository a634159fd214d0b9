#pragma once
// The new-work page without widgets: company, contract and numbered work file
// in one action, then the work made active.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "store/contracts.hpp"
#include "store/workfiles.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

inline constexpr std::string_view kNewCompanyOption = "+ Yeni firma gir";

// The entries of the page, as typed; HakedisType is the selected option.
struct NewWorkInput {
  std::string company_name, company_tax_no, company_phone;
  std::string work_name, contract_no;
  std::string hakedis_type = "Akaryakıt Mal Alımı";
  std::string idare_name, department, contract_date, contract_amount;
  std::string kdv_rate = "20";
  std::string file_year, file_code, file_name;
};

// "2026/03" from the trimmed year and code; "-" when either is blank.
std::string FileNoText(std::string_view year, std::string_view code);
// A suggestion "yyyy/n" as its two parts; any other shape gives the clock's
// year and "1".
std::pair<std::string, std::string> SplitSuggestedFileNo(std::string_view suggestion, const core::Clock& clock);

// The company select's options: "+ Yeni firma gir", then the names.
std::vector<std::string> CompanyOptions(const std::vector<store::Company>& companies);
// The first company of that exact name, for filling the three entries.
std::optional<store::Company> CompanyNamed(const std::vector<store::Company>& companies, std::string_view name);

struct NewWorkStart {
  std::vector<store::Company> companies;
  std::string idare_name, department;
  std::string file_year, file_code;
  Feedbacks messages;
};
// What the page is built from: companies, the default administration texts
// and the next free file number of the year.
NewWorkStart ReadNewWorkStart(store::Store& store, const core::Clock& clock);

struct NewWorkResult {
  bool done = false;  // the work is active; the page goes on to its workflow
  bool amount_refused = false;  // the contract amount did not read: its entry gets the focus
  std::optional<store::WorkFile> file;
  Feedbacks messages;
};
// Each step's failure ends the action and leaves the earlier records saved;
// a second run with the same inputs finds the same company and contract. A
// registered company keeps its address, e-mail, contact and notes; a stored
// contract keeps every field this page does not show.
NewWorkResult CreateNewWork(store::Store& store, const core::Clock& clock, const NewWorkInput& input);

}  // namespace zorvet::ui
