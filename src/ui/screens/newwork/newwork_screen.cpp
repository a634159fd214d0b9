/*
 * Builds the new-work form as three cards and turns its entries into a stored, active work. The
 * constructor reads the starting values once and passes them to the card builders, which create
 * the controls and store their pointers in the members. Choosing a company or typing a file number
 * updates other controls through signals connected after those controls exist. On confirmation,
 * Input collects the text, CreateNewWork does the storing, and its result decides whether the page
 * stays open or gives way to the workflow page.
 */
#include "ui/screens/newwork/newwork_screen.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/hakedis_types.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// A label in a padded box added to `column`, as the type description and the
// file number stand.
QLabel* PaddedLabel(QBoxLayout* column, QWidget* parent) {
  // The wrapper carries the padding as layout margins and owns the label. Only the label is
  // returned, since the callers set its text and looks and leave the box alone.
  auto* w = new QWidget(parent);
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(Pad(), Pad(), Pad(), Pad());
  auto* label = new QLabel(w);
  box->addWidget(label);
  column->addWidget(w);
  return label;
}

}  // namespace

NewWorkScreen::NewWorkScreen(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("newWorkScreen"));
  // One read feeds all three cards. Its messages are replayed at once, so an unreadable company
  // list is reported even though the form still opens.
  NewWorkStart start = ReadNewWorkStart(app.RecordStore(), app.TimeSource());
  Replay(app, start.messages);
  // Copied rather than moved: BuildCompanyCard still reads the names from start, while
  // CompanyChosen needs the full records after start is gone.
  companies_ = start.companies;

  auto* column = Column(this, 12);
  // The cards in place before their bodies are filled, each control made in
  // its field's box: each level a filled widget is added to walks all of it
  // again.
  BuildCompanyCard(column, start);
  BuildWorkCard(column, start);
  BuildFileCard(column, start);
  column->addWidget(TransparentSpacer(12));
  // Cancelling only goes to the dashboard. It undoes nothing, so records saved by an earlier
  // attempt that failed midway stay in the store.
  column->addWidget(ActionBar(
      {
          PrimaryButton(QStringLiteral("İşi Oluştur ve Başlat"), "confirm", [this] { CreateFromForm(); }),
          NewButton(QStringLiteral("Vazgeç"), "delete", [&app] { app.ShowDashboard(); }),
      },
      this));
}

void NewWorkScreen::BuildCompanyCard(QBoxLayout* column, const NewWorkStart& start) {
  const Palette p = app_.Palette();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("1. YÜKLENİCİ FİRMA"),
                                QStringLiteral("Kayıtlı bir firmayı seçin veya yeni firma bilgilerini girin."));
  // The widget the card's layout sits on. Passing it as parent creates the controls in their final
  // place instead of moving them there later.
  QWidget* body = box->parentWidget();
  box->addWidget(TitledFormGrid(p, QStringLiteral("FİRMA SEÇİMİ"), 1,
                                {SelectField(QStringLiteral("Kayıtlı Firmalar"), company_select_, "CompanySelect",
                                             CompanyOptions(start.companies))},
                                body));
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("FİRMA BİLGİLERİ"), 3,
                     {EntryField(QStringLiteral("Firma Unvanı"), company_name_, "CompanyName", "",
                                 "Yüklenici firmanın ticaret unvanı"),
                      EntryField(QStringLiteral("Vergi No"), tax_no_, "CompanyTaxNo", "", "Vergi kimlik numarası"),
                      EntryField(QStringLiteral("Telefon"), phone_, "CompanyPhone")},
                     body));
  // Connected last for two reasons: filling the select with options must not trigger
  // CompanyChosen, and that method writes to the three entries created just above.
  QObject::connect(company_select_, &QComboBox::currentIndexChanged, this, [this](int i) { CompanyChosen(i); });
}

void NewWorkScreen::BuildWorkCard(QBoxLayout* column, const NewWorkStart& start) {
  const Palette p = app_.Palette();
  // The example texts follow the clock, so they do not age: in 2027 the contract number example
  // reads "2027/15".
  const std::string year = std::to_string(app_.TimeSource().Today().year);
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("2. İŞ VE SÖZLEŞME"),
                                QStringLiteral("Hakediş türü, sayfaların nasıl şekilleneceğini belirler."));
  QWidget* body = box->parentWidget();
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("İŞ TANIMI"), 2,
      {EntryField(QStringLiteral("İşin Adı"), work_name_, "WorkName", "", "örn. " + year + " Yılı Akaryakıt Alımı İşi"),
       EntryField(QStringLiteral("Sözleşme No"), contract_no_, "ContractNo", "", "örn. " + year + "/15")},
      body));
  box->addWidget(TitledFormGrid(p, QStringLiteral("HAKEDİŞ TÜRÜ"), 1,
                                {SelectField(QStringLiteral("Tür"), type_, "HakedisType", core::kHakedisTypes)}, body));
  type_hint_ = PaddedLabel(box, body);
  type_hint_->setObjectName(QStringLiteral("typeHint"));
  type_hint_->setTextFormat(Qt::PlainText);
  type_hint_->setWordWrap(true);
  // The first description is set by hand because the connection below reports only later changes.
  // It belongs to the first type, so the select has to open on that option.
  type_hint_->setText(Q(core::HakedisTypeDescription(core::kHakedisTypes[0])));
  QObject::connect(type_, &QComboBox::currentTextChanged, this,
                   [this](const QString& t) { type_hint_->setText(Q(core::HakedisTypeDescription(t.toStdString()))); });
  // These two entries start from the saved settings but can be edited. The contract gets what
  // stands in them, and the settings are not written back.
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("İDARE"), 2,
                     {EntryField(QStringLiteral("İdare Adı"), idare_, "IdareName", start.idare_name),
                      EntryField(QStringLiteral("Müdürlük / Birim"), department_, "Department", start.department)},
                     body));
  box->addWidget(TitledFormGrid(p, QStringLiteral("BEDEL VE KDV"), 3,
                                {EntryField(QStringLiteral("Sözleşme Tarihi"), contract_date_, "ContractDate", "",
                                            "GG.AA.YYYY", QStringLiteral("GG.AA.YYYY")),
                                 EntryField(QStringLiteral("Sözleşme Bedeli"), amount_, "ContractAmount", "",
                                            "örn. 12.500.000,00", QStringLiteral("KDV hariç")),
                                 EntryField(QStringLiteral("KDV Oranı (%)"), vat_rate_, "KDVRate", "20")},
                                body));
}

void NewWorkScreen::BuildFileCard(QBoxLayout* column, const NewWorkStart& start) {
  const Palette p = app_.Palette();
  QVBoxLayout* box =
      PlacedCard(column, p, QStringLiteral("3. HAKEDİŞ DOSYA NUMARASI"),
                 QStringLiteral("Dosya numarası bu işin numarasıdır; işi daha sonra bu numarayla çağırırsınız."));
  QWidget* body = box->parentWidget();
  // The year and code start from the suggested number. They are ordinary entries, so the user may
  // replace either, and the number is checked only when the work is created.
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("YIL / DOSYA KODU"), 3,
      {EntryField(QStringLiteral("Yıl"), year_, "FileYear", start.file_year, "", QStringLiteral("örn. 2026")),
       EntryField(QStringLiteral("Dosya Kodu"), code_, "FileCode", start.file_code, "", QStringLiteral("örn. 12")),
       EntryField(QStringLiteral("Dosya Adı"), file_name_, "FileName", "", "Boş bırakılırsa işin adı kullanılır")},
      body));
  file_no_label_ = PaddedLabel(box, body);
  file_no_label_->setObjectName(QStringLiteral("FileNoLabel"));
  // The label repeats typed text. Plain format shows an entry such as "<b>1" literally instead of
  // reading it as markup.
  file_no_label_->setTextFormat(Qt::PlainText);
  file_no_label_->setFont(UnitFont(13, true));
  // Shows the suggested number straight away, as the signals are connected only below. It reads
  // both entries and writes the label, so all three must exist by now.
  UpdateFileNo();
  QObject::connect(year_, &QLineEdit::textChanged, this, [this] { UpdateFileNo(); });
  QObject::connect(code_, &QLineEdit::textChanged, this, [this] { UpdateFileNo(); });
  box->addWidget(InfoNote(p,
                          QStringLiteral("Bu numara benzersizdir. Aynı numara başka bir işte kullanılıyorsa "
                                         "uyarılırsınız."),
                          body));
}

void NewWorkScreen::CompanyChosen(int index) {
  // Index 0 is the new-company option and -1 is Qt's value for no selection. Both empty the
  // entries, so the tax number and phone of a company chosen before do not pass to a new one.
  if (index <= 0) {
    for (QLineEdit* e : {company_name_, tax_no_, phone_}) SetText(e, "");
    return;
  }
  // Searches the list read when the page was built, by the name shown in the select. If no company
  // has that name, the entries keep what they hold.
  auto company = CompanyNamed(companies_, Text(company_select_));
  if (!company) return;
  SetText(company_name_, company->Name);
  SetText(tax_no_, company->TaxNo);
  SetText(phone_, company->Phone);
}

// With "2026" and "7" the label reads "Dosya No: 2026/7"; once the code is emptied it reads "Dosya
// No: -". CreateNewWork joins the parts with the same function, so the label shows the number that
// will be submitted.
void NewWorkScreen::UpdateFileNo() { file_no_label_->setText(Q("Dosya No: " + FileNoText(Text(year_), Text(code_)))); }

NewWorkInput NewWorkScreen::Input() const {
  NewWorkInput in;
  // The company select is left out on purpose of the result: it only fills entries, and the name
  // entry decides. Choosing a company and then editing its name therefore submits the edited name.
  in.company_name = Text(company_name_);
  in.company_tax_no = Text(tax_no_);
  in.company_phone = Text(phone_);
  in.work_name = Text(work_name_);
  in.contract_no = Text(contract_no_);
  in.hakedis_type = Text(type_);
  in.idare_name = Text(idare_);
  in.department = Text(department_);
  in.contract_date = Text(contract_date_);
  in.contract_amount = Text(amount_);
  in.kdv_rate = Text(vat_rate_);
  in.file_year = Text(year_);
  in.file_code = Text(code_);
  in.file_name = Text(file_name_);
  return in;
}

void NewWorkScreen::CreateFromForm() {
  // Nothing is checked here beforehand; the entries go over as typed, and CreateNewWork trims and
  // refuses them.
  NewWorkResult out = CreateNewWork(app_.RecordStore(), app_.TimeSource(), Input());
  if (!out.done) {
    Replay(app_, out.messages);
    // The page stays open with its entries intact. Focus moves after the messages have been
    // replayed, and only for a refused amount; other failures leave it where it was.
    if (out.amount_refused) amount_->setFocus();
    return;
  }
  // The log line, then the status line over the one the log put there.
  Replay(app_, out.messages);
  // The shell learns of the new records before the workflow page is opened. Opening comes last,
  // and nothing after it uses this page.
  app_.StoreChanged();
  app_.Open(Destination::Workflow);
}

NewWorkScreen* ShowNewWorkScreen(PageContext& app) {
  auto* page = new NewWorkScreen(app, app.PageParent(false));
  app.SetContent(Destination::NewWork, page);
  return page;
}

}  // namespace zorvet::ui
