#include "ui/screens/contracts/contract_form.hpp"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/hakedis_types.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

ContractForm::ContractForm(const Palette& p, std::function<void(bool)> on_save, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("contractForm"));
  auto entry = [](const char* key, const char* start = "") { return NamedEntry(key, start); };
  company_ = entry("CompanyName");
  work_ = entry("WorkName");
  number_ = entry("ContractNo");
  type_ = NamedSelect("HakedisType", core::kHakedisTypes);
  idare_ = entry("IdareName");
  department_ = entry("DepartmentName");
  year_ = entry("ApplicationYr");
  project_ = entry("ProjectNo");
  contract_date_ = entry("ContractDate");
  tender_date_ = entry("TenderDate");
  decision_date_ = entry("TenderDecisionDate");
  decision_no_ = entry("TenderDecisionNo");
  delivery_ = entry("DeliveryDate");
  duration_ = entry("DurationText");
  finish_ = entry("FinishDate");
  revised_finish_ = entry("RevisedFinishDate");
  amount_ = entry("ContractAmount");
  vat_mode_ = NamedSelect("ContractVATMode", kVATModeOptions);
  vat_rate_ = entry("KDVRate", "20");
  status_ = NamedSelect("Status", kContractStatusOptions);
  income_tax_ = entry("IncomeTaxRate", "0");
  stamp_tax_ = entry("StampTaxRate", "0");
  withholding_ = entry("VATWithholdingRate", "0");
  notes_ = NamedMultiLine("Notes");

  const QString date_hint = QStringLiteral("GG.AA.YYYY");
  auto f = [&p](const char* label, QWidget* w, const QString& hint = QString()) {
    return FieldWithHint(p, QString::fromUtf8(label), hint, w);
  };
  // The card is in place before its sections: a widget added to a parent
  // is walked with all its children, so adding filled ones again and again
  // costs a frame on this page.
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(PanelCard(p, QStringLiteral("İş / Sözleşme Bilgileri"),
                             QStringLiteral("Ör No 4 formundaki alanlar. Yüklenici alanı yukarıda kaydettiğiniz "
                                            "firmayla eşleşmelidir."),
                             body));
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("İŞ TANIMI"), 4,
      {f("Yüklenici Firma", company_), f("İşin Adı", work_), f("Sözleşme No", number_),
       f("Hakediş Türü", type_, QStringLiteral("Akaryakıt seçilirse EPDK ve fiyat farkı ekranları açılır"))},
      box->parentWidget()));
  box->addWidget(TitledFormGrid(p, QStringLiteral("İDARİ BİLGİLER"), 4,
                                {f("İdare Adı", idare_), f("Müdürlük / Birim", department_), f("Uygulama Yılı", year_),
                                 f("Proje / Etüt No", project_)},
                                box->parentWidget()));
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("İHALE VE SÖZLEŞME TARİHLERİ"), 4,
                     {f("Sözleşme Tarihi", contract_date_, date_hint), f("İhale Tarihi", tender_date_, date_hint),
                      f("İhale Karar Tarihi", decision_date_, date_hint), f("İhale Karar No", decision_no_)},
                     box->parentWidget()));
  box->addWidget(TitledFormGrid(
      p, QStringLiteral("İŞ SÜRESİ"), 4,
      {f("İşyeri Teslim Tarihi", delivery_, date_hint), f("İşin Süresi", duration_, QStringLiteral("Örn: 10 Ay")),
       f("İş Bitim Tarihi", finish_, date_hint),
       f("Revize İş Bitim", revised_finish_, QStringLiteral("Süre uzatımı varsa"))},
      box->parentWidget()));
  box->addWidget(TitledFormGrid(p, QStringLiteral("BEDEL VE KDV"), 4,
                                {f("Sözleşme Bedeli", amount_, Q(ContractAmountHint())), f("Bedel Niteliği", vat_mode_),
                                 f("KDV Oranı (%)", vat_rate_), f("Durum", status_)},
                                box->parentWidget()));
  const QString none = QStringLiteral("Yoksa 0");
  box->addWidget(
      TitledFormGrid(p, QStringLiteral("KESİNTİ ORANLARI"), 4,
                     {f("Gelir/Kurumlar Vergisi (%)", income_tax_, none), f("Damga Vergisi (%)", stamp_tax_, none),
                      f("KDV Tevkifatı (%)", withholding_, none), f("Notlar", notes_)},
                     box->parentWidget()));
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar({
      NewButton(QStringLiteral("İşi / Sözleşmeyi Kaydet"), "documentSave", [on_save] { on_save(false); }),
      PrimaryButton(QStringLiteral("Kaydet ve Aktif Yap"), "confirm", [on_save] { on_save(true); }),
      NewButton(QStringLiteral("Yeni İş"), "contentAdd",
                [this] {
                  Clear();
                  if (on_cleared) on_cleared();
                }),
  }));
}

ContractFormValues ContractForm::Values() const {
  ContractFormValues v;
  v.company_name = Text(company_);
  v.work_name = Text(work_);
  v.contract_no = Text(number_);
  v.hakedis_type = Text(type_);
  v.idare_name = Text(idare_);
  v.department_name = Text(department_);
  v.application_year = Text(year_);
  v.project_no = Text(project_);
  v.contract_date = Text(contract_date_);
  v.tender_date = Text(tender_date_);
  v.tender_decision_date = Text(decision_date_);
  v.tender_decision_no = Text(decision_no_);
  v.delivery_date = Text(delivery_);
  v.duration_text = Text(duration_);
  v.finish_date = Text(finish_);
  v.revised_finish_date = Text(revised_finish_);
  v.contract_amount = Text(amount_);
  v.contract_vat_mode = Text(vat_mode_);
  v.kdv_rate = Text(vat_rate_);
  v.status = Text(status_);
  v.income_tax_rate = Text(income_tax_);
  v.stamp_tax_rate = Text(stamp_tax_);
  v.vat_withholding_rate = Text(withholding_);
  v.notes = Text(notes_);
  return v;
}

void ContractForm::SetValues(const ContractFormValues& v) {
  SetText(company_, v.company_name);
  SetText(work_, v.work_name);
  SetText(number_, v.contract_no);
  SetChoice(type_, v.hakedis_type);
  SetText(idare_, v.idare_name);
  SetText(department_, v.department_name);
  SetText(year_, v.application_year);
  SetText(project_, v.project_no);
  SetText(contract_date_, v.contract_date);
  SetText(tender_date_, v.tender_date);
  SetText(decision_date_, v.tender_decision_date);
  SetText(decision_no_, v.tender_decision_no);
  SetText(delivery_, v.delivery_date);
  SetText(duration_, v.duration_text);
  SetText(finish_, v.finish_date);
  SetText(revised_finish_, v.revised_finish_date);
  SetText(amount_, v.contract_amount);
  SetChoice(vat_mode_, v.contract_vat_mode);
  SetText(vat_rate_, v.kdv_rate);
  SetChoice(status_, v.status);
  SetText(income_tax_, v.income_tax_rate);
  SetText(stamp_tax_, v.stamp_tax_rate);
  SetText(withholding_, v.vat_withholding_rate);
  SetText(notes_, v.notes);
}

}  // namespace zorvet::ui
