#pragma once
// The three official statements of March, April and May 2026 of the Dolmira
// fuel contract, and the steps the import and the integration share: the
// contract with its fuel items, its work file, the default signatures, one
// statement's header values and rows, its stored statement, a free number
// and the path of its workbook.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/paths.hpp"
#include "core/value.hpp"
#include "store/contracts.hpp"
#include "store/hakedis_records.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"

namespace zorvet::seed {

struct OfficialFuelRow {
  std::string FuelName, Unit, Liters, ContractPrice, PriceDiff;
};

// All amounts are decimal texts with "." as the point; dates day.month.year.
struct OfficialStatement {
  std::string Number, Month, MonthASCII, PeriodStart, PeriodEnd, ReportDate, InvoiceNo, InvoiceDate, InvoiceAmount,
      SourceFile, ContractTotal, PriceDiffTotal, NetTotal, VATTotal, GrossTotal, CumulativeContractTotal,
      CumulativePriceDiffTotal, CumulativeNetTotal;
  std::vector<OfficialFuelRow> Rows;
};

// The fixed set, in period order.
const std::vector<OfficialStatement>& OfficialStatements();

inline constexpr std::string_view kContractorLegalName =
    "DOLMİRA AKARYAKIT NAKLİYAT TURİZM İNŞAAT TAAHHÜT SANAYİ VE TİCARET LİMİTED ŞİRKETİ";
inline constexpr std::string_view kWorkName = "2026 Yılı Akaryakıt (Motorin ve Kurşunsuz Benzin) Alımı İşi";
inline constexpr std::string_view kIdareName = "Orvakent Belediye Başkanlığı";
inline constexpr std::string_view kDepartmentName = "Destek Hizmetleri Müdürlüğü";
inline constexpr std::string_view kImportSource = "DOLMİRA 2026 MART-NİSAN-MAYIS MANUEL HAKEDİŞ XLS";
inline constexpr std::string_view kFileNo = "2026/1";
inline constexpr std::string_view kContractNo = "2026/118734";
// The fixed procurement dates and amount of the contract.
inline constexpr std::string_view kTenderDate = "05.02.2026";
inline constexpr std::string_view kTenderDecisionDate = "12.02.2026";
inline constexpr std::string_view kContractDate = "20.02.2026";
inline constexpr std::string_view kDeliveryDate = "27.02.2026";
inline constexpr std::string_view kContractAmount = "12500000.00";
// The signatures written into empty settings and into every header.
inline constexpr std::string_view kPreparedBy = "Selin Karaduman";
inline constexpr std::string_view kPurchaseOfficer = "Okan Yıldıray";
inline constexpr std::string_view kRealizationOfficer = "Mert Kayalıoğlu";
// The folder under "exports" that holds the set's workbooks.
inline constexpr std::string_view kReportFolder = "Dolmira_2026_Hakedişleri";
// The application setting that marks a complete import.
inline constexpr std::string_view kMarkerKey = "v482_dolmira_2026_mart_nisan_mayis";

// Creates or updates the contract and its two fuel items; gives its id.
core::Result<int64_t> ensureContract(store::Store& s);
// The contract's work file, made "2026/1" when that number is free.
core::Result<store::WorkFile> ensureWorkFile(store::Store& s, int64_t contract_id);
// Fills the seven signature and report-place settings that are blank.
void saveDefaultSignatures(store::Store& s);

core::Meta baseMeta(int64_t file_id, const store::Contract& contract, const OfficialStatement& st);
// A copy of the header under the number with the statement's official totals.
core::Meta officialMeta(const core::Meta& header, const std::string& hakedis_no, const OfficialStatement& st);
// One row per fuel row, carrying the official price difference.
std::vector<core::Row> statementRows(const OfficialStatement& st);

// The contract's first stored statement (drafts included) of the period.
std::optional<store::HakedisRecordRow> recordForSource(store::Store& s, int64_t contract_id,
                                                       const OfficialStatement& st);
// The number under which the statement is to be stored.
std::string freeHakedisNo(store::Store& s, int64_t contract_id, const OfficialStatement& st);
// <root>/exports/Dolmira_2026_Hakedişleri/Zorvet_2026_1_Hakedis_NN_<Month>.xlsx
std::filesystem::path reportFilePath(const std::filesystem::path& user_root, const OfficialStatement& st);

}  // namespace zorvet::seed
