#pragma once
// What the documents take besides their rows and statement: where the
// workbook writer keeps its temporary files, and the price-difference
// documents' inputs.
#include <filesystem>
#include <string>

#include "core/decimal.hpp"

namespace zorvet::report {

struct WorkbookOptions {
  // The program's own folder in which the XLSX library writes the workbook and
  // its temporary parts; the system's temporary folder when it is empty or
  // cannot be used.
  std::filesystem::path TempDir;
};

// The signature area of the price-difference documents.
struct PriceDiffSignatures {
  std::string PreparedBy;
  std::string PreparedTitle;
  std::string RealizationOfficer;
  std::string RealizationTitle;
  std::string SpendingTitle;
  std::string PurchaseOfficer;
  std::string PurchaseOfficerTitle;
  bool operator==(const PriceDiffSignatures&) const = default;
};

// Empty names with the usual titles.
PriceDiffSignatures DefaultPriceDiffSignatures();

// The inputs that travel with B: A1 for rows without their own, the VAT rate
// (0.20 for 20 %) and the signatures.
struct PriceDiffOptions {
  core::Decimal A1;
  core::Decimal VATRate;
  PriceDiffSignatures Signatures;
};

}  // namespace zorvet::report
