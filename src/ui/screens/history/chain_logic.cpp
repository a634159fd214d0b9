/*
 * Turns the chain check's and the repair plan's data into the Turkish texts the user reads, and
 * runs the repair behind its backup. ActionLabels builds on ActionLabel and drops actions with
 * nothing to show, so its list can be shorter than the plan's. ApplyWithBackup stops at the first
 * failed step and reports the outcome both in its return value and through the feedback list.
 */
#include "ui/screens/history/chain_logic.hpp"

#include <cstdio>

#include "core/paths.hpp"
#include "ui/shell/format.hpp"
#include "ui/shell/theme.hpp"

namespace zorvet::ui::chain {

namespace {

// Six spaces, as many characters as "SİL   ", so a deletion's reason starts under its period.
constexpr const char* kIndent = "      ";

std::string Plural(const char* format, int a, int b, int c) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

}  // namespace

std::string StripText(const store::ChainReport& report) {
  return report.Summary() + "  Ayrıntı için Tutarlılık Denetimi.";
}

std::string FindingHeading(int number, const store::ChainFinding& finding) {
  return std::to_string(number) + ") " + UpperTR(finding.Severity) + " — " + finding.Title;
}

std::optional<std::string> ActionLabel(const store::RepairAction& action) {
  if (!action.Changed()) return std::nullopt;
  if (action.Delete) {
    return "SİL   " + action.Period + "  (hakediş no " + action.OldHakedisNo + ", tutar " + Money(action.NetTotal) +
           " TL)\n" + kIndent + action.Reason;
  }
  std::vector<std::string> lines;
  if (action.OldHakedisNo != action.NewHakedisNo) {
    lines.push_back("hakediş no " + action.OldHakedisNo + " → " + action.NewHakedisNo);
  }
  // Compared as formatted text: a difference that Money rounds away would otherwise print the same
  // amount on both sides of the arrow.
  std::string old_cum = Money(action.OldCumulativeNet);
  std::string new_cum = Money(action.NewCumulativeNet);
  if (old_cum != new_cum) lines.push_back("kümülatif " + old_cum + " → " + new_cum + " TL");
  if (lines.empty()) return std::nullopt;
  std::string label = "DÜZELT " + action.Period;
  for (const auto& line : lines) label += "\n" + std::string(kIndent) + line;
  return label;
}

std::vector<std::string> ActionLabels(const store::RepairPlan& plan) {
  std::vector<std::string> out;
  for (const auto& action : plan.Actions) {
    if (auto label = ActionLabel(action)) out.push_back(*label);
  }
  return out;
}

bool ApplyWithBackup(store::Store& store, store::Archive* archive, const store::RepairPlan& plan, Feedbacks& out) {
  const std::string refused = "Yedek alınamadı, onarım yapılmadı: ";
  if (!archive) {
    out.Error(refused + "yedekleme hizmeti kullanılamıyor.");
    return false;
  }
  // Has to come before the repair call; the return on a failed backup is what keeps the plan from
  // being applied.
  store::PathOutcome backup = archive->CreateBackup(kBackupNote);
  if (!backup.ok()) {
    out.Error(refused + backup.status.error().Text());
    return false;
  }
  out.Log("Onarım öncesi yedek alındı: " + core::ShownPath(backup.path));
  // The callback writes straight into `out`, so lines logged before a failure stay there, ahead of
  // the error.
  if (core::Status applied =
          store::ApplyHakedisChainRepair(store, plan, [&out](const std::string& line) { out.Log(line); });
      !applied.ok()) {
    out.Error(applied.error().Text());
    return false;
  }
  out.Log(Plural("Hakediş zinciri onarıldı: %d silindi, %d numara değişti, %d kümülatif yeniden hesaplandı.",
                 plan.Deletions(), plan.Renumbers(), plan.Recalculations()));
  out.Info("Hakediş zinciri onarıldı.\n\n" + plan.Summary());
  return true;
}

}  // namespace zorvet::ui::chain
