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

// A label in a padded box, as the type description and the file number stand.
QWidget* Padded(QLabel* label) {
  auto* w = new QWidget;
  auto* box = new QVBoxLayout(w);
  box->setContentsMargins(Pad(), Pad(), Pad(), Pad());
  box->addWidget(label);
  return w;
}

}  // namespace

NewWorkScreen::NewWorkScreen(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("newWorkScreen"));
  NewWorkStart start = ReadNewWorkStart(app.RecordStore(), app.TimeSource());
  Replay(app, start.messages);
  companies_ = start.companies;

  auto* column = Column(this, 12);
  // The cards in place before their bodies are filled, the grids made in
  // their bodies: each level a filled widget is added to walks all of it again.
  BuildCompanyCard(column, start);
  BuildWorkCard(column, start);
  BuildFileCard(column, start);
  column->addWidget(TransparentSpacer(12));
  column->addWidget(ActionBar({
      PrimaryButton(QStringLiteral("İşi Oluştur ve Başlat"), "confirm", [this] { CreateFromForm(); }),
      NewButton(QStringLiteral("Vazgeç"), "delete", [&app] { app.ShowDashboard(); }),
  }));
}

void NewWorkScreen::BuildCompanyCard(QBoxLayout* column, const NewWorkStart& start) {
  const Palette p = app_.Palette();
  company_select_ = NamedSelect("CompanySelect", CompanyOptions(start.companies));
  company_name_ = NamedEntry("CompanyName", "", "Yüklenici firmanın ticaret unvanı");
  tax_no_ = NamedEntry("CompanyTaxNo", "", "Vergi kimlik numarası");
  phone_ = NamedEntry("CompanyPhone");
  QObject::connect(company_select_, &QComboBox::currentIndexChanged, this, [this](int i) { CompanyChosen(i); });

  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("1. YÜKLENİCİ FİRMA"),
                                QStringLiteral("Kayıtlı bir firmayı seçin veya yeni firma bilgilerini girin."));
  QWidget* body = box->parentWidget();
  box->addWidget(TitledFormGrid(p, QStringLiteral("FİRMA SEÇİMİ"), 1,
                                {FieldWithHint(p, QStringLiteral("Kayıtlı Firmalar"), QString(), company_select_)},
                                body));
  box->addWidget(TitledFormGrid(p, QStringLiteral("FİRMA BİLGİLERİ"), 3,
                                {FieldWithHint(p, QStringLiteral("Firma Unvanı"), QString(), company_name_),
                                 FieldWithHint(p, QStringLiteral("Vergi No"), QString(), tax_no_),
                                 FieldWithHint(p, QStringLiteral("Telefon"), QString(), phone_)},
                                body));
}

void NewWorkScreen::BuildWorkCard(QBoxLayout* column, const NewWorkStart& start) {
  const Palette p = app_.Palette();
  const std::string year = std::to_string(app_.TimeSource().Today().year);
  work_name_ = NamedEntry("WorkName", "", "örn. " + year + " Yılı Akaryakıt Alımı İşi");
  contract_no_ = NamedEntry("ContractNo", "", "örn. " + year + "/15");
  type_ = NamedSelect("HakedisType", core::kHakedisTypes);
  type_hint_ = new QLabel(Q(core::HakedisTypeDescription(core::kHakedisTypes[0])));
  type_hint_->setObjectName(QStringLiteral("typeHint"));
  type_hint_->setTextFormat(Qt::PlainText);
  type_hint_->setWordWrap(true);
  QObject::connect(type_, &QComboBox::currentTextChanged, this,
                   [this](const QString& t) { type_hint_->setText(Q(core::HakedisTypeDescription(t.toStdString()))); });
  idare_ = NamedEntry("IdareName", start.idare_name);
  department_ = NamedEntry("Department", start.department);
  contract_date_ = NamedEntry("ContractDate", "", "GG.AA.YYYY");
  amount_ = NamedEntry("ContractAmount", "", "örn. 12.500.000,00");
  vat_rate_ = NamedEntry("KDVRate", "20");

  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("2. İŞ VE SÖZLEŞME"),
                                QStringLiteral("Hakediş türü, sayfaların nasıl şekilleneceğini belirler."));
  QWidget* body = box->parentWidget();
  box->addWidget(TitledFormGrid(p, QStringLiteral("İŞ TANIMI"), 2,
                                {FieldWithHint(p, QStringLiteral("İşin Adı"), QString(), work_name_),
                                 FieldWithHint(p, QStringLiteral("Sözleşme No"), QString(), contract_no_)},
                                body));
  box->addWidget(TitledFormGrid(p, QStringLiteral("HAKEDİŞ TÜRÜ"), 1,
                                {FieldWithHint(p, QStringLiteral("Tür"), QString(), type_)}, body));
  box->addWidget(Padded(type_hint_));
  box->addWidget(TitledFormGrid(p, QStringLiteral("İDARE"), 2,
                                {FieldWithHint(p, QStringLiteral("İdare Adı"), QString(), idare_),
                                 FieldWithHint(p, QStringLiteral("Müdürlük / Birim"), QString(), department_)},
                                body));
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("BEDEL VE KDV"), 3,
                     {FieldWithHint(p, QStringLiteral("Sözleşme Tarihi"), QStringLiteral("GG.AA.YYYY"), contract_date_),
                      FieldWithHint(p, QStringLiteral("Sözleşme Bedeli"), QStringLiteral("KDV hariç"), amount_),
                      FieldWithHint(p, QStringLiteral("KDV Oranı (%)"), QString(), vat_rate_)},
                     body));
}

void NewWorkScreen::BuildFileCard(QBoxLayout* column, const NewWorkStart& start) {
  const Palette p = app_.Palette();
  year_ = NamedEntry("FileYear", start.file_year);
  code_ = NamedEntry("FileCode", start.file_code);
  file_name_ = NamedEntry("FileName", "", "Boş bırakılırsa işin adı kullanılır");
  file_no_label_ = new QLabel;
  file_no_label_->setObjectName(QStringLiteral("FileNoLabel"));
  file_no_label_->setTextFormat(Qt::PlainText);
  file_no_label_->setFont(UnitFont(13, true));
  UpdateFileNo();
  QObject::connect(year_, &QLineEdit::textChanged, this, [this] { UpdateFileNo(); });
  QObject::connect(code_, &QLineEdit::textChanged, this, [this] { UpdateFileNo(); });

  QVBoxLayout* box =
      PlacedCard(column, p, QStringLiteral("3. HAKEDİŞ DOSYA NUMARASI"),
                 QStringLiteral("Dosya numarası bu işin numarasıdır; işi daha sonra bu numarayla çağırırsınız."));
  QWidget* body = box->parentWidget();
  box->addWidget(TitledFormGrid(p, QStringLiteral("YIL / DOSYA KODU"), 3,
                                {FieldWithHint(p, QStringLiteral("Yıl"), QStringLiteral("örn. 2026"), year_),
                                 FieldWithHint(p, QStringLiteral("Dosya Kodu"), QStringLiteral("örn. 12"), code_),
                                 FieldWithHint(p, QStringLiteral("Dosya Adı"), QString(), file_name_)},
                                body));
  box->addWidget(Padded(file_no_label_));
  box->addWidget(InfoNote(p, QStringLiteral("Bu numara benzersizdir. Aynı numara başka bir işte kullanılıyorsa "
                                            "uyarılırsınız.")));
}

void NewWorkScreen::CompanyChosen(int index) {
  if (index <= 0) {
    for (QLineEdit* e : {company_name_, tax_no_, phone_}) SetText(e, "");
    return;
  }
  auto company = CompanyNamed(companies_, Text(company_select_));
  if (!company) return;
  SetText(company_name_, company->Name);
  SetText(tax_no_, company->TaxNo);
  SetText(phone_, company->Phone);
}

void NewWorkScreen::UpdateFileNo() { file_no_label_->setText(Q("Dosya No: " + FileNoText(Text(year_), Text(code_)))); }

NewWorkInput NewWorkScreen::Input() const {
  NewWorkInput in;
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
  NewWorkResult out = CreateNewWork(app_.RecordStore(), app_.TimeSource(), Input());
  if (!out.done) {
    Replay(app_, out.messages);
    return;
  }
  // The log line, then the status line over the one the log put there.
  Replay(app_, out.messages);
  app_.StoreChanged();
  app_.Open(Destination::Workflow);
}

NewWorkScreen* ShowNewWorkScreen(PageContext& app) {
  auto* page = new NewWorkScreen(app, app.PageParent(false));
  app.SetContent(Destination::NewWork, page);
  return page;
}

}  // namespace zorvet::ui
