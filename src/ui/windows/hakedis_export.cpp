// The statement's documents: the workbook with its confirmations and its
// registration, and the PDF.
#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "core/clock.hpp"
#include "core/file_copy.hpp"
#include "core/keys.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "report/hakedis_xlsx.hpp"
#include "report/pdf.hpp"
#include "store/archive.hpp"
#include "store/company_documents.hpp"
#include "store/hakedis_chain.hpp"
#include "store/hakedis_records.hpp"
#include "store/workfiles.hpp"
#include "ui/windows/hakedis_flow.hpp"

namespace zorvet::ui::hakedis {
namespace hk = core::keys::header;
namespace {

constexpr std::string_view kLockedExport = "Bu dosya kilitlidir. Raporu değiştirmek için önce revize açın.";
constexpr std::string_view kRecordStatus = "Excel Oluşturuldu";
constexpr std::string_view kExportAction = "Excel hakediş raporu oluşturuldu";

}  // namespace

// The confirmation to ask: "" for none, absent when a failed check was shown.
std::optional<std::string> Session::ExportQuestion(const core::Meta& header) {
  // The empty string and the absent value mean different things to BeginWorkbook: the first goes
  // on without a question, the second stops the export.
  std::string number = header.Get(hk::kHakedisNo);
  // Rewriting the edited statement under its own number asks nothing.
  if (ctx_.editing_record_id > 0 && number == core::TrimSpace(ctx_.editing_number)) return std::string();
  auto used = store::HakedisNoExistsForContract(store_, ctx_.contract.ID, header.Get(hk::kContractNo), number);
  if (!used.ok()) {
    host_.ShowError(used.error());
    return std::nullopt;
  }
  // The number is checked before the period, so a reused number gives this question alone and the
  // period is not looked up.
  if (*used) {
    return std::string(
        "Bu iş/sözleşme için bu hakediş numarası daha önce kullanılmış. Devam ederseniz bu numaralı mevcut hakediş "
        "kaydı yeni hesaplamayla değiştirilir; yeni bir kayıt oluşmaz.\n\nMevcut kayıt güncellensin mi?");
  }
  std::string start = header.Get(hk::kStartDate), end = header.Get(hk::kEndDate);
  // With number 5 typed and the period already stored under number 4, the question names 4 twice:
  // as the holder of the period and as the number to type to update that record.
  store::PeriodMatch other = store::HakedisPeriodExists(store_, ctx_.contract.ID, start, end, number);
  if (!other.Found) return std::string();
  return fmt::format(
      "{} - {} dönemi {} no.lu hakedişte zaten kayıtlı.\n\nAynı dönemi {} no ile yeniden kaydederseniz kümülatif "
      "toplam bu dönemi iki kez sayar ve sonraki tüm hakedişler yanlış çıkar.\n\nMevcut kaydı güncellemek için "
      "hakediş numarasını {} yapın.\n\nYine de yeni kayıt oluşturulsun mu?",
      start, end, other.HakedisNo, number, other.HakedisNo);
}

// Prepares the export without writing the workbook. The plan holds what WriteWorkbook needs and
// the question to put to the user between the two calls.
std::optional<WorkbookPlan> Session::BeginWorkbook(Form& form, const std::vector<std::string>& entries) {
  if (ctx_.read_only) {
    host_.ShowWarning(kLockedExport);
    return std::nullopt;
  }
  // Saving is on, so the draft is stored even if the user later declines the question. This must
  // come before the header is built: Calculate fills a blank invoice amount in the form, and the
  // header is read from that form.
  auto summary = Calculate(form, entries, true);
  if (!summary) return std::nullopt;
  WorkbookPlan plan;
  plan.header = BuildMeta(store_, ctx_, form, StatementPeriod(form), host_.Clock());
  auto question = ExportQuestion(plan.header);
  if (!question) return std::nullopt;
  if (!question->empty()) plan.question = std::move(*question);
  // Registered, the statement keeps figures that count the left-out ones again: asked first.
  if (!history_warning_.empty())
    plan.question = history_warning_ + "\n\n" + plan.question.value_or("Hakediş yine de kaydedilsin mi?");
  // The rows are copied into the plan, so a rebuild or another calculation in the session does not
  // change what was confirmed.
  plan.rows = engine_rows_;
  plan.summary = std::move(*summary);
  plan.file_name =
      fmt::format("hakedis_{}_{}_{}.xlsx", plan.header.Get(hk::kHakedisNo),
                  core::DashedDate(plan.header.Get(hk::kStartDate)), core::DashedDate(plan.header.Get(hk::kEndDate)));
  return plan;
}

std::optional<Registration> Session::WriteWorkbook(const WorkbookPlan& plan, const std::filesystem::path& path) {
  auto written = report::ExportHakedisWorkbook(plan.rows, path, plan.header, plan.summary, host_.Clock(),
                                               report::WorkbookOptions{host_.WorkbookTempDir()});
  // Nothing is registered unless the workbook was written, so a failed write leaves the stored
  // statements untouched.
  if (!written.ok()) {
    host_.ShowError(written.error());
    return std::nullopt;
  }
  return Register(path, plan.header, plan.rows, plan.summary);
}

// The header is taken by value because the recorded path is set in it below; the plan's header
// stays as it was. The record comes first and decides whether the later steps run, while a failure
// in one of those is collected and the rest still go on.
Registration Session::Register(const std::filesystem::path& path, core::Meta header, const std::vector<core::Row>& rows,
                               const core::HakedisSummary& summary) {
  Registration out;
  // The time stamp in front of the file name keeps exports of the same statement apart in the
  // history folder, where a repeated export suggests the same name.
  const std::filesystem::path archived =
      host_.HistoryReportDir() /
      core::PathFromText(core::ArchiveStamp(host_.Clock().Now()) + "_" + core::PathText(path.filename()));
  // Without its archive copy the statement keeps the written file's path: the
  // record never names a copy that is not there.
  auto copied = core::CopyFileTo(path, archived);
  if (!copied.ok()) host_.Log("Hakediş raporu arşive kopyalanamadı: " + copied.error().Text());
  out.recorded_path = copied.ok() ? archived : path;
  // Set before the record and the report are saved, since both are given this header.
  header.Set(hk::kFilePath, core::PathText(out.recorded_path));
  std::string number = header.Get(hk::kHakedisNo);

  auto saved = store::CalculateAndSaveHakedisRecord(store_, ctx_.contract.ID, number, header, rows, kRecordStatus,
                                                    core::PathText(out.recorded_path));
  if (!saved.ok()) {
    // A statement that was never stored gets no report, version or event.
    std::string line = "Hakediş kaydı oluşturulamadı: " + saved.error().Text();
    host_.Log(line);
    out.failures.push_back(line);
    ReportRegistration(path, out);
    return out;
  }
  // From here on the statement counts as stored, and later failures no longer take that back.
  out.record_saved = true;
  out.record_id = saved->RecordID;

  auto logged = store::SaveHakedisReport(store_, header, rows, core::PathText(out.recorded_path), summary);
  if (!logged.ok()) {
    std::string line = "Hakediş geçmiş kaydı oluşturulamadı: " + logged.error().Text();
    host_.Log(line);
    out.failures.push_back(line);
  }
  RegisterArchive(header, number, out);
  // A statement without a work file has nothing to attach to and no progress to update, so both
  // steps are passed over without a failure line.
  if (ctx_.FileID() > 0) {
    auto attached = store::AttachHakedisToFile(store_, ctx_.FileID(), ctx_.contract.ID, number);
    if (!attached.ok()) out.failures.push_back("Hakediş dosyaya bağlanamadı: " + attached.error().Text());
    auto progress =
        store::UpdateFileProgress(store_, ctx_.FileID(), "Hakediş Raporu", number, kExportAction, "Onay Bekliyor");
    if (!progress.ok()) out.failures.push_back("Dosya ilerlemesi güncellenemedi: " + progress.error().Text());
  }
  ReportRegistration(path, out);
  return out;
}

void Session::RegisterArchive(const core::Meta& header, const std::string& number, Registration& out) {
  store::Archive* archive = host_.Archive();
  // No archive means no version and no calendar event; this is not reported as a failure.
  if (!archive) return;
  auto version = archive->CaptureContractHakedisVersion(ctx_.contract.ID, number, std::string(kExportAction));
  // A failed version does not stop the calendar event, so both lines can appear in one warning.
  if (!version.ok()) {
    std::string line = "Aşama 10 sürüm kaydı oluşturulamadı: " + version.error().Text();
    host_.Log(line);
    out.failures.push_back(line);
  }
  std::string date = header.Get(hk::kReportDate);
  // A blank report date would leave the event without a day, so today's date by the host's clock
  // stands in.
  if (date.empty()) date = host_.Clock().Today().TR();
  auto event =
      archive->AddCalendarEvent(date, number + " no.lu hakediş raporu oluşturuldu", "Hakediş Raporu", ctx_.FileID(),
                                number, core::PathText(out.recorded_path.filename()), "Tamamlandı");
  if (!event.ok()) {
    std::string line = "Aşama 10 takvim kaydı oluşturulamadı: " + event.error().Text();
    host_.Log(line);
    out.failures.push_back(line);
  }
}

// Called on both ways out of Register. The workbook exists by then, so the log line is right even
// when the record failed, and the failures are gathered into a single warning.
void Session::ReportRegistration(const std::filesystem::path& written, const Registration& out) {
  host_.Log("Hakediş Excel raporu kaydedildi: " + core::ShownPath(written));
  if (out.failures.empty()) {
    host_.ShowInfo("Zorvet", "Hakediş Excel raporu oluşturuldu ve geçmiş işlemlere kaydedildi.");
  } else {
    std::string text = "Hakediş Excel dosyası yazıldı, ancak şu kayıt adımları tamamlanamadı:";
    for (const std::string& line : out.failures) text += "\n\n" + line;
    if (!out.record_saved) text += "\n\nKayıt oluşturulamadığı için geçmiş kaydı, sürüm ve takvim kaydı yapılmadı.";
    host_.ShowWarning(text);
  }
  // Sent even when the record was not saved.
  host_.StoreChanged();
}

std::optional<PdfPlan> Session::BeginPdf(Form& form, const std::vector<std::string>& entries) {
  // Saving is off: a PDF stores no draft, asks no question and is not registered. Calculate still
  // refuses a locked file, with its own message.
  auto summary = Calculate(form, entries, false);
  if (!summary) return std::nullopt;
  PdfPlan plan;
  plan.header = BuildMeta(store_, ctx_, form, StatementPeriod(form), host_.Clock());
  plan.summary = std::move(*summary);
  plan.file_name = fmt::format("hakedis_{}_{}.pdf", plan.header.Get(hk::kHakedisNo),
                               core::DashedDate(plan.header.Get(hk::kEndDate)));
  return plan;
}

bool Session::WritePdf(const PdfPlan& plan, const std::filesystem::path& path) {
  // The PDF is made from the header and summary alone; the rows are not part of its plan.
  auto written = report::ExportHakedisPDF(path, plan.header, plan.summary, host_.Clock());
  if (!written.ok()) {
    host_.ShowError(written.error());
    return false;
  }
  host_.Log("Hakediş PDF raporu oluşturuldu: " + core::ShownPath(path));
  host_.ShowInfo("Zorvet", "PDF hakediş raporu oluşturuldu.");
  return true;
}

}  // namespace zorvet::ui::hakedis
