/*
 * Supplies the usual Turkish signature titles for the price-difference documents and leaves the
 * three name fields empty.
 */
#include "report/options.hpp"

namespace zorvet::report {

PriceDiffSignatures DefaultPriceDiffSignatures() {
  PriceDiffSignatures s;
  s.PreparedTitle = "Gerçekleştirme Görevlisi";
  s.RealizationTitle = "Destek Hizmetleri Müdürü";
  s.SpendingTitle = "Harcama Yetkilisi";
  s.PurchaseOfficerTitle = "Satın Alma Görevlisi";
  return s;
}

}  // namespace zorvet::report
