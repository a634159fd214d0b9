#pragma once
// The store's one JSON writer and its reader. Stored payloads are compact,
// object members in ascending byte order of their keys, "<", ">" and "&"
// written as \u003c, \u003e and \u0026, decimals as strings of their plain
// text; so equal content always gives equal text (the version archive
// compares hashes of it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.hpp"
#include "core/value.hpp"

namespace zorvet::store {

// Canonical JSON of a value. Fails only for a non-finite number:
// "json: desteklenmeyen sayı değeri".
core::Result<std::string> WriteJson(const core::Value& value);
core::Result<std::string> WriteJson(const core::ValueMap& map);

// Appends `text` as a JSON string literal (quotes included) with the store's
// escaping; invalid UTF-8 becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// A streaming writer for documents whose members come in a caller-given
// order (the price-difference draft payloads). Values written with Value()
// use the canonical form inside.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The next member's key; must be followed by one value.
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view text);
  JsonWriter& Int(int64_t n);
  JsonWriter& Value(const core::Value& value);
  // The text written, or the first failure of a Value().
  core::Result<std::string> Finish() &&;

 private:
  void Separate();
  std::string out_;
  std::vector<bool> first_;  // per open container: no member written yet
  bool after_key_ = false;
  bool failed_ = false;
};

// Lists and maps nest at most this deep in a text the reader accepts.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Reads stored JSON: texts, numbers (as doubles), booleans, null, lists and
// maps. Fails with "json: geçersiz metin (<n>. karakter)" or, past
// kMaxJsonDepth, "json: iç içe dizi ve nesne derinliği 256 düzeyi aşıyor".
core::Result<core::Value> ParseJson(std::string_view text);
// The same, absent when the text does not read.
std::optional<core::Value> ReadJson(std::string_view text);
// A stored JSON object as a map; empty when the text is not an object.
core::ValueMap ReadJsonObject(std::string_view text);

// Of a stored object's list `list_key`, each object's members `keys` as
// texts, in that order; the rest of the document is parsed past, not kept.
// Reads as ReadJsonObject would: a member absent or not a text is "", an
// element that is not an object is left out, of a repeated key the last
// counts, and a text that does not read as an object has no rows.
std::vector<std::vector<std::string>> ReadJsonListTexts(std::string_view text, std::string_view list_key,
                                                        const std::vector<std::string_view>& keys);

}  // namespace zorvet::store
