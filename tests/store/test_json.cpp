/*
 * Pins down the exact JSON text the store writes and what its readers accept. Values go through
 * WriteJson, which sorts members, or through JsonWriter, which keeps the order of the calls.
 * ParseJson reports an error with its place, while ReadJson and ReadJsonObject turn the same
 * failure into no value or an empty map. ReadJsonListTexts picks text fields out of one list and
 * is compared with a reading of the whole map. Stored payloads are compared as text elsewhere, so
 * a small change of format shows up as a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/json.hpp"
#include "support/decimals.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;

namespace {

using zorvet::testing::Dec;

}  // namespace

// Keys sort by their bytes, so capitals come first: B, Büyük, then a. Letters such as ç stay as
// they are, while angle brackets, the ampersand and control characters are escaped. A million is
// written in full, but 1e-7 keeps its exponent.
TEST(Json, CanonicalTextOfAMapIsCompactSortedAndEscaped) {
  zc::ValueMap inner{{"z", zc::Value(int64_t{1})}, {"a", zc::Value(true)}};
  zc::ValueMap m{{"rows", zc::Value(zc::ValueList{zc::Value(inner), zc::Value()})},
                 {"Büyük", zc::Value("ç")},
                 {"B", zc::Value(Dec("100.00"))},
                 {"a", zc::Value("<b>&\"\\\n\t\x01")},
                 {"oran", zc::Value(0.2)},
                 {"milyon", zc::Value(1e6)},
                 {"küçük", zc::Value(1e-7)}};
  auto json = zs::WriteJson(m);
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(*json,
            "{\"B\":\"100\",\"Büyük\":\"ç\",\"a\":\"\\u003cb\\u003e\\u0026\\\"\\\\\\n\\t\\u0001\","
            "\"küçük\":1e-7,\"milyon\":1000000,\"oran\":0.2,\"rows\":[{\"a\":true,\"z\":1},null]}");
}

// Trailing zeros go, and a zero with decimals becomes a plain 0. The quotes stay even for 48, so
// the amount reads back as text and not as a double.
TEST(Json, DecimalsAreStringsOfTheirPlainText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1234.50", "\"1234.5\""}, {"-0.10", "\"-0.1\""}, {"0.000", "\"0\""}, {"48", "\"48\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto json = zs::WriteJson(zc::Value(Dec(c.in)));
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(*json, c.out);
  }
}

// The members come out as amount, key, label, although the items are filled in the order key,
// label, amount.
TEST(Json, DeductionListIsAnArrayOfAmountKeyLabelObjects) {
  std::vector<zc::DeductionItem> items{{"stamp_tax", "Damga Vergisi", Dec("12.30")}, {"other", "A&B", Dec("5")}};
  auto json = zs::WriteJson(zc::Value(items));
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(*json,
            "[{\"amount\":\"12.3\",\"key\":\"stamp_tax\",\"label\":\"Damga Vergisi\"},"
            "{\"amount\":\"5\",\"key\":\"other\",\"label\":\"A\\u0026B\"}]");
}

TEST(Json, InvalidUtf8AndLineSeparatorsAreEscaped) {
  std::string out;
  // The literal is split because a hex escape takes in every hex digit after it, and b is one. The
  // length of 6 counts a, the invalid byte, b and the three bytes of U+2028. The invalid byte
  // becomes the replacement character.
  zs::AppendJsonString(out, std::string("a\xff"
                                        "b\xe2\x80\xa8",
                                        6));
  EXPECT_EQ(out, "\"a\\ufffdb\\u2028\"");
}

// JSON has no form for infinity, so the write fails as a whole, even though the value sits inside
// a map.
TEST(Json, NonFiniteNumbersCannotBeWritten) {
  auto json = zs::WriteJson(zc::ValueMap{{"x", zc::Value(std::numeric_limits<double>::infinity())}});
  EXPECT_FALSE(json.ok());
}

// The calls decide the order, so file_id comes before start_date and z before a. A map passed in
// as one value is still sorted inside: y and x come out as x, y.
TEST(Json, OrderedWriterKeepsTheCallersMemberOrder) {
  zs::JsonWriter w;
  w.BeginObject().Key("file_id").Int(7).Key("start_date").String("2026-01-01").Key("rows").BeginArray();
  w.BeginObject().Key("z").String("<").Key("a").Value(zc::Value(Dec("1.50"))).EndObject();
  w.BeginObject().EndObject();
  w.EndArray().Key("m").Value(zc::Value(zc::ValueMap{{"y", zc::Value(1)}, {"x", zc::Value(2)}})).EndObject();
  auto json = std::move(w).Finish();
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(*json,
            "{\"file_id\":7,\"start_date\":\"2026-01-01\",\"rows\":[{\"z\":\"\\u003c\",\"a\":\"1.5\"},{}],"
            "\"m\":{\"x\":2,\"y\":1}}");
}

TEST(Json, ReaderGivesTextsDoublesBoolsListsAndMaps) {
  zc::ValueMap m = zs::ReadJsonObject(
      "{\"a\":\"\\u003cx\\u003e\",\"n\":12,\"f\":0.5,\"b\":false,\"l\":[1,\"x\",null],\"m\":{\"k\":\"v\"}}");
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(*m["a"].As<std::string>(), "<x>");
  // Numbers read as doubles even when they are whole, so an int64 that was written does not come
  // back as an int64.
  EXPECT_EQ(*m["n"].As<double>(), 12.0);
  EXPECT_EQ(*m["f"].As<double>(), 0.5);
  EXPECT_EQ(*m["b"].As<bool>(), false);
  ASSERT_EQ(m["l"].As<zc::ValueList>()->size(), 3u);
  EXPECT_TRUE((*m["l"].As<zc::ValueList>())[2].IsNull());
  EXPECT_EQ(*m["m"].As<zc::ValueMap>()->at("k").As<std::string>(), "v");
}

// Broken text, a list, a bare string and a real empty object all give the same empty map. A caller
// that must tell them apart needs ParseJson.
TEST(Json, ReaderGivesAnEmptyMapForTextThatIsNoObject) {
  for (const char* text : {"", "[1,2]", "{\"a\":", "\"x\"", "{}", "{\"a\":\"\xff\"}"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(zs::ReadJsonObject(text).empty());
  }
}

TEST(Json, WrittenTextReadsBackToTheSameText) {
  zc::ValueMap m{{"a", zc::Value("x")}, {"n", zc::Value(3.25)}, {"l", zc::Value(zc::ValueList{zc::Value(true)})}};
  auto first = zs::WriteJson(m);
  ASSERT_TRUE(first.ok());
  auto second = zs::WriteJson(zs::ReadJsonObject(*first));
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*first, *second);
}

TEST(Json, NegativeZeroIsWrittenAsZero) {
  for (const char* text : {"-0.0", "-0", "0", "-0e5", "-0.000"}) {
    SCOPED_TRACE(text);
    auto read = zs::ReadJson(text);
    ASSERT_TRUE(read.has_value());
    auto json = zs::WriteJson(*read);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(*json, "0");
  }
  auto json = zs::WriteJson(zc::ValueMap{{"l", zc::Value(zc::ValueList{zc::Value(-0.0), zc::Value(-0.5)})}});
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(*json, "{\"l\":[0,-0.5]}");
}

namespace {

// `depth` lists nested in each other, or objects {"k":...} when `objects`.
std::string Nested(size_t depth, bool objects, bool closed = true) {
  // A depth of 2 gives [[1]], or [[1 when it is left unclosed.
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += objects ? "{\"k\":" : "[";
  text += "1";
  if (closed) {
    for (size_t i = 0; i < depth; ++i) text += objects ? "}" : "]";
  }
  return text;
}

}  // namespace

TEST(Json, NestingDeeperThanTheLimitIsRefusedWithoutExhaustingTheStack) {
  // The text names 256 directly, so a change of kMaxJsonDepth has to be made here as well.
  const std::string too_deep = "json: iç içe dizi ve nesne derinliği 256 düzeyi aşıyor";
  const struct {
    const char* name;
    std::string text;
    const char* error;  // nullptr: reads
  } cases[] = {
      {"lists at the limit", Nested(zs::kMaxJsonDepth, false), nullptr},
      {"objects at the limit", Nested(zs::kMaxJsonDepth, true), nullptr},
      {"lists one past", Nested(zs::kMaxJsonDepth + 1, false), too_deep.c_str()},
      {"objects one past", Nested(zs::kMaxJsonDepth + 1, true), too_deep.c_str()},
      {"100000 lists", Nested(100000, false), too_deep.c_str()},
      {"100000 objects", Nested(100000, true), too_deep.c_str()},
      {"100000 unclosed lists", Nested(100000, false, false), too_deep.c_str()},
      {"unclosed within the limit", Nested(10, false, false), "json: geçersiz metin (12. karakter)"},
  };
  // The unclosed 100000 lists must report the depth and not the missing brackets, which shows that
  // parsing stops at the limit on the way in. Ten unclosed lists stay within it and fail at
  // character 12, just after ten brackets and the 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = zs::ParseJson(c.text);
    if (c.error == nullptr) {
      ASSERT_TRUE(parsed.ok()) << parsed.error().Text();
      size_t depth = 0;
      const zc::Value* v = &*parsed;
      // Walks down through the single child of each level and counts, so the result is known to
      // hold every level and not a shortened tree.
      while (true) {
        if (const auto* l = v->As<zc::ValueList>()) {
          ASSERT_EQ(l->size(), 1u);
          v = &l->front();
        } else if (const auto* m = v->As<zc::ValueMap>()) {
          ASSERT_EQ(m->size(), 1u);
          v = &m->at("k");
        } else {
          break;
        }
        ++depth;
      }
      EXPECT_EQ(depth, zs::kMaxJsonDepth);
      EXPECT_EQ(*v->As<double>(), 1.0);
      EXPECT_EQ(*zs::WriteJson(*parsed), c.text);
    } else {
      ASSERT_FALSE(parsed.ok());
      EXPECT_EQ(parsed.error().Text(), c.error);
      // The two lenient readers must refuse the same texts, each with its own kind of empty
      // result.
      EXPECT_FALSE(zs::ReadJson(c.text).has_value());
      EXPECT_TRUE(zs::ReadJsonObject(c.text).empty());
    }
  }
}

// Places count from 1. In the second text the brace after the stray comma is character 8, and
// empty text fails at character 1.
TEST(Json, ParseErrorsNameTheirPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "json: geçersiz metin (1. karakter)"},
      {"{\"a\":1,}", "json: geçersiz metin (8. karakter)"},
      {"[1] x", "json: geçersiz metin (5. karakter)"},
      {"{\"a\":\"\xff\"}", "json: geçersiz metin (7. karakter)"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    auto parsed = zs::ParseJson(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().Text(), error);
  }
  // A repeated key keeps its last value, as before.
  auto parsed = zs::ParseJson("{\"a\":1,\"a\":[true]}");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(*zs::WriteJson(*parsed), "{\"a\":[true]}");
}

// The list reader must give what reading the whole map gives, field by field.
TEST(Json, ListTextsReadAsTheWholeMapDoes) {
  const std::vector<std::string_view> keys = {"a", "b"};
  // The reference reading: entries that are not objects are skipped, and a field that is absent or
  // not text becomes an empty string, so each row has one text per key.
  auto whole = [&](std::string_view text) {
    std::vector<std::vector<std::string>> out;
    zc::ValueMap m = zs::ReadJsonObject(text);
    auto it = m.find("rows");
    if (it == m.end()) return out;
    const auto* list = it->second.As<zc::ValueList>();
    if (!list) return out;
    for (const zc::Value& v : *list) {
      const auto* row = v.As<zc::ValueMap>();
      if (!row) continue;
      std::vector<std::string> texts;
      for (std::string_view k : keys) {
        auto f = row->find(std::string(k));
        const std::string* s = f == row->end() ? nullptr : f->second.As<std::string>();
        texts.push_back(s ? *s : "");
      }
      out.push_back(std::move(texts));
    }
    return out;
  };
  // The root, the list and the row already make three levels, so 256 more exceed the limit. They
  // sit in a field nobody asked for, yet the whole text must still be refused.
  std::string deep = "{\"rows\":[{\"a\":\"1\",\"x\":";
  for (size_t i = 0; i < zs::kMaxJsonDepth; ++i) deep += "[";
  for (size_t i = 0; i < zs::kMaxJsonDepth; ++i) deep += "]";
  deep += "}]}";
  // Several cases punish a reader that keeps what it has seen so far. A repeated field or list is
  // decided by its last value, even when that is a number or plain text, and a cut or trailing
  // part voids rows that were already read.
  const std::string cases[] = {
      R"({"rows":[{"a":"1","b":"2","c":"3"},{"b":"x"}]})",
      R"({"a":"top","rows":[{"a":1,"b":null},{"a":{"a":"in"},"b":["b"]},{"a":true,"b":"ç"}]})",
      R"({"rows":[1,"t",null,[{"a":"nested"}],{"a":"kept"}]})",
      R"({"rows":[{"a":"first","a":"last","b":"x","b":7}]})",
      R"({"rows":[{"a":"old"}],"rows":[{"a":"new"}]})",
      R"({"rows":[{"a":"old"}],"rows":"none"})",
      R"({"other":{"rows":[{"a":"no"}]},"rows":{"a":"not a list"}})",
      R"([{"rows":[{"a":"root is a list"}]}])",
      R"({"rows":[{"a":"cut")",
      R"({"rows":[{"a":"ok"}]} x)",
      deep,
      "",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_EQ(zs::ReadJsonListTexts(text, "rows", keys), whole(text));
  }
  // A fixed answer is checked too, since two readings that were both empty would also agree. The
  // second row has no a and gives an empty text in its place.
  EXPECT_EQ(zs::ReadJsonListTexts(cases[0], "rows", keys),
            (std::vector<std::vector<std::string>>{{"1", "2"}, {"", "x"}}));
}
