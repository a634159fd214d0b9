/*
 * Orders one contract's statement records by number and runs four checks over them, turning each
 * breach into a finding with Turkish text. CheckHakedisChain settles the contract, lists its
 * records, sorts them and hands them to chainFindings. The two duplicate checks group records by a
 * key, while the cumulative and order checks compare each record with the one before it and so
 * depend on sorted input. HakedisPeriodExists searches the listing directly, without sorting it or
 * falling back to the active contract.
 */
#include "store/hakedis_chain.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "core/model.hpp"
#include "core/text.hpp"
#include "core/value.hpp"
#include "store/contracts.hpp"
#include "store/money.hpp"
#include "store/periods.hpp"

namespace zorvet::store {
namespace {

// Places numbers without a usable integer behind ordinary ones: "1", "2" and "Ek" get 1, 2 and
// 1073741824.
constexpr int64_t kNoDigitsOrder = int64_t{1} << 30;

constexpr const char* kDuplicatePeriodTitle = "Aynı dönem birden çok kez kaydedilmiş";
// The detail texts go through fmt::runtime, so a placeholder without an argument throws when the
// finding is formatted instead of failing the build. Keep their count and order in step with the
// calls below.
constexpr const char* kDuplicatePeriodDetail =
    "{} dönemi {} kez kayıtlı (hakediş no: {}). Kümülatif sütun bu dönemi tekrar tekrar topluyor.";
constexpr const char* kDuplicatePeriodAdvice =
    "Doğru olan kayıt dışındakileri silin, ardından sonraki hakedişleri yeniden hesaplayın.";
constexpr const char* kDuplicateNumberTitle = "Aynı hakediş numarası birden çok kayıtta";
constexpr const char* kDuplicateNumberDetail =
    "{} no.lu hakediş {} kez kayıtlı. Resmî icmalde her numara tek bir hakedişe aittir.";
constexpr const char* kDuplicateNumberAdvice = "Fazla kayıtları silin veya numaraları düzeltin.";
constexpr const char* kCumulativeTitle = "Kümülatif toplam zincirle uyuşmuyor";
constexpr const char* kCumulativeDetail =
    "{} no.lu hakedişte kayıtlı kümülatif {} TL; bir önceki kümülatif ({}) ile bu hakediş ({}) toplamı {} TL "
    "olmalıydı.";
constexpr const char* kCumulativeAdvice =
    "Aradaki fazla veya eksik kayıtları düzelttikten sonra hakedişi yeniden hesaplayın.";
constexpr const char* kOrderTitle = "Dönem sırası numara sırasıyla uyuşmuyor";
constexpr const char* kOrderDetail =
    "{} no.lu hakediş {} tarihinde başlıyor; bir önceki ({} no.lu) hakediş {} "
    "tarihinde bitmişti.";
constexpr const char* kOrderAdvice = "Hakediş numaralarını dönem sırasına göre düzeltin.";

constexpr const char* kCheckRefusal = "Hakediş zincirini denetlemek için önce bir iş / sözleşme seçin.";

// Gives a value only when the whole text is one integer that fits 64 bits; "12/3", empty text and
// an overflow give nullopt.
std::optional<int64_t> parseInteger(std::string_view text) {
  // std::from_chars takes a minus but no plus, so a plus is stripped here; without the inner test
  // "+-5" would pass as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string trimmed(std::string_view text) { return core::TrimSpace(text); }

std::string joinNumbers(const std::vector<const HakedisRecordRow*>& group) {
  std::string out;
  for (const auto* r : group) {
    if (!out.empty()) out += ", ";
    out += r->HakedisNo;
  }
  return out;
}

std::vector<int64_t> idsOf(const std::vector<const HakedisRecordRow*>& group) {
  std::vector<int64_t> ids;
  for (const auto* r : group) ids.push_back(r->ID);
  return ids;
}

// Groups records by a key, the groups in the order of their first record;
// an empty key leaves the record out.
template <class KeyFn>
std::vector<std::pair<std::string, std::vector<const HakedisRecordRow*>>> groupBy(
    const std::vector<HakedisRecordRow>& chain, KeyFn key_of) {
  std::vector<std::pair<std::string, std::vector<const HakedisRecordRow*>>> groups;
  // Holds each key's position in `groups`, because the map itself is sorted by key and would lose
  // the order of first appearance.
  std::map<std::string, size_t> index;
  for (const auto& r : chain) {
    std::string key = key_of(r);
    if (key.empty()) continue;
    auto [it, inserted] = index.emplace(key, groups.size());
    if (inserted) groups.push_back({key, {}});
    // The groups point into `chain`, so they are valid only while that vector lives and is neither
    // resized nor reordered.
    groups[it->second].second.push_back(&r);
  }
  return groups;
}

void findDuplicatePeriods(const std::vector<HakedisRecordRow>& chain, std::vector<ChainFinding>& out) {
  auto groups = groupBy(chain, [](const HakedisRecordRow& r) {
    // Dates are compared as trimmed text, so "1.3.2024" and "01.03.2024" are different periods. A
    // record is left out only when both dates are blank; one date alone still forms a key.
    std::string key = trimmed(r.PeriodStart) + "|" + trimmed(r.PeriodEnd);
    return key == "|" ? std::string() : key;
  });
  for (const auto& [key, group] : groups) {
    if (group.size() < 2) continue;
    std::string label = trimmedPeriod(group.front()->PeriodStart, group.front()->PeriodEnd);
    std::string numbers = joinNumbers(group);
    out.push_back({"hata", numbers, kDuplicatePeriodTitle,
                   fmt::format(fmt::runtime(kDuplicatePeriodDetail), label, group.size(), numbers), idsOf(group),
                   kDuplicatePeriodAdvice, label});
  }
}

void findDuplicateNumbers(const std::vector<HakedisRecordRow>& chain, std::vector<ChainFinding>& out) {
  // The text is the key, not the order value: "3" and "3A" sort alike but are no duplicates.
  auto groups = groupBy(chain, [](const HakedisRecordRow& r) { return trimmed(r.HakedisNo); });
  for (const auto& [number, group] : groups) {
    if (group.size() < 2) continue;
    out.push_back({"hata", number, kDuplicateNumberTitle,
                   fmt::format(fmt::runtime(kDuplicateNumberDetail), number, group.size()), idsOf(group),
                   kDuplicateNumberAdvice, ""});
  }
}

// With nets 100, 50, 30 and stored cumulatives 100, 160, 190, the second record expects 150 and is
// reported; the third expects 160 + 30 = 190 and passes.
void findCumulativeBreaks(const std::vector<HakedisRecordRow>& chain, std::vector<ChainFinding>& out) {
  core::Decimal previous;
  for (const auto& r : chain) {
    core::Decimal net = moneyValue(r.NetTotal);
    // A record without a stored cumulative is not judged, but its net still counts towards what
    // the next one must reach.
    if (trimmed(r.CumulativeNetTotal).empty()) {
      previous += net;
      continue;
    }
    core::Decimal stored = moneyValue(r.CumulativeNetTotal);
    // Both sides are rounded to two decimals before they are compared, so 150.004 stored against
    // 150 raises no finding.
    core::Decimal expected = core::QuantizeHalfUp(previous + net, 2);
    if (core::QuantizeHalfUp(stored, 2) != expected) {
      out.push_back({"uyarı",
                     r.HakedisNo,
                     kCumulativeTitle,
                     fmt::format(fmt::runtime(kCumulativeDetail), r.HakedisNo, core::MoneyTR(stored, 2),
                                 core::MoneyTR(previous, 2), core::MoneyTR(net, 2), core::MoneyTR(expected, 2)),
                     {r.ID},
                     kCumulativeAdvice,
                     periodText(r.PeriodStart, r.PeriodEnd)});
    }
    // The next statement is measured against what is stored before it, so
    // one wrong cumulative gives one finding.
    previous = stored;
  }
}

void findPeriodOrderIssues(const std::vector<HakedisRecordRow>& chain, std::vector<ChainFinding>& out) {
  for (size_t i = 1; i < chain.size(); ++i) {
    const auto& prev = chain[i - 1];
    const auto& cur = chain[i];
    auto prev_end = core::ParseTRDate(trimmed(prev.PeriodEnd));
    auto cur_start = core::ParseTRDate(trimmed(cur.PeriodStart));
    // A date that does not parse skips the pair. The comparison is strict: after an end on
    // 31.03.2024 a start on that same day passes, while 30.03.2024 is reported.
    if (!prev_end.ok() || !cur_start.ok() || !(*cur_start < *prev_end)) continue;
    out.push_back(
        {"uyarı",
         cur.HakedisNo,
         kOrderTitle,
         fmt::format(fmt::runtime(kOrderDetail), cur.HakedisNo, cur.PeriodStart, prev.HakedisNo, prev.PeriodEnd),
         {cur.ID},
         kOrderAdvice,
         periodText(cur.PeriodStart, cur.PeriodEnd)});
  }
}

}  // namespace

// A sign counts only when the whole text is an integer: "-2" gives -2. In mixed text all digits
// are joined, so "2024/3" gives 20243, and digits too long for 64 bits get the fallback value.
int64_t hakedisNoOrder(std::string_view number) {
  std::string text = trimmed(number);
  if (auto whole = parseInteger(text)) return *whole;
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (auto value = parseInteger(digits)) return *value;
  return kNoDigitsOrder;
}

core::Result<int64_t> resolveChainContract(Store& store, int64_t contract_id, const char* refusal) {
  if (contract_id <= 0) contract_id = GetActiveContractID(store);
  if (contract_id <= 0) return core::NewUserInputError(refusal);
  return contract_id;
}

void sortChain(std::vector<HakedisRecordRow>& records) {
  // Equal order values, such as those of "3" and "3A", keep the order of the listing, so the
  // neighbour checks give the same findings for the same listing.
  std::stable_sort(records.begin(), records.end(), [](const HakedisRecordRow& a, const HakedisRecordRow& b) {
    return hakedisNoOrder(a.HakedisNo) < hakedisNoOrder(b.HakedisNo);
  });
}

// The findings come out in the order of these calls, not by record. Each check judges on its own,
// so one record can appear in several findings.
std::vector<ChainFinding> chainFindings(const std::vector<HakedisRecordRow>& chain) {
  std::vector<ChainFinding> findings;
  findDuplicatePeriods(chain, findings);
  findDuplicateNumbers(chain, findings);
  findCumulativeBreaks(chain, findings);
  findPeriodOrderIssues(chain, findings);
  return findings;
}

std::string ChainReport::Summary() const {
  if (Findings.empty()) return fmt::format("Hakediş zinciri tutarlı ({} kayıt).", RecordCount);
  int errors = 0;
  for (const auto& f : Findings) errors += f.Severity == "hata" ? 1 : 0;
  // Every severity other than "hata" is counted as a warning here.
  return fmt::format("Hakediş zincirinde {} hata, {} uyarı bulundu ({} kayıt).", errors,
                     static_cast<int>(Findings.size()) - errors, RecordCount);
}

bool ChainReport::HasErrors() const {
  return std::any_of(Findings.begin(), Findings.end(), [](const ChainFinding& f) { return f.Severity == "hata"; });
}

core::Result<ChainReport> CheckHakedisChain(Store& store, int64_t contract_id) {
  auto resolved = resolveChainContract(store, contract_id, kCheckRefusal);
  if (!resolved.ok()) return resolved.error();
  auto records = ListHakedisRecords(store, *resolved, "", true);
  if (!records.ok()) return records.error();
  // Has to come before chainFindings, which does not sort: in another order the neighbour checks
  // could report breaks the chain does not have.
  sortChain(*records);
  ChainReport report;
  report.ContractID = *resolved;
  report.RecordCount = static_cast<int>(records->size());
  report.Findings = chainFindings(*records);
  return report;
}

PeriodMatch HakedisPeriodExists(Store& store, int64_t contract_id, std::string_view start, std::string_view end,
                                std::string_view hakedis_no) {
  std::string s = trimmed(start), e = trimmed(end), no = trimmed(hakedis_no);
  // Without both dates nothing is looked up; two blank ones would otherwise match a record that
  // has no dates.
  if (s.empty() || e.empty()) return {};
  auto records = ListHakedisRecords(store, contract_id > 0 ? contract_id : 0, "", true);
  if (!records.ok()) return {};
  for (const auto& r : *records) {
    // The number test keeps a statement from matching its own record; any other record with the
    // same number is passed over too.
    if (trimmed(r.HakedisNo) != no && trimmed(r.PeriodStart) == s && trimmed(r.PeriodEnd) == e) {
      return {true, r.HakedisNo};
    }
  }
  return {};
}

}  // namespace zorvet::store
