#include "store/json.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace zorvet::store {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, uint32_t cp) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
size_t Utf8Length(std::string_view s, size_t i, uint32_t& cp) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t n = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Go's shortest float form for JSON: fixed between 1e-6 and 1e21, else
// exponent form without a padded exponent ("1e-7", "1e+21").
std::string JsonDouble(double d) {
  if (d == 0) return "0";  // -0 reads back as 0: one content, one text
  char buf[64];
  double a = std::fabs(d);
  bool exp_form = a != 0 && (a < 1e-6 || a >= 1e21);
  auto res = std::to_chars(buf, buf + sizeof buf, d, exp_form ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buf, res.ptr);
  if (exp_form) {
    size_t e = text.find('e');
    if (e != std::string::npos && e + 2 < text.size() && text[e + 2] == '0') text.erase(e + 2, 1);
  }
  return text;
}

bool WriteValue(std::string& out, const core::Value& v);

bool WriteMap(std::string& out, const core::ValueMap& m) {
  out += '{';
  bool first = true;
  for (const auto& [k, v] : m) {  // std::map orders keys by unsigned bytes
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, k);
    out += ':';
    if (!WriteValue(out, v)) return false;
  }
  out += '}';
  return true;
}

void WriteDeductions(std::string& out, const std::vector<core::DeductionItem>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += "{\"amount\":";
    AppendJsonString(out, items[i].Amount.PlainText());
    out += ",\"key\":";
    AppendJsonString(out, items[i].Key);
    out += ",\"label\":";
    AppendJsonString(out, items[i].Label);
    out += '}';
  }
  out += ']';
}

bool WriteValue(std::string& out, const core::Value& v) {
  const auto& st = v.storage();
  if (std::holds_alternative<std::monostate>(st)) {
    out += "null";
  } else if (const auto* s = std::get_if<std::string>(&st)) {
    AppendJsonString(out, *s);
  } else if (const auto* i = std::get_if<int64_t>(&st)) {
    out += std::to_string(*i);
  } else if (const auto* d = std::get_if<double>(&st)) {
    if (!std::isfinite(*d)) return false;
    out += JsonDouble(*d);
  } else if (const auto* dec = std::get_if<core::Decimal>(&st)) {
    AppendJsonString(out, dec->PlainText());
  } else if (const auto* b = std::get_if<bool>(&st)) {
    out += *b ? "true" : "false";
  } else if (const auto* list = std::get_if<core::ValueList>(&st)) {
    out += '[';
    for (size_t k = 0; k < list->size(); ++k) {
      if (k) out += ',';
      if (!WriteValue(out, (*list)[k])) return false;
    }
    out += ']';
  } else if (const auto* map = std::get_if<core::ValueMap>(&st)) {
    return WriteMap(out, *map);
  } else if (const auto* items = std::get_if<std::vector<core::DeductionItem>>(&st)) {
    WriteDeductions(out, *items);
  } else if (const auto* maps = std::get_if<core::MapList>(&st)) {
    out += '[';
    for (size_t k = 0; k < maps->size(); ++k) {
      if (k) out += ',';
      if (!WriteMap(out, (*maps)[k])) return false;
    }
    out += ']';
  }
  return true;
}

core::Error UnsupportedNumber() { return core::NewError("json: desteklenmeyen sayı değeri"); }

core::Value FromJson(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::string:
      return core::Value(j.get<std::string>());
    case nlohmann::json::value_t::boolean:
      return core::Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return core::Value(j.get<double>());
    case nlohmann::json::value_t::array: {
      core::ValueList list;
      list.reserve(j.size());
      for (const auto& e : j) list.push_back(FromJson(e));
      return core::Value(std::move(list));
    }
    case nlohmann::json::value_t::object: {
      core::ValueMap map;
      for (auto it = j.begin(); it != j.end(); ++it) map[it.key()] = FromJson(it.value());
      return core::Value(std::move(map));
    }
    default:
      return core::Value();
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '<': case '>': case '&': AppendEscape(out, c); break;
        default:
          if (c < 0x20) AppendEscape(out, c);
          else out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t n = Utf8Length(text, i, cp);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
    } else if (cp == 0x2028 || cp == 0x2029) {
      AppendEscape(out, cp);  // line separators break JavaScript readers
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  out += '"';
}

core::Result<std::string> WriteJson(const core::Value& value) {
  std::string out;
  if (!WriteValue(out, value)) return UnsupportedNumber();
  return out;
}

core::Result<std::string> WriteJson(const core::ValueMap& map) {
  std::string out;
  if (!WriteMap(out, map)) return UnsupportedNumber();
  return out;
}

// ---- JsonWriter ----

void JsonWriter::Separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  if (!first_.empty()) first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  if (!first_.empty()) first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  AppendJsonString(out_, key);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  Separate();
  AppendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t n) {
  Separate();
  out_ += std::to_string(n);
  return *this;
}

JsonWriter& JsonWriter::Value(const core::Value& value) {
  Separate();
  if (!WriteValue(out_, value)) failed_ = true;
  return *this;
}

core::Result<std::string> JsonWriter::Finish() && {
  if (failed_) return UnsupportedNumber();
  return std::move(out_);
}

// ---- reading ----

std::optional<core::Value> ReadJson(std::string_view text) {
  try {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return FromJson(j);
  } catch (const std::exception&) {
    return std::nullopt;  // the reader's own limits; stored text that fails them reads as nothing
  }
}

core::ValueMap ReadJsonObject(std::string_view text) {
  auto v = ReadJson(text);
  if (!v) return {};
  if (auto* m = v->As<core::ValueMap>()) return std::move(*m);
  return {};
}

}  // namespace zorvet::store
