/*
 * Turns the body of a failed answer into a SoapFault and sorts it into a FaultKind. ReadFault
 * tries the JSON form first, then walks the body as XML; both paths pass their texts through
 * Words, so what leaves here is collapsed and bounded in length. ClassifyFault then decides from
 * the HTTP status and the fault string alone, and ServiceWords joins string and detail for
 * display. Nothing is kept between calls.
 */
#include "epdk/fault.hpp"

#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "core/text.hpp"
#include "epdk/soap.hpp"
#include "epdk/xml_walk.hpp"

namespace zorvet::epdk {
namespace {

// As for the answers: nothing from a DTD is loaded or expanded.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;

// The fault's words are shown to the user; a service that sends pages of them is cut.
constexpr std::size_t kWordsBytes = 500;

// Spaces are collapsed before the cut, so runs of white space don't use up the limit; CutBytes
// backs off to a character boundary, so the result may be a few bytes shorter.
std::string Words(std::string_view text) { return CutBytes(CollapseSpaces(text), kWordsBytes); }

// The texts of the element and its descendants, joined by spaces.
std::string SubtreeText(const pugi::xml_node& node) {
  std::string out;
  xml::ForEachElement(node, [&](const pugi::xml_node& n) {
    const std::string text = core::TrimSpace(xml::Content(n));
    if (!text.empty()) {
      if (!out.empty()) out += ' ';
      out += text;
    }
    // False keeps the walk going, so every element adds its text; true would end it at the first.
    return false;
  });
  return out;
}

// Looks at direct children only and returns the first match. A null node has no children and gives
// a null node back, which lets SoapFaultOf nest calls without checking each level.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) {
  for (auto c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && xml::LocalName(c) == local) return c;
  }
  return {};
}

std::optional<SoapFault> SoapFaultOf(std::string_view body) {
  pugi::xml_document doc;
  if (!doc.load_buffer(body.data(), body.size(), kParseOptions, pugi::encoding_utf8)) return std::nullopt;
  pugi::xml_node fault;
  xml::ForEachElement(doc.document_element(), [&](const pugi::xml_node& n) {
    // Compares the local name, so the envelope's prefix doesn't matter; the first Fault ends the
    // walk.
    if (xml::LocalName(n) != "Fault") return false;
    fault = n;
    return true;
  });
  if (!fault) return std::nullopt;
  // SOAP 1.1 names first, then SOAP 1.2's.
  const auto either = [&](const pugi::xml_node& a, const pugi::xml_node& b) {
    std::string text = Words(SubtreeText(a));
    return text.empty() ? Words(SubtreeText(b)) : text;
  };
  SoapFault out;
  out.Code = either(Child(fault, "faultcode"), Child(Child(fault, "Code"), "Value"));
  out.String = either(Child(fault, "faultstring"), Child(fault, "Reason"));
  out.Detail = either(Child(fault, "detail"), Child(fault, "Detail"));
  // A fault with only a code or a detail counts as none, since ClassifyFault and ServiceWords both
  // work from the string.
  if (out.String.empty()) return std::nullopt;
  return out;
}

// Expects a code point up to 0x10FFFF that is no surrogate; JsonString sees to both. Example:
// 0x131 (ı) takes the two-byte branch, 0xC0 | 4 and 0x80 | 0x31, giving C4 B1.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The JSON string that starts at text[i] (the opening quote), or none.
std::optional<std::string> JsonString(std::string_view text, std::size_t i) {
  if (i >= text.size() || text[i] != '"') return std::nullopt;
  std::string out;
  const auto hex4 = [&](std::size_t at) -> std::optional<uint32_t> {
    if (at + 4 > text.size()) return std::nullopt;
    uint32_t v = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
      const char c = text[k];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
  };
  // Running off the end without a closing quote yields none, so a truncated string is never
  // returned in part.
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return std::nullopt;
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'u': {
        auto cp = hex4(i + 1);
        if (!cp) return std::nullopt;
        // Leaves i on the last hex digit; the loop's own ++i steps past it.
        i += 4;
        if (*cp >= 0xD800 && *cp < 0xDC00 && i + 2 < text.size() && text[i + 1] == '\\' && text[i + 2] == 'u') {
          if (auto low = hex4(i + 3); low && *low >= 0xDC00 && *low < 0xE000) {
            *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
            i += 6;
          }
        }
        if (*cp >= 0xD800 && *cp < 0xE000) *cp = 0xFFFD;  // a lone surrogate
        AppendUtf8(out, *cp);
        break;
      }
      default:
        out += text[i];  // \" \\ \/
    }
  }
  return std::nullopt;
}

// The gateway's {"fault":{"faultString":"..."}}: the first "faultString" key's value.
std::optional<SoapFault> JsonFaultOf(std::string_view body) {
  const std::string trimmed = core::TrimSpace(body);
  if (!trimmed.starts_with('{')) return std::nullopt;
  const std::string_view text = trimmed;
  // A plain text search, not a JSON parse: the key counts at any depth, and an occurrence without
  // a usable string value moves the search on to the next.
  for (std::size_t at = text.find("\"faultString\""); at != std::string_view::npos;
       at = text.find("\"faultString\"", at + 1)) {
    // 13 is the length of the key with its two quotes.
    std::size_t i = at + 13;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (auto value = JsonString(text, i)) {
      SoapFault out;
      // JsonString copies raw bytes unchecked, so the value goes through ValidUTF8 before it is
      // collapsed and cut.
      out.String = Words(core::ValidUTF8(*value));
      if (!out.String.empty()) return out;
    }
  }
  return std::nullopt;
}

bool ContainsFoldAscii(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (xml::EqualFoldAscii(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

}  // namespace

std::optional<SoapFault> ReadFault(std::string_view body) {
  if (auto fault = JsonFaultOf(body)) return fault;
  return SoapFaultOf(body);
}

FaultKind ClassifyFault(long status, const std::optional<SoapFault>& fault) {
  if (status == 429) return FaultKind::Throttled;
  if (!fault) return FaultKind::Other;
  // 17 is the length of the phrase, compared as a prefix so that words after it don't matter; the
  // size test keeps shorter strings out.
  if (fault->String.size() >= 17 &&
      xml::EqualFoldAscii(std::string_view(fault->String).substr(0, 17), "Sorgu Yetkisi Yok")) {
    return FaultKind::Refused;
  }
  // The stem matches "throttled" and "Throttling" alike, anywhere in the string.
  if (ContainsFoldAscii(fault->String, "throttl")) return FaultKind::Throttled;
  return FaultKind::Other;
}

std::string ServiceWords(const SoapFault& fault) {
  if (fault.Detail.empty() || fault.Detail == fault.String) return fault.String;
  return fault.String + " (" + fault.Detail + ")";
}

}  // namespace zorvet::epdk
