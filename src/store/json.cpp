/*
 * Turns values into canonical JSON text and reads such text back. Writing walks a value
 * recursively into one output string and signals an unwritable number with a false return, which
 * the public functions turn into an error. Reading hands events from the nlohmann SAX parser to
 * one of two handlers: one builds a whole value, the other picks a few texts out of one list. Both
 * track the open containers on their own stack, and their result is taken once, after parsing
 * ends.
 */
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
  // Lead bytes below 0xC2 are ASCII, continuation bytes or the overlong starters C0 and C1; from
  // 0xF5 on the code point would pass U+10FFFF.
  size_t n = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for n = 2, 3, 4. For "ş" (C5 9F),
  // 0xC5 & 0x1F is 5, and the loop makes (5 << 6) | 0x1F = 0x15F.
  cp = c & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Two-byte overlongs are already excluded by the 0xC2 bound. Surrogates are refused because
  // UTF-8 may not encode them.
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
  // Without a precision, to_chars gives the shortest text that reads back as the same double. The
  // bounds on the fixed form keep it well inside the buffer.
  auto res =
      std::to_chars(buf, buf + sizeof buf, d, exp_form ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buf, res.ptr);
  // to_chars pads the exponent to two digits, so one zero at most has to go: "1e-07" has 'e' at 1
  // and '0' at 3, and becomes "1e-7".
  if (exp_form) {
    size_t e = text.find('e');
    if (e != std::string::npos && e + 2 < text.size() && text[e + 2] == '0') text.erase(e + 2, 1);
  }
  return text;
}

// Declared ahead because maps and values write each other.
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

// The member names are written by hand in ascending order, as WriteMap would order them; a new
// member has to keep that order or equal content stops giving the canonical text.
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

// On false, `out` is left holding the text written so far, so a caller must discard it.
bool WriteValue(std::string& out, const core::Value& v) {
  const auto& st = v.storage();
  if (std::holds_alternative<std::monostate>(st)) {
    out += "null";
  } else if (const auto* s = std::get_if<std::string>(&st)) {
    AppendJsonString(out, *s);
  } else if (const auto* i = std::get_if<int64_t>(&st)) {
    out += std::to_string(*i);
  } else if (const auto* d = std::get_if<double>(&st)) {
    // JSON has no form for NaN or infinity.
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

// Builds the value while the parser reads, on a stack of open containers
// instead of recursion, and refuses nesting deeper than kMaxJsonDepth: a
// payload comes from the database file, which a restore may bring from
// anywhere.
class ValueBuilder {
 public:
  using json = nlohmann::json;

  bool null() { return Put(core::Value()); }
  bool boolean(bool b) { return Put(core::Value(b)); }
  // Whole numbers become doubles as well: 5 is read as 5.0 and written again as "5". Beyond 2^53
  // neighbouring integers can fall on the same double.
  bool number_integer(json::number_integer_t n) { return Put(core::Value(static_cast<double>(n))); }
  bool number_unsigned(json::number_unsigned_t n) { return Put(core::Value(static_cast<double>(n))); }
  bool number_float(json::number_float_t d, const json::string_t&) { return Put(core::Value(d)); }
  bool string(json::string_t& text) { return Put(core::Value(std::move(text))); }
  bool binary(json::binary_t&) { return false; }  // not in JSON text
  bool start_object(std::size_t) { return Open(core::ValueMap{}); }
  bool key(json::string_t& key) {
    // The parser reports a key only inside an object, so a frame is open here. The key stays in
    // that frame while a nested container is built above it.
    open_.back().key = std::move(key);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(core::ValueList{}); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    error_ = "json: geçersiz metin (" + std::to_string(position) + ". karakter)";
    return false;
  }

  // A refusal for depth stops the parser without a parse_error call, so the stored message is
  // looked at before the general one. The root is moved out, hence a single call.
  core::Result<core::Value> Take(bool parsed) {
    if (!error_.empty()) return core::NewError(error_);
    if (!parsed || !root_) return core::NewError("json: geçersiz metin");
    return std::move(*root_);
  }

 private:
  struct Frame {
    core::Value container;
    std::string key;  // of the next member, in a map
  };

  bool Open(core::Value container) {
    // Tested before the push: 256 containers may be open at once, and the 257th is refused.
    if (open_.size() >= kMaxJsonDepth) {
      error_ = "json: iç içe dizi ve nesne derinliği " + std::to_string(kMaxJsonDepth) + " düzeyi aşıyor";
      return false;
    }
    open_.push_back({std::move(container), {}});
    return true;
  }

  // The finished container leaves the stack before Put runs, so that Put sees its parent on top,
  // or an empty stack for the outermost one.
  bool Close() {
    core::Value done = std::move(open_.back().container);
    open_.pop_back();
    return Put(std::move(done));
  }

  // Places a finished value. In {"a":[1]} the 1 joins the list, closing the list stores it under
  // "a", and closing the map makes it the root.
  bool Put(core::Value value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return true;
    }
    auto& top = open_.back();
    if (auto* list = top.container.As<core::ValueList>()) {
      list->push_back(std::move(value));
    } else if (auto* map = top.container.As<core::ValueMap>()) {
      (*map)[top.key] = std::move(value);  // of a repeated key the last counts
    }
    return true;
  }

  std::vector<Frame> open_;
  std::optional<core::Value> root_;
  std::string error_;
};

// The reader of ReadJsonListTexts: keeps only the wanted members' texts.
class ListTextPicker {
 public:
  using json = nlohmann::json;
  // Holds a view and a reference, not copies: both arguments must outlive the parse.
  ListTextPicker(std::string_view list_key, const std::vector<std::string_view>& keys)
      : list_key_(list_key), keys_(keys) {}

  bool null() { return Scalar(nullptr); }
  bool boolean(bool) { return Scalar(nullptr); }
  bool number_integer(json::number_integer_t) { return Scalar(nullptr); }
  bool number_unsigned(json::number_unsigned_t) { return Scalar(nullptr); }
  bool number_float(json::number_float_t, const json::string_t&) { return Scalar(nullptr); }
  bool string(json::string_t& text) { return Scalar(&text); }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(json::string_t& key) {
    Frame& top = open_.back();
    // Forgets the previous member, so a value under an unwanted key is not stored in the last
    // wanted slot.
    top.slot = -1;
    if (top.role == Role::Root) {
      top.slot = key == list_key_ ? 0 : -1;
      if (top.slot == 0) rows_.clear();  // of a repeated key the last counts
    } else if (top.role == Role::Row) {
      for (size_t i = 0; i < keys_.size(); ++i)
        if (key == keys_[i]) top.slot = static_cast<int>(i);
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  std::vector<std::vector<std::string>> Take(bool parsed) {
    // A failure late in the text also drops the rows gathered before it.
    if (!parsed || failed_) return {};
    return std::move(rows_);
  }

 private:
  enum class Role { Root, List, Row, Other };
  struct Frame {
    Role role;
    int slot = -1;  // the member whose value comes next, in the root or a row
  };

  // A value in place of a wanted member: its text, or "" when it is none.
  void Set(const std::string* text) {
    if (open_.empty()) return;
    Frame& top = open_.back();
    // Storing "" for a non-text matters with repeated keys: in {"a":"x","a":1} the second value
    // must erase "x".
    if (top.role == Role::Row && top.slot >= 0) rows_.back()[static_cast<size_t>(top.slot)] = text ? *text : "";
  }
  bool Scalar(const std::string* text) {
    Set(text);
    return true;
  }
  // Gives the new container its role from its parent. With list key "rows" and key "a",
  // {"rows":[{"a":"x","b":{"a":"y"}}]} opens Root, List, Row, Other; the inner "a" sits in Other,
  // where keys are not matched, so the row is just "x".
  bool Open(bool object) {
    if (open_.size() >= kMaxJsonDepth) {
      failed_ = true;
      return false;
    }
    Role role = Role::Other;
    if (open_.empty()) {
      role = object ? Role::Root : Role::Other;
    } else {
      const Frame& top = open_.back();
      // A container is no text, so a wanted member holding one becomes "". This must come before
      // the push, while the row is still on top.
      Set(nullptr);
      if (top.role == Role::Root && top.slot == 0 && !object) role = Role::List;
      if (top.role == Role::List && object) {
        role = Role::Row;
        // The row starts with one empty text per wanted key, which is what absent members keep.
        rows_.emplace_back(keys_.size());
      }
    }
    open_.push_back({role});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::string_view list_key_;
  const std::vector<std::string_view>& keys_;
  std::vector<Frame> open_;
  std::vector<std::vector<std::string>> rows_;
  bool failed_ = false;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '<':
        case '>':
        case '&':
          AppendEscape(out, c);
          break;
        default:
          if (c < 0x20)
            AppendEscape(out, c);
          else
            out += static_cast<char>(c);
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

// No comma handling is needed here: BeginObject already marked the parent as having an entry, so
// the next sibling gets its comma.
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
  // The failure is remembered and writing goes on, so a chain of calls needs one check, in Finish.
  if (!WriteValue(out_, value)) failed_ = true;
  return *this;
}

// Callable on an rvalue only, because it moves the text out of the writer.
core::Result<std::string> JsonWriter::Finish() && {
  if (failed_) return UnsupportedNumber();
  return std::move(out_);
}

// ---- reading ----

core::Result<core::Value> ParseJson(std::string_view text) {
  try {
    ValueBuilder builder;
    // The pointer range means the view needs no terminating zero. Text left over after the value
    // counts as an error.
    const bool parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    return builder.Take(parsed);
  } catch (const std::exception&) {
    return core::NewError("json: geçersiz metin");  // the reader's own limits
  }
}

std::optional<core::Value> ReadJson(std::string_view text) {
  auto value = ParseJson(text);
  if (!value.ok()) return std::nullopt;
  return std::move(*value);
}

std::vector<std::vector<std::string>> ReadJsonListTexts(std::string_view text, std::string_view list_key,
                                                        const std::vector<std::string_view>& keys) {
  try {
    ListTextPicker picker(list_key, keys);
    const bool parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &picker);
    return picker.Take(parsed);
  } catch (const std::exception&) {
    return {};
  }
}

core::ValueMap ReadJsonObject(std::string_view text) {
  auto v = ReadJson(text);
  // Unreadable text, a list and a stored {} give the same empty map; a caller who must tell them
  // apart needs ParseJson.
  if (!v) return {};
  if (auto* m = v->As<core::ValueMap>()) return std::move(*m);
  return {};
}

}  // namespace zorvet::store
