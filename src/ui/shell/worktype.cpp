/*
 * Joins the feature, the work's name and its type, as given, into a Turkish refusal of three
 * paragraphs, the last naming the type to choose for fuel work and the screen to do it on.
 */
#include "ui/shell/worktype.hpp"

namespace zorvet::ui {

std::string FuelWorkRefusal(std::string_view feature, std::string_view work_name, std::string_view work_type) {
  std::string text(feature);
  text += " yalnızca akaryakıt işlerinde kullanılır.";
  text += "\n\n";
  text += work_name;
  text += " işinin hakediş türü: ";
  text += work_type;
  text += "\n\n";
  text += "Bu tür işlerde EPDK endeksli fiyat farkı uygulanmaz. ";
  text += "Akaryakıt hakedişi hazırlayacaksanız Firma ve Sözleşmeler ekranından ";
  text += "işin hakediş türünü \"";
  text += "Akaryakıt Mal Alımı";
  text += "\" olarak seçin.";
  return text;
}

}  // namespace zorvet::ui
