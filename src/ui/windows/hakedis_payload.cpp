/*
 * Turns stored JSON text into the program's own value tree without a number passing through a
 * double. The parser calls one builder method per token; scalars and finished containers go
 * through Put, which files them in the innermost open container or as the root. Open and Close
 * keep the stack of unfinished containers. A refusal stores its message and returns false, which
 * stops the parser; Take then hands out the error or the root map.
 */
#include "ui/windows/hakedis_payload.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics.hpp"

namespace zorvet::ui::hakedis {
namespace {

using Json = nlohmann::json;

// A payload comes from the database file, which a restore may bring from
// anywhere: nesting beyond this is refused rather than followed.
constexpr size_t kMaxDepth = 256;

// Builds Values as the parser walks the text; numbers keep their token.
class ExactBuilder : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Put(core::Value()); }
  bool boolean(bool b) override { return Put(core::Value(b)); }
  bool number_integer(number_integer_t n) override { return Put(core::Value(static_cast<int64_t>(n))); }
  // Non-negative integers arrive here. Up to 9223372036854775807 they stay int64;
  // 9223372036854775808 would turn negative in the cast, so it becomes a Decimal of the same
  // digits.
  bool number_unsigned(number_unsigned_t n) override {
    if (n <= static_cast<number_unsigned_t>(INT64_MAX)) return Put(core::Value(static_cast<int64_t>(n)));
    return Put(core::Value(*core::Decimal::Parse(std::to_string(n))));
  }
  // The token is the number as written, so 0.18 is read from its own digits and the rounded double
  // is ignored. Integers too large for 64 bits arrive here too.
  bool number_float(number_float_t, const string_t& token) override {
    auto d = core::Decimal::Parse(token);
    if (!d) return Fail("sayı okunamadı: " + token);
    return Put(core::Value(std::move(*d)));
  }
  bool string(string_t& s) override { return Put(core::Value(std::move(s))); }
  bool binary(binary_t&) override { return Fail("ikili değer desteklenmiyor"); }
  bool start_object(std::size_t) override { return Open(core::Value(core::ValueMap())); }
  bool key(string_t& k) override {
    stack_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(core::Value(core::ValueList())); }
  bool end_array() override { return Close(); }
  // The reader's own (English) words go to the log; the user reads ours.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    core::Diagnostic(std::string("nlohmann_json: ") + ex.what());
    return Fail("içerik JSON olarak okunamadı (" + std::to_string(position) + ". bayt)");
  }

  core::Result<core::ValueMap> Take() && {
    // The error is checked first: after a stopped parse the root may never have been set.
    if (!error_.empty()) return core::NewError(error_);
    auto* map = root_.As<core::ValueMap>();
    if (!map) return core::NewError("içerik bir JSON nesnesi değil");
    return std::move(*map);
  }

 private:
  struct Frame {
    core::Value value;
    std::string key;
  };

  bool Put(core::Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
    } else if (auto* map = stack_.back().value.As<core::ValueMap>()) {
      (*map)[stack_.back().key] = std::move(v);
    } else {
      stack_.back().value.As<core::ValueList>()->push_back(std::move(v));
    }
    return true;
  }
  bool Open(core::Value container) {
    // 256 containers may be open at once; the 257th is refused.
    if (stack_.size() >= kMaxDepth)
      return Fail("iç içe dizi ve nesne derinliği " + std::to_string(kMaxDepth) + " düzeyi aşıyor");
    stack_.push_back({std::move(container), {}});
    return true;
  }
  // The frame is popped before Put, so the finished value lands in its parent. In {"a":{"b":1}}
  // the inner map goes under "a", which the outer frame still holds as its key.
  bool Close() {
    core::Value done = std::move(stack_.back().value);
    stack_.pop_back();
    return Put(std::move(done));
  }
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  std::vector<Frame> stack_;
  core::Value root_;
  std::string error_;
};

}  // namespace

core::Result<core::ValueMap> ReadPayloadExact(std::string_view json_text) {
  ExactBuilder builder;
  bool ok = Json::sax_parse(json_text.begin(), json_text.end(), &builder);
  if (!ok) {
    auto failed = std::move(builder).Take();
    if (!failed.ok()) return failed.error();
    return core::NewError("içerik okunamadı");
  }
  return std::move(builder).Take();
}

}  // namespace zorvet::ui::hakedis
