#include "epdk/soap.hpp"

#include <fmt/format.h>


#include <algorithm>
#include <optional>
#include <pugixml.hpp>

#include "core/sha256.hpp"
#include "core/text.hpp"
#include "epdk/xml_walk.hpp"

namespace zorvet::epdk {
namespace {

constexpr std::string_view kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::size_t kSummaryBytes = 300;

// No DOCTYPE, processing instruction or comment is kept, and only the five
// predefined entities and character references are resolved: nothing from a
// DTD is ever loaded or expanded.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata;

std::string EscapeAttribute(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Length of the UTF-8 sequence starting at text[i] and its code point, or
// {1, nullopt} for a stray byte.
std::pair<std::size_t, std::optional<char32_t>> DecodeAt(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return {1, b0};
  std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > text.size()) return {1, std::nullopt};
  char32_t cp = b0 & (0x3F >> (len - 1));
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return {1, std::nullopt};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {len, cp};
}

bool IsUnicodeSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

using xml::Content;
using xml::EqualFoldAscii;
using xml::ForEachElement;
using xml::LocalName;

pugi::xml_node FindReturnNode(const pugi::xml_node& root) {
  pugi::xml_node found;
  ForEachElement(root, [&](const pugi::xml_node& n) {
    if (!EqualFoldAscii(LocalName(n), "return")) return false;
    found = n;
    return true;
  });
  return found;
}

std::vector<std::string> CollectText(const pugi::xml_node& root) {
  std::vector<std::string> texts;
  ForEachElement(root, [&](const pugi::xml_node& n) {
    auto text = core::TrimSpace(Content(n));
    if (!text.empty()) texts.push_back(std::move(text));
    return false;
  });
  return texts;
}

// The text without the white space at its ends, as core::TrimSpace gives it.
// Plain ASCII ends, as nearly every field has, are trimmed within the view;
// otherwise the trimmed copy is made in `storage`, which the view then points into.
std::string_view Trimmed(std::string_view text, std::string& storage) {
  const auto ascii_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && ascii_space(text.back())) text.remove_suffix(1);
  if (text.empty() ||
      (static_cast<unsigned char>(text.front()) < 0x80 && static_cast<unsigned char>(text.back()) < 0x80)) {
    return text;
  }
  storage = core::TrimSpace(text);
  return storage;
}

// The trimmed text of the element; `storage` may alias the view Trimmed is
// given, as TrimSpace's copy is made before it is assigned.
std::string_view TrimmedContent(const pugi::xml_node& node, std::string& storage) {
  return Trimmed(xml::ContentView(node, storage), storage);
}

struct PriceRecord {
  pugi::xml_node YakitTipi, Birim, Fiyat;
};

// The records in document order: every element with a YakitTipi, a Birim and
// a Fiyat among its child elements, the last child of each name counting.
// One walk looks at each element's name once, for its parent's record; the
// records of the open elements are kept on a path.
std::vector<PriceRecord> CollectPriceNodes(const pugi::xml_node& root) {
  std::vector<PriceRecord> seen;  // one per element, in document order
  std::vector<std::size_t> path;  // the open elements, as indices into `seen`
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element) {
      if (!path.empty()) {
        PriceRecord& parent = seen[path.back()];
        const std::string_view name = LocalName(node);
        if (name == "YakitTipi") {
          parent.YakitTipi = node;
        } else if (name == "Birim") {
          parent.Birim = node;
        } else if (name == "Fiyat") {
          parent.Fiyat = node;
        }
      }
      if (const auto child = node.first_child()) {
        path.push_back(seen.size());
        seen.emplace_back();
        node = child;
        continue;
      }
    }
    // Up past every element whose last child this was.
    while (node != root && !node.next_sibling()) {
      node = node.parent();
      path.pop_back();
    }
    if (node == root) break;
    node = node.next_sibling();
  }
  std::erase_if(seen, [](const PriceRecord& r) { return !(r.YakitTipi && r.Birim && r.Fiyat); });
  return seen;
}

// "47,12" and "47.12" both read as 47.12; anything else is no price.
std::optional<core::Decimal> ParsePrice(std::string_view text) {
  std::string price(text);
  for (char& c : price) {
    if (c == ',') c = '.';
  }
  return core::Decimal::Parse(price);
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::string ParserMessage(const pugi::xml_parse_result& r) {
  return fmt::format("{} (konum {})", XmlStatusText(r.status), r.offset);
}

bool IsXmlSpace(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// Nothing but Unicode white space; a body that starts with a visible ASCII
// character, as every answer does, is decided at once.
bool IsBlank(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return true;
  if (static_cast<unsigned char>(text[first]) < 0x80) return false;
  return core::TrimSpace(text.substr(first)).empty();
}

// Parsed as a fragment, the document keeps what stands beside its root,
// which the parser otherwise drops without a word: a second root (whose
// records would be lost) or text. Comments and processing instructions are
// not kept, and may stand there. Why the document has not one root, or empty.
std::string RootProblem(const pugi::xml_document& doc) {
  int roots = 0;
  std::string first;  // the first thing beside the root, in document order
  for (auto n = doc.first_child(); n; n = n.next_sibling()) {
    std::string problem;
    switch (n.type()) {
      case pugi::node_element:
        if (++roots > 1) problem = fmt::format("birden fazla kök öğe var (konum {})", n.offset_debug() - 1);
        break;
      case pugi::node_pcdata:
        if (!IsXmlSpace(n.value())) problem = fmt::format("kök öğenin dışında metin var (konum {})", n.offset_debug());
        break;
      case pugi::node_cdata:
        problem = fmt::format("kök öğenin dışında CDATA bölümü var (konum {})", n.offset_debug() - 9);
        break;
      default:
        break;
    }
    if (first.empty()) first = std::move(problem);
  }
  return roots == 0 ? std::string("kök öğe yok") : first;
}

bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// A reference between "&" and ";": one of the five predefined entities or a
// character reference to a character XML allows.
bool IsKnownReference(std::string_view name) {
  if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint32_t code = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9' ? c - '0' : -1;
    if (hex && d < 0) d = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    if (code > 0x10FFFF) return false;
  }
  return IsXmlChar(code);
}

// The parser resolves the predefined entities and character references but
// keeps any other "&name;" as text and skips a DTD: data that is no
// well-formed XML would pass as prices. Why the text is not, or empty.
std::string ReferenceProblem(std::string_view xml) {
  const auto skip = [&](std::size_t from, std::string_view close) {
    const auto end = xml.find(close, from);
    return end == std::string_view::npos ? xml.size() : end + close.size();
  };
  // Plain text is jumped over: to the next "<", or the next "&" (kept, as most texts have none).
  std::size_t next_amp = xml.find('&');
  for (std::size_t i = 0; i < xml.size();) {
    if (next_amp < i) next_amp = xml.find('&', i);
    if (xml[i] != '<' && xml[i] != '&') {
      i = std::min(xml.find('<', i), next_amp);
      if (i == std::string_view::npos) break;
      continue;
    }
    const std::string_view rest = xml.substr(i);
    if (rest.starts_with("<![CDATA[")) {
      i = skip(i + 9, "]]>");
    } else if (rest.starts_with("<!--")) {
      i = skip(i + 4, "-->");
    } else if (rest.starts_with("<?")) {
      i = skip(i + 2, "?>");
    } else if (rest.starts_with("<!")) {
      return fmt::format("DTD kabul edilmez (konum {})", i);
    } else if (xml[i] == '&') {
      const auto semi = xml.find(';', i);
      const std::string_view name =
          semi == std::string_view::npos ? std::string_view() : xml.substr(i + 1, semi - i - 1);
      if (!IsKnownReference(name)) {
        const std::string_view shown =
            semi == std::string_view::npos || semi - i > 40 ? xml.substr(i, 1) : xml.substr(i, semi - i + 1);
        return fmt::format("geçersiz varlık başvurusu {} (konum {})", shown, i);
      }
      i = semi + 1;
    } else {
      ++i;
    }
  }
  return {};
}

}  // namespace

std::string XmlStatusText(int status) {
  switch (status) {
    case pugi::status_ok:
      return "hata yok";
    case pugi::status_file_not_found:
      return "dosya bulunamadı";
    case pugi::status_io_error:
      return "okuma hatası";
    case pugi::status_out_of_memory:
      return "bellek yetmedi";
    case pugi::status_internal_error:
      return "XML okuyucusunun iç hatası";
    case pugi::status_unrecognized_tag:
      return "etiket tanınmadı";
    case pugi::status_bad_pi:
      return "XML bildirimi ya da işlem talimatı bozuk";
    case pugi::status_bad_comment:
      return "açıklama (yorum) bozuk";
    case pugi::status_bad_cdata:
      return "CDATA bölümü bozuk";
    case pugi::status_bad_doctype:
      return "belge türü bildirimi bozuk";
    case pugi::status_bad_pcdata:
      return "metin bölümü bozuk";
    case pugi::status_bad_start_element:
      return "başlangıç etiketi bozuk";
    case pugi::status_bad_attribute:
      return "öznitelik bozuk";
    case pugi::status_bad_end_element:
      return "bitiş etiketi bozuk";
    case pugi::status_end_element_mismatch:
      return "başlangıç ve bitiş etiketleri eşleşmiyor";
    case pugi::status_append_invalid_root:
      return "düğüm bu köke eklenemez";
    case pugi::status_no_document_element:
      return "kök öğe yok";
    default:
      return "bilinmeyen XML hatası";
  }
}

std::string BuildSoapEnvelope(const core::Date& day, std::string_view service_namespace) {
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<soapenv:Envelope xmlns:soapenv=\"{}\" xmlns:gen=\"{}\">\n"
      "  <soapenv:Header/>\n"
      "  <soapenv:Body>\n"
      "    <gen:{}>\n"
      "      <sorguNo>{}</sorguNo>\n"
      "      <parametreler>{:02}/{:02}/{:04}</parametreler>\n"
      "    </gen:{}>\n"
      "  </soapenv:Body>\n"
      "</soapenv:Envelope>",
      kSoapEnvelopeNamespace, EscapeAttribute(service_namespace), kOperation, kSorguNo, day.day, day.month, day.year,
      kOperation);
}

core::Result<std::vector<core::FuelPrice>> ParseResponse(std::string_view body, const core::Date& day) {
  if (IsBlank(body)) return core::NewEpdkServiceError("EPDK boş cevap döndürdü.");

  pugi::xml_document outer;
  auto parsed = outer.load_buffer(body.data(), body.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    return core::NewEpdkServiceError(fmt::format("SOAP/XML cevap okunamadı: {}. Cevap başlangıcı: {}",
                                                 ParserMessage(parsed), CutBytes(CollapseSpaces(body), kSummaryBytes)));
  }
  const auto root = outer.document_element();
  const auto ret = FindReturnNode(root);
  if (!ret) {
    return core::NewEpdkServiceError("SOAP cevabında return alanı bulunamadı. Özet: " +
                                     CutBytes(JoinWords(CollectText(root)), kSummaryBytes));
  }

  std::string inner_storage;
  const std::string_view inner = TrimmedContent(ret, inner_storage);
  if (inner.empty()) return std::vector<core::FuelPrice>{};

  pugi::xml_document data;
  parsed = data.load_buffer(inner.data(), inner.size(), kParseOptions | pugi::parse_fragment, pugi::encoding_utf8);
  std::string problem = parsed ? ReferenceProblem(inner) : ParserMessage(parsed);
  if (problem.empty()) problem = RootProblem(data);
  if (!problem.empty()) {
    return core::NewEpdkServiceError(fmt::format("İç veri XML olarak okunamadı: {}. İç veri başlangıcı: {}", problem,
                                                 CutBytes(CollapseSpaces(inner), kSummaryBytes)));
  }

  const std::string hash = core::Sha256Hex(inner);
  const std::vector<PriceRecord> records = CollectPriceNodes(data.document_element());
  std::vector<core::FuelPrice> prices;
  prices.reserve(records.size());  // kept as it is by the range's progress: no slack
  std::string storage;
  for (const PriceRecord& record : records) {
    auto price = ParsePrice(TrimmedContent(record.Fiyat, storage));
    if (!price) continue;
    core::FuelPrice& p = prices.emplace_back();
    p.Tarih = day;
    p.YakitTipi = TrimmedContent(record.YakitTipi, storage);
    p.Birim = TrimmedContent(record.Birim, storage);
    p.Fiyat = std::move(*price);
    p.Kaynak = kPriceSource;
    p.SorguNo = kSorguNo;
    p.RawHash = hash;
  }
  return prices;
}

std::string CollapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto [len, cp] = DecodeAt(text, i);
    if (cp && IsUnicodeSpace(*cp)) {
      pending_space = !out.empty();
    } else {
      if (pending_space) out += ' ';
      pending_space = false;
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

std::string CutBytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t end = max_bytes;
  // Back off over continuation bytes so the cut never splits a character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace zorvet::epdk
