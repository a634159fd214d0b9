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
  kdv_ = entry("KDVRate", "20");
  status_ = NamedSelect("Status", kContractStatusOptions);
  income_tax_ = entry("IncomeTaxRate", "0");
  stamp_tax_ = entry("StampTaxRate", "0");
  withholding_ = entry("VATWithholdingRate", "0");
  notes_ = NamedMultiLine("Notes");

  const QString date_hint = QStringLiteral("GG.AA.YYYY");
  auto f = [&p](const char* label, QWidget* w, const QString& hint = QString()) {
    return fieldWithHint(p, QString::fromUtf8(label), hint, w);
  };
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(formSection(
      p, QStringLiteral("İŞ TANIMI"), 4,
      {f("Yüklenici Firma", company_), f("İşin Adı", work_), f("Sözleşme No", number_),
       f("Hakediş Türü", type_, QStringLiteral("Akaryakıt seçilirse EPDK ve fiyat farkı ekranları açılır"))}));
  box->addWidget(formSection(p, QStringLiteral("İDARİ BİLGİLER"), 4,
                             {f("İdare Adı", idare_), f("Müdürlük / Birim", department_), f("Uygulama Yılı", year_),
                              f("Proje / Etüt No", project_)}));
  box->addWidget(
      formSection(p, QStringLiteral("İHALE VE SÖZLEŞME TARİHLERİ"), 4,
                  {f("Sözleşme Tarihi", contract_date_, date_hint), f("İhale Tarihi", tender_date_, date_hint),
                   f("İhale Karar Tarihi", decision_date_, date_hint), f("İhale Karar No", decision_no_)}));
  box->addWidget(
      formSection(p, QStringLiteral("İŞ SÜRESİ"), 4,
                  {f("İşyeri Teslim Tarihi", delivery_, date_hint),
                   f("İşin Süresi", duration_, QStringLiteral("Örn: 10 Ay")), f("İş Bitim Tarihi", finish_, date_hint),
                   f("Revize İş Bitim", revised_finish_, QStringLiteral("Süre uzatımı varsa"))}));
  box->addWidget(formSection(p, QStringLiteral("BEDEL VE KDV"), 4,
                             {f("Sözleşme Bedeli", amount_, Q(ContractAmountHint())), f("Bedel Niteliği", vat_mode_),
                              f("KDV Oranı (%)", kdv_), f("Durum", status_)}));
  const QString none = QStringLiteral("Yoksa 0");
  box->addWidget(
      formSection(p, QStringLiteral("KESİNTİ ORANLARI"), 4,
                  {f("Gelir/Kurumlar Vergisi (%)", income_tax_, none), f("Damga Vergisi (%)", stamp_tax_, none),
                   f("KDV Tevkifatı (%)", withholding_, none), f("Notlar", notes_)}));
  box->addWidget(transparentSpacer(12));
  box->addWidget(dividerLine(p));
  box->addWidget(transparentSpacer(8));
  box->addWidget(actionBar({
      newButton(QStringLiteral("İşi / Sözleşmeyi Kaydet"), "documentSave", [on_save] { on_save(false); }),
      primaryButton(QStringLiteral("Kaydet ve Aktif Yap"), "confirm", [on_save] { on_save(true); }),
      newButton(QStringLiteral("Yeni İş"), "contentAdd", [this] {
        clear();
        if (OnCleared) OnCleared();
      }),
  }));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panelCard(p, QStringLiteral("İş / Sözleşme Bilgileri"),
                             QStringLiteral("Ör No 4 formundaki alanlar. Yüklenici alanı yukarıda kaydettiğiniz "
                                            "firmayla eşleşmelidir."),
                             body));
}

ContractFormValues ContractForm::values() const {
  ContractFormValues v;
  v.CompanyName = Text(company_);
  v.WorkName = Text(work_);
  v.ContractNo = Text(number_);
  v.HakedisType = Text(type_);
  v.IdareName = Text(idare_);
  v.DepartmentName = Text(department_);
  v.ApplicationYear = Text(year_);
  v.ProjectNo = Text(project_);
  v.ContractDate = Text(contract_date_);
  v.TenderDate = Text(tender_date_);
  v.TenderDecisionDate = Text(decision_date_);
  v.TenderDecisionNo = Text(decision_no_);
  v.DeliveryDate = Text(delivery_);
  v.DurationText = Text(duration_);
  v.FinishDate = Text(finish_);
  v.RevisedFinishDate = Text(revised_finish_);
  v.ContractAmount = Text(amount_);
  v.ContractVATMode = Text(vat_mode_);
  v.KDVRate = Text(kdv_);
  v.Status = Text(status_);
  v.IncomeTaxRate = Text(income_tax_);
  v.StampTaxRate = Text(stamp_tax_);
  v.VATWithholdingRate = Text(withholding_);
  v.Notes = Text(notes_);
  return v;
}

void ContractForm::setValues(const ContractFormValues& v) {
  SetText(company_, v.CompanyName);
  SetText(work_, v.WorkName);
  SetText(number_, v.ContractNo);
  SetChoice(type_, v.HakedisType);
  SetText(idare_, v.IdareName);
  SetText(department_, v.DepartmentName);
  SetText(year_, v.ApplicationYear);
  SetText(project_, v.ProjectNo);
  SetText(contract_date_, v.ContractDate);
  SetText(tender_date_, v.TenderDate);
  SetText(decision_date_, v.TenderDecisionDate);
  SetText(decision_no_, v.TenderDecisionNo);
  SetText(delivery_, v.DeliveryDate);
  SetText(duration_, v.DurationText);
  SetText(finish_, v.FinishDate);
  SetText(revised_finish_, v.RevisedFinishDate);
  SetText(amount_, v.ContractAmount);
  SetChoice(vat_mode_, v.ContractVATMode);
  SetText(kdv_, v.KDVRate);
  SetChoice(status_, v.Status);
  SetText(income_tax_, v.IncomeTaxRate);
  SetText(stamp_tax_, v.StampTaxRate);
  SetText(withholding_, v.VATWithholdingRate);
  SetText(notes_, v.Notes);
}

}  // namespace zorvet::ui
