#pragma once
// The chain check and repair as plain code: the texts the strip and the two
// dialogs show, and the repair that is applied only after its safety backup.
#include <optional>
#include <string>
#include <vector>

#include "store/archive.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_repair.hpp"
#include "store/store.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui::chain {

inline constexpr const char* kNoFindings = "Dönemler tekrar etmiyor, kümülatif toplamlar zincirle uyumlu.";
inline constexpr const char* kAlreadyConsistent = "Hakediş zinciri zaten tutarlı; onarım gerekmiyor.";
inline constexpr const char* kBackupNote = "Hakediş zinciri onarımı öncesi";
inline constexpr const char* kJobName = "Hakediş zinciri onarımı";
inline constexpr const char* kCheckJobName = "Hakediş zinciri denetimi";
inline constexpr const char* kCheckStatus = "Hakediş zinciri denetleniyor...";
inline constexpr const char* kPlanStatus = "Hakediş zinciri onarımı hazırlanıyor...";
inline constexpr const char* kRepairStatus = "Yedek alınıyor, hakediş zinciri onarılıyor...";

// The strip's text: the summary and where to look further.
std::string StripText(const store::ChainReport& report);
// "1) UYARI — title": the finding's number from 1, its severity in capitals.
std::string FindingHeading(int number, const store::ChainFinding& finding);

// The line of one action in the repair dialog; none for an action that
// changes nothing shown (same number, cumulative equal at two decimals).
std::optional<std::string> ActionLabel(const store::RepairAction& action);
// The labels of the plan's actions, in plan order.
std::vector<std::string> ActionLabels(const store::RepairPlan& plan);

// Takes the safety backup, then applies the plan in one transaction. Without
// the archive service or with a failed backup nothing is applied. Gives true
// when the plan was applied; `out` holds the log lines and messages.
bool ApplyWithBackup(store::Store& store, store::Archive* archive, const store::RepairPlan& plan, Feedbacks& out);

}  // namespace zorvet::ui::chain
