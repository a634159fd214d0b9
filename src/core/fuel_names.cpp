/*
 * Reduces free-form fuel names to a few canonical ones and decides whether a product passes a
 * filter. Products must equal a known spelling after normalizing, while filters are only searched
 * for telling words. An empty result stands for an unknown name on either side and matches
 * nothing.
 */
#include "core/fuel_match.hpp"
#include "core/model.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"

namespace zorvet::core {

std::string NormalizedProductName(std::string_view text) {
  // White_Space covers the no-break space, so one split does both steps.
  std::string folded = NormalizeText(text);
  std::string out;
  out.reserve(folded.size());
  bool pending_space = false;
  utf8::ForEach(folded, [&](UChar32 c, size_t b, size_t e) {
    if (utf8::IsSpace(c)) {
      // A space is held back until another character follows, so outer runs vanish and inner runs
      // shrink to one: "  a  b " gives "a b".
      pending_space = !out.empty();
      return;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(folded, b, e - b);
  });
  return out;
}

std::string CanonicalEpdkProductName(std::string_view product) {
  std::string n = NormalizedProductName(product);
  if (n == "motorin") return std::string(kMotorin);
  if (n == "kursunsuz benzin 95 oktan" || n == "kursunsuz benzin 95 oktanli") return std::string(kBenzin95);
  return {};
}

std::string CanonicalFuelFilterName(std::string_view filter) {
  std::string n = NormalizedProductName(filter);
  auto has = [&](std::string_view w) { return n.find(w) != std::string::npos; };
  bool petrol = has("benzin") || has("kursunsuz");
  bool diesel = has("motorin") || has("dizel");
  if (petrol && diesel) return std::string(kFilterBoth);
  if (petrol) return std::string(kFilterBenzin);
  if (diesel) return std::string(kFilterMotorin);
  return {};
}

bool MatchCanonicalFuel(std::string_view product, std::string_view filter) {
  // This comes before the test for kFilterBoth, or an unknown product would pass that filter.
  if (product.empty() || filter.empty()) return false;
  if (filter == kFilterBoth) return true;
  if (filter == kFilterBenzin) return product == kBenzin95;
  // Relies on CanonicalFuelFilterName: the one non-empty value left here is kFilterMotorin.
  return product == kMotorin;
}

bool MatchFuel(std::string_view product, std::string_view filter) {
  return MatchCanonicalFuel(CanonicalEpdkProductName(product), CanonicalFuelFilterName(filter));
}

}  // namespace zorvet::core
