/*
 * Prepares the statement records tab: the company filter's choices, the table's rows, the detail
 * text of one record and the opening of its document. A name picked in the filter is turned back
 * into an id by CompanyIdOf, using the list CompanyChoices made. Rows come from the listed
 * documents, while the detail text joins a listed document with its separately read record.
 */
#include "ui/screens/history/records_logic.hpp"

#include "core/paths.hpp"
#include "core/text.hpp"
#include "store/contracts.hpp"
#include "ui/shell/format.hpp"
#include "ui/shell/util.hpp"

namespace zorvet::ui::records {

namespace {

std::string OrDash(const std::string& text) {
  std::string trimmed = core::TrimSpace(text);
  // Only the test uses the trimmed text; a text that is not blank is returned with its outer
  // spaces.
  return trimmed.empty() ? "-" : text;
}

std::string Amount(const std::string& value) { return Money(value) + " TL"; }

constexpr const char* kSep = "   |   ";

}  // namespace

std::vector<CompanyChoice> CompanyChoices(store::Store& store, Feedbacks& out) {
  // The entry for all companies is placed before the read, so the filter still has one choice when
  // the read fails.
  std::vector<CompanyChoice> choices{{kAllCompanies, 0}};
  auto companies = store::ListCompanies(store);
  if (!companies.ok()) {
    out.Log("Firmalar okunamadı: " + companies.error().Text());
    return choices;
  }
  for (const auto& c : *companies) {
    std::string name = core::TrimSpace(c.Name);
    if (!name.empty()) choices.push_back({name, c.ID});
  }
  return choices;
}

int64_t CompanyIdOf(const std::vector<CompanyChoice>& choices, const std::string& name) {
  for (const auto& c : choices) {
    // The first match wins, so of two companies with the same name the earlier one is found. An
    // unknown name gives 0, the same id as the entry for all companies.
    if (c.name == name) return c.id;
  }
  return 0;
}

std::vector<std::string> TableHeaders() {
  // These eight titles, the widths below and the cells of TableRow match by position; change them
  // together.
  return {"No", "Firma", "İş", "Dönem", "Durum", "Bu Hakediş (KDV Hariç)", "Ödenecek", "Evrak"};
}

std::vector<float> TableWidths() { return {60, 240, 260, 190, 140, 180, 160, 90}; }

std::string DocumentState(const store::CompanyDocument& doc) {
  if (doc.FileExists) return "Var";
  // "Yok" means no path was recorded, "Eksik" that a path is recorded but its file is not there.
  return core::TrimSpace(doc.FilePath).empty() ? "Yok" : "Eksik";
}

std::vector<std::string> TableRow(const store::CompanyDocument& doc) {
  return {doc.HakedisNo,      OrDash(doc.CompanyName), OrDash(doc.WorkName),    doc.PeriodLabel(),
          OrDash(doc.Status), Money(doc.NetTotal),     Money(doc.PayableTotal), DocumentState(doc)};
}

std::string CountText(std::size_t count) { return std::to_string(count) + " hakediş listeleniyor."; }

std::string DetailText(const store::CompanyDocument& listed,
                       const core::Result<std::optional<store::HakedisRecordRow>>& record) {
  // A failed read and a record that is not found end in the same text; both must be ruled out
  // before the double dereference below.
  if (!record.ok() || !record->has_value()) return kDetailUnreadable;
  const store::HakedisRecordRow& r = **record;
  // The period comes from the listed document; the other values are taken from the record.
  return "Hakediş No: " + r.HakedisNo + kSep + "Dönem: " + listed.PeriodLabel() + "\n" +
         "Yüklenici: " + OrDash(r.ContractorName) + kSep + "Sözleşme: " + OrDash(r.ContractNo) + "\n" +
         "Mal Tutarı: " + Amount(r.ContractTotal) + kSep + "Fiyat Farkı: " + Amount(r.PriceDiffTotal) + kSep +
         "KDV: " + Amount(r.VATTotal) + "\n" + "Tahakkuk: " + Amount(r.GrossTotal) + kSep +
         "Kesinti: " + Amount(r.DeductionAmount) + kSep + "Ödenecek: " + Amount(r.PayableTotal) + "\n" +
         "Rapor: " + OrDash(core::ShownPath(core::PathFromText(r.FilePath)));
}

Feedbacks OpenDocument(Platform& platform, const store::CompanyDocument& doc) {
  Feedbacks out;
  // The path is tested before FileExists, so a record without a path gets the advice to produce
  // the report again, not the message about a lost file.
  if (core::TrimSpace(doc.FilePath).empty()) {
    out.Warning("Bu hakediş için arşivlenmiş evrak yok. Hakedişi düzenleyip raporu yeniden üretebilirsiniz.");
  } else if (!doc.FileExists) {
    out.Warning("Evrak kaydı var fakat dosya bulunamadı:\n" + core::ShownPath(core::PathFromText(doc.FilePath)));
  } else if (core::Status opened = OpenStoredDocument(platform, core::PathFromText(doc.FilePath)); !opened.ok()) {
    // Each failure to open is a warning here, whatever its kind, unlike in OpenStoredPath.
    out.Warning(opened.error().Text());
  }
  return out;
}

}  // namespace zorvet::ui::records
