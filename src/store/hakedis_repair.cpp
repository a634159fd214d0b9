#include "store/hakedis_repair.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/keys.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "store/db.hpp"
#include "store/drafts.hpp"
#include "store/hakedis_chain.hpp"
#include "store/json.hpp"
#include "store/money.hpp"
#include "store/periods.hpp"

namespace zorvet::store {
namespace {

constexpr const char* kSurplusReason = "Aynı dönem için birden çok kayıt var; bu kayıt fazlalık.";
constexpr const char* kRepairRefusal = "Hakediş zincirini onarmak için önce bir iş / sözleşme seçin.";

struct PeriodKeys {
  std::string sort;   // dated periods by start date then end text; undated after them by start text
  std::string group;  // records sharing it are one period
};

// An undated record is a period of its own, so records without a readable
// start are never deleted as duplicates of each other.
PeriodKeys periodKeys(const HakedisRecordRow& r) {
  std::string start = core::TrimSpace(r.PeriodStart);
  if (auto date = core::ParseTRDate(start); date.ok()) {
    std::string key =
        fmt::format("{:04}{:02}{:02}|{}", date->year, date->month, date->day, core::TrimSpace(r.PeriodEnd));
    return {key, key};
  }
  std::string key = "99999999|" + start;
  return {key, key + "|#" + std::to_string(r.ID)};
}

std::string periodLabel(const HakedisRecordRow& r) { return trimmedPeriod(r.PeriodStart, r.PeriodEnd); }

// A generated document wins, then the later change, then the higher id.
bool betterRecord(const HakedisRecordRow& candidate, const HakedisRecordRow& best) {
  bool cand_doc = !core::TrimSpace(candidate.FilePath).empty();
  bool best_doc = !core::TrimSpace(best.FilePath).empty();
  if (cand_doc != best_doc) return cand_doc;
  if (candidate.UpdatedAt != best.UpdatedAt) return candidate.UpdatedAt > best.UpdatedAt;
  return candidate.ID > best.ID;
}

RepairAction actionFor(const HakedisRecordRow& r) {
  RepairAction a;
  a.RecordID = r.ID;
  a.Period = periodLabel(r);
  a.OldHakedisNo = r.HakedisNo;
  a.OldCumulativeNet = r.CumulativeNetTotal;
  a.NetTotal = r.NetTotal;
  a.ContractTotal = r.ContractTotal;
  a.PriceDiffTotal = r.PriceDiffTotal;
  return a;
}

// Every kept record first takes a number no other record can hold, so the
// final numbers may be exchanged between records of the same contract.
core::Status freeNumbers(Db& db, const RepairPlan& plan) {
  for (const auto& a : plan.Actions) {
    if (a.Delete) continue;
    auto moved = Exec(db, "UPDATE hakedis_records SET hakedis_no = ? WHERE id = ?",
                      "onarim-" + std::to_string(a.RecordID), a.RecordID);
    if (!moved.ok()) return moved.error();
  }
  return core::Ok();
}

core::Status writeKept(Db& db, const RepairPlan& plan, const std::string& stamp) {
  core::Decimal contract_sum, price_diff_sum;
  for (const auto& a : plan.Actions) {
    if (a.Delete) continue;
    contract_sum += moneyValue(a.ContractTotal);
    price_diff_sum += moneyValue(a.PriceDiffTotal);
    auto written = Exec(db,
                        "UPDATE hakedis_records SET hakedis_no = ?, cumulative_net_total = ?, "
                        "cumulative_contract_total = ?, cumulative_price_diff_total = ?, updated_at = ? WHERE id = ?",
                        a.NewHakedisNo, a.NewCumulativeNet, plainMoney(contract_sum), plainMoney(price_diff_sum), stamp,
                        a.RecordID);
    if (!written.ok()) return written.error();
  }
  return core::Ok();
}

struct DraftMove {
  int64_t id;
  std::string contract_no, number, payload, old_key, updated_at;
};

// True when draft a is to be kept over b: the later change, then the later draft.
bool newerDraft(const std::string& a_updated, int64_t a_id, const std::string& b_updated, int64_t b_id) {
  if (a_updated != b_updated) return a_updated > b_updated;
  return a_id > b_id;
}

std::string lostDraftLine(const std::string& key, const std::string& lost_key, const std::string& lost_updated) {
  return "Zincir onarımında iki hakediş taslağı aynı anahtara (" + key + ") düştü; eski olan silindi: " + lost_key +
         " (son kayıt " + lost_updated + ").";
}

using MovesByKey = std::map<std::string, std::vector<DraftMove>>;

// Puts the moved drafts under their new keys. A key can already be taken, by
// a draft stored under an older key form, or be the target of two drafts of
// one statement: the newest of them stays and each other one goes, with a
// line for the log.
core::Status placeMoved(Db& db, const MovesByKey& moves, std::vector<std::string>& lines) {
  for (const auto& [key, group] : moves) {
    // The newest of the moved drafts and of a draft still holding the key.
    const DraftMove* best = &group.front();
    for (const auto& m : group) {
      if (newerDraft(m.updated_at, m.id, best->updated_at, best->id)) best = &m;
    }
    auto holder = QueryRow(db, "SELECT id, updated_at FROM hakedis_drafts WHERE draft_key = ?", key);
    if (!holder.ok()) return holder.error();
    const bool holder_wins = *holder && newerDraft((*holder)->Text(1), (*holder)->Int(0), best->updated_at, best->id);
    for (const auto& m : group) {
      if (!holder_wins && &m == best) continue;
      if (auto gone = Exec(db, "DELETE FROM hakedis_drafts WHERE id = ?", m.id); !gone.ok()) return gone.error();
      lines.push_back(lostDraftLine(key, m.old_key, m.updated_at));
    }
    if (holder_wins) continue;
    if (*holder) {
      if (auto gone = Exec(db, "DELETE FROM hakedis_drafts WHERE id = ?", (*holder)->Int(0)); !gone.ok()) {
        return gone.error();
      }
      lines.push_back(lostDraftLine(key, key, (*holder)->Text(1)));
    }
    auto moved = Exec(db, "UPDATE hakedis_drafts SET draft_key = ?, hakedis_no = ?, payload = ? WHERE id = ?", key,
                      best->number, best->payload, best->id);
    if (!moved.ok()) return moved.error();
  }
  return core::Ok();
}

// The drafts follow their statements: a deleted statement's drafts go, a
// renumbered statement's drafts take its new number (key and payload), and a
// draft left under a number that now belongs to another statement goes, so a
// stale draft can never fill the statement now carrying that number.
core::Status moveDrafts(Db& db, const RepairPlan& plan, std::vector<std::string>& lines) {
  std::set<std::string> kept_old, deleted_old, taken_new;
  std::map<std::string, std::string> renumbered;  // old number -> new number
  for (const auto& a : plan.Actions) {
    if (a.Delete) {
      deleted_old.insert(a.OldHakedisNo);
      continue;
    }
    kept_old.insert(a.OldHakedisNo);
    taken_new.insert(a.NewHakedisNo);
    if (a.OldHakedisNo != a.NewHakedisNo) renumbered.emplace(a.OldHakedisNo, a.NewHakedisNo);
  }
  auto drafts = QueryRows(db,
                          "SELECT id, contract_no, hakedis_no, payload, draft_key, updated_at FROM hakedis_drafts "
                          "WHERE contract_id = ? ORDER BY id",
                          plan.ContractID);
  if (!drafts.ok()) return drafts.error();
  MovesByKey moves;  // by new key
  for (const SqlRow& r : *drafts) {
    std::string number = core::TrimSpace(r.Text(2));
    auto to = renumbered.find(number);
    bool orphaned = !kept_old.count(number) && (deleted_old.count(number) || taken_new.count(number));
    if (to == renumbered.end() && !orphaned) continue;
    if (to == renumbered.end()) {
      if (auto gone = Exec(db, "DELETE FROM hakedis_drafts WHERE id = ?", r.Int(0)); !gone.ok()) return gone.error();
      continue;
    }
    core::ValueMap payload = ReadJsonObject(r.Text(3));
    payload[core::keys::header::kHakedisNo] = core::Value(to->second);
    auto json = WriteJson(payload);
    if (!json.ok()) return json.error();
    moves[DraftKeyV2(plan.ContractID, r.Text(1), to->second)].push_back(
        {r.Int(0), r.Text(1), to->second, *json, r.Text(4), r.Text(5)});
    // Out of the way first: the new key may still be held by a draft moved later.
    if (auto aside = Exec(db, "UPDATE hakedis_drafts SET draft_key = ? WHERE id = ?",
                          "onarim-taslak-" + std::to_string(r.Int(0)), r.Int(0));
        !aside.ok()) {
      return aside.error();
    }
  }
  return placeMoved(db, moves, lines);
}

struct Kept {
  const HakedisRecordRow* record;
  std::string sort_key;
};

}  // namespace

bool RepairAction::Changed() const {
  return Delete || OldHakedisNo != NewHakedisNo ||
         normalizedMoney(OldCumulativeNet) != normalizedMoney(NewCumulativeNet);
}

int RepairPlan::Deletions() const {
  return static_cast<int>(
      std::count_if(Actions.begin(), Actions.end(), [](const RepairAction& a) { return a.Delete; }));
}

int RepairPlan::Renumbers() const {
  return static_cast<int>(std::count_if(Actions.begin(), Actions.end(), [](const RepairAction& a) {
    return !a.Delete && a.OldHakedisNo != a.NewHakedisNo;
  }));
}

int RepairPlan::Recalculations() const {
  return static_cast<int>(std::count_if(Actions.begin(), Actions.end(), [](const RepairAction& a) {
    return !a.Delete && normalizedMoney(a.OldCumulativeNet) != normalizedMoney(a.NewCumulativeNet);
  }));
}

bool RepairPlan::Empty() const {
  return std::none_of(Actions.begin(), Actions.end(), [](const RepairAction& a) { return a.Changed(); });
}

std::string RepairPlan::Summary() const {
  if (Empty()) return "Hakediş zinciri zaten tutarlı; değişiklik gerekmiyor.";
  return fmt::format("{} kayıt silinecek, {} kaydın numarası değişecek, {} kaydın kümülatifi yeniden hesaplanacak.",
                     Deletions(), Renumbers(), Recalculations());
}

RepairPlan planChainRepair(int64_t contract_id, const std::vector<HakedisRecordRow>& records) {
  RepairPlan plan;
  plan.ContractID = contract_id;

  struct Group {
    std::vector<const HakedisRecordRow*> members;
    size_t best = 0;
    std::string sort_key;
  };
  std::vector<Group> groups;
  std::map<std::string, size_t> index;
  for (const auto& r : records) {
    PeriodKeys keys = periodKeys(r);
    auto [it, inserted] = index.emplace(keys.group, groups.size());
    if (inserted) groups.push_back({{}, 0, keys.sort});
    Group& g = groups[it->second];
    g.members.push_back(&r);
    if (g.members.size() > 1 && betterRecord(r, *g.members[g.best])) g.best = g.members.size() - 1;
  }

  std::vector<Kept> kept;
  for (const auto& g : groups) {
    for (size_t i = 0; i < g.members.size(); ++i) {
      if (i == g.best) continue;
      RepairAction a = actionFor(*g.members[i]);
      a.Delete = true;
      a.Reason = kSurplusReason;
      plan.Actions.push_back(std::move(a));
    }
    kept.push_back({g.members[g.best], g.sort_key});
  }

  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.sort_key < b.sort_key; });
  core::Decimal running;
  int number = 0;
  for (const auto& k : kept) {
    running += moneyValue(k.record->NetTotal);
    RepairAction a = actionFor(*k.record);
    a.NewHakedisNo = std::to_string(++number);
    a.NewCumulativeNet = plainMoney(running);
    plan.Actions.push_back(std::move(a));
  }
  return plan;
}

core::Result<RepairPlan> PlanHakedisChainRepair(Store& store, int64_t contract_id) {
  auto resolved = resolveChainContract(store, contract_id, kRepairRefusal);
  if (!resolved.ok()) return resolved.error();
  auto records = ListHakedisRecords(store, *resolved, "", true);
  if (!records.ok()) return records.error();
  return planChainRepair(*resolved, *records);
}

core::Status ApplyHakedisChainRepair(Store& store, const RepairPlan& plan, const RepairLog& log) {
  if (plan.Empty()) return core::Ok();
  std::vector<std::string> lines;
  core::Status written = store.Write([&](Db& db) -> core::Status {
    for (const auto& a : plan.Actions) {
      if (!a.Delete) continue;
      auto deleted = Exec(db, "DELETE FROM hakedis_records WHERE id = ?", a.RecordID);
      if (!deleted.ok()) return deleted.error();
    }
    if (auto freed = freeNumbers(db, plan); !freed.ok()) return freed;
    if (auto kept = writeKept(db, plan, store.NowText()); !kept.ok()) return kept;
    return moveDrafts(db, plan, lines);
  });
  // Told only once the repair holds: a rolled-back one removed nothing.
  if (written.ok() && log) {
    for (const auto& line : lines) log(line);
  }
  return written;
}

}  // namespace zorvet::store
