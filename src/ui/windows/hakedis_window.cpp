/*
 * Builds the statement window, reads its entries and runs the session's work off the interface
 * thread. Each action copies the form and, where needed, the row entries on the window's thread,
 * then hands them to RunTask; the task talks to the session only, and its finishing step puts the
 * result back into the widgets. Exports take two tasks, one that prepares a plan and one that
 * writes the file once a path is chosen. The window deletes itself on close, so callbacks hold it
 * through a QPointer, and closing_ stops new tasks in between.
 */
#include "ui/windows/hakedis_window.hpp"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/statuses.hpp"
#include "core/hakedis_types.hpp"
#include "core/text.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/window_task.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"
#include "ui/shell/window_place.hpp"
#include "ui/shell/window_size.hpp"
#include "ui/windows/hakedis_rows_model.hpp"

namespace zorvet::ui {
namespace {

using hakedis::Field;

// Passes the session's requests on to the page context. It keeps only a reference, so the context
// must outlive the window that owns this host.
class AppHost final : public hakedis::Host {
 public:
  explicit AppHost(PageContext& app) : app_(app) {}
  store::Store& Store() override { return app_.RecordStore(); }
  store::Archive* Archive() override { return app_.VersionArchive(); }
  const core::Clock& Clock() override { return app_.TimeSource(); }
  std::filesystem::path HistoryReportDir() override { return app_.Folders().HistoryReportDir; }
  std::filesystem::path WorkbookTempDir() override { return app_.Folders().TempDir; }
  PeriodSelection& Selection() override { return app_.Selection(); }
  std::vector<core::FuelPrice> LoadPeriodPricesOffline(const core::Period& period, std::string_view fuel) override {
    return app_.LoadPeriodPricesOffline(period.Start.TR(), period.End.TR(), fuel);
  }
  void ShowInfo(std::string_view title, std::string_view text) override { app_.ShowInfo(title, text); }
  void ShowWarning(std::string_view text) override { app_.ShowWarning(text); }
  void ShowError(const core::Error& error) override { app_.ShowError(error); }
  void Log(std::string_view text) override { app_.Log(text); }
  void StoreChanged() override { app_.StoreChanged(); }

 private:
  PageContext& app_;
};

constexpr std::string_view kCalculating = "Hakediş hesaplanıyor...";

constexpr const char* kSubtitle = "Ör No 4-8 resmî icmal düzeni   •   Kümülatif tutarlar KDV hariç, tahakkuk KDV dahil";

// A closed accordion item that lays out its fields the first time it opens:
// most of the window's build is captions and hints nobody has asked to see.
// The entries exist (named, with their values) from the start, so the form
// reads all of them either way.
class FirstOpenBody : public QWidget {
 public:
  explicit FirstOpenBody(std::function<void(QVBoxLayout*)> build) : build_(std::move(build)) {}
  void setVisible(bool visible) override {
    // Hiding builds nothing. The fields are laid out before the base class shows the widget, so
    // they are in place when it appears.
    if (visible && build_) {
      auto build = std::move(build_);
      // A moved-from function has no defined content; clearing it makes the test above fail from
      // now on. This is done before the build runs, so a nested show cannot build twice.
      build_ = nullptr;
      auto* box = new QVBoxLayout(this);
      box->setContentsMargins(0, 0, 0, 0);
      build(box);
    }
    QWidget::setVisible(visible);
  }

 private:
  std::function<void(QVBoxLayout*)> build_;
};

}  // namespace

void ShowHakedisWindow(HakedisWindow* w, PageContext& app, const std::string& title) {
  w->setWindowTitle(Q(title));
  WindowSize size = FitSubWindowSize(app.Desktop(), 1320, 880);
  w->resize(static_cast<int>(size.width), static_cast<int>(size.height));
  PlaceSubWindow(w, app.MainWindow());
  w->show();
}

std::unique_ptr<hakedis::Host> MakeAppHost(PageContext& app) { return std::make_unique<AppHost>(app); }

HakedisWindow::HakedisWindow(PageContext& app, std::unique_ptr<hakedis::Host> host, hakedis::Opened opened)
    : QWidget(app.MainWindow(), Qt::Window), app_(app), host_(std::move(host)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("HakedisWindow");
  // The session is given a reference to the host, so host_ must be set by now; Build in turn asks
  // the session for its texts and context.
  session_ = std::make_unique<hakedis::Session>(*host_, opened.ctx);
  Build(opened.form, opened.autosave);
}

HakedisWindow::~HakedisWindow() = default;

// A task started now would outlive the session the window takes with it.
void HakedisWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A refused close leaves the window usable, and without delete-on-close a closed window could be
  // shown again, so neither may block later tasks.
  if (event->isAccepted() && testAttribute(Qt::WA_DeleteOnClose)) closing_ = true;
}

void HakedisWindow::Build(const hakedis::Form& form, const std::optional<std::string>& autosave) {
  const Palette p = app_.Palette();
  // All 29 entries are made before any layout: BuildForm only moves them into place, and ReadForm
  // counts on every slot being filled. The loop number serves both as Field and as array index, so
  // the enum's order and kFieldCount must stay in step.
  for (int i = 0; i < hakedis::kFieldCount; ++i) {
    const hakedis::FieldSpec& spec = hakedis::SpecOf(static_cast<Field>(i));
    QLineEdit* e = EntryWith(form[spec.field]);
    e->setObjectName(Q(spec.key));
    e->setAccessibleName(Q(spec.label));
    entries_[static_cast<size_t>(i)] = e;
  }
  liter_source_ = new QLabel("Fiyat Farkı litre kaydı kontrol ediliyor...");
  liter_source_->setObjectName("literSource");
  liter_source_->setWordWrap(true);
  total_label_ = new QLabel("Hakediş Toplamı: 0,00 TL");
  total_label_->setObjectName("totalLabel");
  total_label_->setAccessibleDescription("Hakediş Toplamı");
  total_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = total_label_->font();
  bold.setBold(true);
  total_label_->setFont(bold);
  // Elided: a long "Son kayıt" line must not wrap the buttons beside it.
  autosave_info_ = new ElidedLabel(Q(autosave.value_or(session_->AutosaveText())));
  autosave_info_->setObjectName("autosaveInfo");
  autosave_info_->setAccessibleDescription("Taslak durumu");
  // ShowState later rewrites this label from the session, so the text given at opening must be
  // stored there too or the first action would replace it.
  if (autosave) session_->SetAutosaveText(*autosave);

  // Built from the window down, each part in its place before it is filled:
  // each level a filled widget is added to walks all of it again.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  auto* box = new QVBoxLayout(content);
  box->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(content);

  const hakedis::StatementContext& ctx = session_->Context();
  box->addWidget(
      WindowHeader(p, "Hakediş / Ödeme İcmali", kSubtitle, {Q(session_->FileLine()), Q(session_->PeriodLine(form))}));
  auto* padded = new QWidget;
  auto* pad = new QVBoxLayout(padded);
  pad->setContentsMargins(Pad(), Pad(), Pad(), Pad());
  pad->setSpacing(Pad());
  box->addWidget(padded);

  QWidget* form_card = new QWidget;
  auto* form_box = new QVBoxLayout(form_card);
  form_box->setContentsMargins(0, 0, 0, 0);
  pad->addWidget(PanelCard(p, "", "", form_card));
  form_box->addWidget(BuildForm(form));
  form_box->addWidget(TransparentSpacer(8));
  form_box->addWidget(DividerLine(p));
  form_box->addWidget(TransparentSpacer(8));
  form_box->addWidget(BuildButtons());
  BuildRowsCard(pad);
  BuildSummaryCard(pad);
  box->addStretch(1);
  box->addWidget(TotalsBar(p, total_label_));

  // The refresh button is not in action_buttons_, so it stays enabled for a read-only statement.
  if (ctx.read_only) {
    for (QPushButton* b : action_buttons_) b->setEnabled(false);
  }
}

QWidget* HakedisWindow::BuildForm(const hakedis::Form& form) {
  std::vector<hakedis::FormSection> sections = hakedis::FormSections(session_->UsesFuel());
  QPointer<HakedisWindow> self(this);
  // Makes one accordion item from the sections first to last - 1. The inner function runs when the
  // item is first opened, long after this method has returned, so it owns a copy of the sections
  // and reaches the window through self.
  auto body = [&](int item, int first, int last) {
    auto* w = new FirstOpenBody([self, sections, item, first, last](QVBoxLayout* box) {
      if (!self) return;
      const Palette p = self->app_.Palette();
      for (int i = first; i < last; ++i) {
        const hakedis::FormSection& section = sections[static_cast<size_t>(i)];
        std::vector<QWidget*> fields;
        for (Field f : section.fields) {
          const hakedis::FieldSpec& spec = hakedis::SpecOf(f);
          fields.push_back(FieldWithHint(p, Q(spec.label), Q(spec.hint), self->Entry(f)));
        }
        box->addWidget(TitledFormGrid(p, Q(section.title), section.columns, fields));
      }
      // Tab goes from the item's header through its fields, as if built at once.
      QWidget* previous = self->accordion_->HeaderButton(item);
      for (int i = first; i < last; ++i) {
        for (Field f : sections[static_cast<size_t>(i)].fields) {
          QWidget::setTabOrder(previous, self->Entry(f));
          previous = self->Entry(f);
        }
      }
    });
    // Until then the body keeps the entries, so they go with the window.
    for (int i = first; i < last; ++i)
      for (Field f : sections[static_cast<size_t>(i)].fields) Entry(f)->setParent(w);
    return w;
  };
  const int count = static_cast<int>(sections.size());
  // With seven sections the split is 4: the first item takes 0 to 3, the second 4 to 6. The
  // minimum keeps both ranges valid should there be fewer sections.
  const int split = std::min(hakedis::kFirstDeductionSection, count);
  QWidget* info = body(0, 0, split);
  QWidget* deductions = body(1, split, count);
  // A fuel work keeps its own period fields unseen: its period is the shared one.
  if (session_->UsesFuel()) {
    // The fuel sections leave these two out, so no body adopts them. The window becomes their
    // parent so that they are freed with it, and they are hidden because a child outside every
    // layout would be drawn over the page. ReadForm still reads their texts.
    for (Field f : {Field::PeriodStart, Field::PeriodEnd}) {
      Entry(f)->setParent(this);
      Entry(f)->hide();
    }
  }
  accordion_ = new CollapsibleSection(app_.Palette(), false);
  accordion_->setObjectName("hakedisAccordion");
  accordion_->AddItem("Hakediş Bilgileri", info, false);
  accordion_->AddItem("Kesintiler ve Mahsuplar", deductions, false);
  return accordion_;
}

QWidget* HakedisWindow::BuildButtons() {
  QPointer<HakedisWindow> self(this);
  // Wraps a method as a click handler that does nothing once the window is gone or closing, since
  // a click can still arrive between the close and the deletion.
  auto act = [self](void (HakedisWindow::*fn)()) {
    return [self, fn] {
      if (self && !self->closing_) (self.data()->*fn)();
    };
  };
  QPushButton* calc = NewButton("Hesapla", "confirm", act(&HakedisWindow::Calculate));
  SetImportance(calc, 1);
  QPushButton* refresh = NewButton(session_->UsesFuel() ? "Tarih Aralıklarını Yenile" : "İş Kalemlerini Yenile",
                                   "viewRefresh", act(&HakedisWindow::RefreshGroupRows));
  QPushButton* draft = NewButton("Taslağı Kaydet", "documentSave", act(&HakedisWindow::SaveDraft));
  QPushButton* excel = NewButton("Excel Hakediş Dosyası", "document", act(&HakedisWindow::ExportExcel));
  QPushButton* pdf = NewButton("PDF Hakediş Raporu", "document", act(&HakedisWindow::ExportPDF));
  action_buttons_ = {calc, draft, excel, pdf};
  return SplitActionBar(NewWrapBox({calc, refresh, draft, excel, pdf}), autosave_info_);
}

// Reads the widgets, so it belongs to the window's thread; fields in items never opened are
// included.
hakedis::Form HakedisWindow::ReadForm() const {
  hakedis::Form form;
  for (int i = 0; i < hakedis::kFieldCount; ++i) {
    form[static_cast<Field>(i)] = entries_[static_cast<size_t>(i)]->text().toStdString();
  }
  return form;
}

std::vector<std::string> HakedisWindow::ReadEntries() {
  // rows_ is used right below, and the rows may not have been built yet when the first button is
  // pressed.
  EnsureRows();
  // A figure still being typed counts as entered.
  rows_->CommitOpenEditor();
  return rows_->Rows()->Entries();
}

void HakedisWindow::ShowState(const hakedis::Form& form) {
  QLineEdit* invoice = Entry(Field::InvoiceAmount);
  // The session works on the form it is handed and may have changed this amount. An equal text is
  // left alone because setText would move the cursor and clear the undo history.
  if (invoice->text().toStdString() != form[Field::InvoiceAmount]) invoice->setText(Q(form[Field::InvoiceAmount]));
  total_label_->setText(Q(session_->TotalText()));
  autosave_info_->setText(Q(session_->AutosaveText()));
  // Comes last, so the focus ends on the refused entry after the texts are up to date.
  FocusRefused();
}

void HakedisWindow::FocusRefused() {
  const std::optional<hakedis::RefusedEntry>& refused = session_->Refused();
  if (!refused) return;
  // A refusal names either a form field or, when field is empty, a row of the table, whose entry
  // is then opened for editing.
  if (refused->field) {
    Entry(*refused->field)->setFocus();
  } else {
    rows_->EditEntry(static_cast<int>(refused->row));
  }
}

// A statement of many rows takes longer than a frame to calculate and to
// store as a draft: both run on the task's thread.
void HakedisWindow::Calculate() {
  // Form and flag are shared because the task fills them on its thread and the finishing step
  // reads them afterwards on the window's. The session goes in as a plain pointer, so the window
  // must stay alive while the task runs.
  auto form = std::make_shared<hakedis::Form>(ReadForm());
  auto done = std::make_shared<bool>(false);
  hakedis::Session* session = session_.get();
  QPointer<HakedisWindow> self(this);
  RunTask({"Hakediş hesabı", std::string(kCalculating),
           [session, form, entries = ReadEntries(), done](std::stop_token) {
             *done = session->Calculate(*form, entries, true).has_value();
           },
           [self, form, done] {
             if (!self) return;
             self->ShowState(*form);
             // Without a result only the state and the refused entry are shown; the summary is not
             // drawn again.
             if (*done) self->RenderSummary();
           }});
}

void HakedisWindow::SaveDraft() {
  auto form = std::make_shared<hakedis::Form>(ReadForm());
  hakedis::Session* session = session_.get();
  QPointer<HakedisWindow> self(this);
  RunTask({"Hakediş taslağı", "Hakediş taslağı kaydediliyor...",
           [session, form](std::stop_token) {
             session->SaveDraft(*form, "Kullanıcı taslağı kaydetti", core::kStatusDraft);
           },
           [self, form] {
             // The draft's new status line comes from the session, so the label is refreshed
             // whether or not the save went through.
             if (self) self->ShowState(*form);
           }});
}

// The statement is calculated (and its draft saved) on the task's thread; the
// window only reads its entries before and shows the result after.
void HakedisWindow::ExportExcel() {
  auto form = std::make_shared<hakedis::Form>(ReadForm());
  // The optional inside stays empty when the session gives no plan, which is how the finishing
  // step tells a refusal from a result.
  auto plan = std::make_shared<std::optional<hakedis::WorkbookPlan>>();
  hakedis::Session* session = session_.get();
  QPointer<HakedisWindow> self(this);
  RunTask({"Excel hakediş dosyası", std::string(kCalculating),
           [session, form, entries = ReadEntries(), plan](std::stop_token) {
             *plan = session->BeginWorkbook(*form, entries);
           },
           [self, form, plan] {
             if (!self) return;
             // Runs before the plan is tested, so a refused entry gets the focus even though the
             // export ends there.
             self->ShowState(*form);
             if (!*plan) return;
             self->RenderSummary();
             // The plan moves into a pointer of its own because it has to live on through the
             // question, the file dialog and the second task, all of which end after this
             // function.
             auto shared = std::make_shared<hakedis::WorkbookPlan>(std::move(**plan));
             if (!shared->question) {
               self->ChooseWorkbookPath(shared);
               return;
             }
             // A "no" ends the export here, with no file written. The window may also have gone
             // while the question was open, hence the second test.
             self->app_.Confirm("Zorvet", *shared->question, [self, shared](bool yes) {
               if (yes && self) self->ChooseWorkbookPath(shared);
             });
           }});
}

void HakedisWindow::ChooseWorkbookPath(std::shared_ptr<hakedis::WorkbookPlan> plan) {
  // The answer to the question can come after the window was closed, and a file dialog for it
  // would then lead nowhere.
  if (closing_) return;
  QPointer<HakedisWindow> self(this);
  app_.SaveFileDialog(plan->file_name, ".xlsx", [self, plan](const std::filesystem::path& path) {
    if (!self) return;
    // Fetched only after self is tested, because the dialog may return after the window and its
    // session are gone.
    hakedis::Session* session = self->session_.get();
    self->RunTask({"Excel hakediş dosyası",
                   "Excel hakediş dosyası yazılıyor...",
                   [session, plan, path](std::stop_token) { session->WriteWorkbook(*plan, path); },
                   {}});
  });
}

void HakedisWindow::RunTask(WindowTask task) {
  // A closed window's session is about to go with it.
  if (closing_) return;
  // The session's rows are those shown.
  EnsureRows();
  // Every button of the window reaches the session the task is using.
  std::vector<QPointer<QWidget>> controls;
  // The search goes through all descendants, so it also finds buttons outside action_buttons_,
  // such as refresh. They are held weakly because one may be deleted before the task ends.
  for (QPushButton* b : findChildren<QPushButton*>()) controls.emplace_back(b);
  RunWindowTask(app_, this, std::move(controls), std::move(task));
}

// Follows the same two steps as the Excel export, but its plan carries no question, so the file
// dialog opens as soon as the summary is drawn.
void HakedisWindow::ExportPDF() {
  auto form = std::make_shared<hakedis::Form>(ReadForm());
  auto plan = std::make_shared<std::optional<hakedis::PdfPlan>>();
  hakedis::Session* session = session_.get();
  QPointer<HakedisWindow> self(this);
  RunTask(
      {"PDF hakediş raporu", std::string(kCalculating),
       [session, form, entries = ReadEntries(), plan](std::stop_token) { *plan = session->BeginPdf(*form, entries); },
       [self, form, plan] {
         if (!self) return;
         self->ShowState(*form);
         if (!*plan) return;
         self->RenderSummary();
         auto shared = std::make_shared<hakedis::PdfPlan>(std::move(**plan));
         self->app_.SaveFileDialog(shared->file_name, ".pdf", [self, shared](const std::filesystem::path& path) {
           if (!self) return;
           hakedis::Session* session = self->session_.get();
           // RunTask tests closing_ itself, so a path chosen while the window is closing starts no
           // write.
           self->RunTask({"PDF hakediş raporu",
                          "PDF hakediş raporu yazılıyor...",
                          [session, shared, path](std::stop_token) { session->WritePdf(*shared, path); },
                          {}});
         });
       }});
}

HakedisWindow* OpenHakedisWindow(PageContext& app) {
  auto contract = app.ActiveContract();
  // Without an active contract the user is taken to the contracts page and told why; callers must
  // expect a null result.
  if (!contract) {
    app.Open(Destination::Contracts);
    app.ShowWarning("Hakediş oluşturmak için önce iş / sözleşme tanımlayın.");
    return nullptr;
  }
  std::unique_ptr<hakedis::Host> host = MakeAppHost(app);
  // The host is needed here, before the window exists, and is handed to the window only
  // afterwards.
  hakedis::Opened opened = hakedis::OpenNewStatement(*host, *contract, app.EnsureActiveFile());
  // Copied out because opened is moved into the window on the next line, while the title is needed
  // after that.
  std::string title = opened.title;
  auto* w = new HakedisWindow(app, std::move(host), std::move(opened));
  w->BuildGroupRowsSoon();
  ShowHakedisWindow(w, app, title);
  // The window belongs to itself and is deleted when closed, so a caller must not delete it or
  // keep the plain pointer past that.
  return w;
}

}  // namespace zorvet::ui
