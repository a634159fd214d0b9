// The request envelope and the reading of answers, without a server.
#include <gtest/gtest.h>

#include <set>

#include "core/sha256.hpp"
#include "epdk/soap.hpp"
#include "fake_soap_server.hpp"

namespace zorvet::epdk {
namespace {

using testing::SoapAnswer;

// Feeds hand-written answers to ParseResponse and compares the prices or the error text; shorter
// tests cover the request envelope, the hash and the text helpers. Parsing has two stages: the
// outer XML is searched for a return element, and that element's text is then parsed as XML of its
// own and searched for records. Errors tell the stages apart, "SOAP/XML cevap okunamadı" for the
// outer one and "İç veri XML olarak okunamadı" for the inner. The parameterised suites are tables
// of answers without prices, of failures and of field texts, so a new case is usually one more
// row.
const core::Date kDay{2026, 1, 5};

// Compares the whole text, so spacing, the day/month/year date and the missing newline at the end
// are all fixed. The Envelope tag takes two literals here but is one line of the request.
TEST(SoapEnvelope, IsTheTenLinesOfTheRequest) {
  EXPECT_EQ(BuildSoapEnvelope(kDay, "urn:zorvet:test"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:gen=\"urn:zorvet:test\">\n"
            "  <soapenv:Header/>\n"
            "  <soapenv:Body>\n"
            "    <gen:genelSorgu>\n"
            "      <sorguNo>71</sorguNo>\n"
            "      <parametreler>05/01/2026</parametreler>\n"
            "    </gen:genelSorgu>\n"
            "  </soapenv:Body>\n"
            "</soapenv:Envelope>");
}

// The quote in this namespace would end the attribute early if it were copied as it is. Escaped,
// the value becomes urn:a&quot;&gt;&lt;x&gt;&amp; and the tag's own closing quote follows
// directly.
TEST(SoapEnvelope, NamespaceCannotBreakOutOfItsAttribute) {
  const std::string envelope = BuildSoapEnvelope(kDay, "urn:a\"><x>&");
  EXPECT_NE(envelope.find("xmlns:gen=\"urn:a&quot;&gt;&lt;x&gt;&amp;\">"), std::string::npos) << envelope;
}

// Nested records, a price with ",", prefixed names, unreadable prices, a
// misspelt name and a repeated child whose last copy counts.
const char* kInner =
    "<Sonuc xmlns:a=\"urn:x\">"
    "<Grup><Kayit><YakitTipi> Motorin </YakitTipi><Birim>TL/lt</Birim><Fiyat>47,12</Fiyat>"
    "<Kayit><a:YakitTipi>İç Kayıt</a:YakitTipi><a:Birim>TL/lt</a:Birim><a:Fiyat> 1.5 </a:Fiyat></Kayit>"
    "</Kayit></Grup>"
    "<Kayit><YakitTipi>Boş</YakitTipi><Birim>TL/lt</Birim><Fiyat></Fiyat></Kayit>"
    "<Kayit><YakitTipi>Tire</YakitTipi><Birim>TL/lt</Birim><Fiyat>-</Fiyat></Kayit>"
    "<Kayit><yakittipi>Küçük</yakittipi><Birim>TL/lt</Birim><Fiyat>1</Fiyat></Kayit>"
    "<Kayit><YakitTipi>Eski</YakitTipi><YakitTipi>Kurşunsuz Benzin 95 Oktan</YakitTipi><Birim>TL/lt</Birim>"
    "<Fiyat>45,50</Fiyat></Kayit>"
    "</Sonuc>";

// Of the six Kayit elements three survive: "Boş" has an empty price, "Tire" a dash, and "Küçük"
// writes its first tag in lower case. The outer record comes before the one nested in it, and the
// nested fields do not overwrite the outer ones. Prices are normalised, so "45,50" reads as 45.5.
TEST(ParseResponse, ReadsTheRecordsOfTheEscapedInnerData) {
  // The white space around the inner data must not reach the hash checked below.
  const std::string body = SoapAnswer(std::string("\n  ") + kInner + "  \n");
  auto prices = ParseResponse(body, kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  ASSERT_EQ(prices->size(), 3u);
  const struct {
    const char* fuel;
    const char* price;
  } want[] = {{"Motorin", "47.12"}, {"İç Kayıt", "1.5"}, {"Kurşunsuz Benzin 95 Oktan", "45.5"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& p = (*prices)[i];
    EXPECT_EQ(p.YakitTipi, want[i].fuel);
    EXPECT_EQ(p.Birim, "TL/lt");
    EXPECT_EQ(p.Fiyat.PlainText(), want[i].price);
    EXPECT_EQ(p.Tarih, kDay);
    EXPECT_EQ(p.Kaynak, "EPDK - En Yüksek İşlem Hacimli 8 Firma Ortalama Bayi Fiyatı");
    EXPECT_EQ(p.SorguNo, 71);
    EXPECT_EQ(p.RawHash, core::Sha256Hex(kInner));  // of the trimmed inner data
  }
}

// The two envelopes differ in prefix, in escaping against CDATA, in spaces around the data and in
// the spelling Return, which is accepted beside return. The hash covers only the trimmed inner
// data, so it stays the same.
TEST(ParseResponse, SameInnerDataGivesTheSameHashWhateverTheEnvelope) {
  const std::string cdata = "<S:Envelope xmlns:S=\"urn:s\"><S:Body><Return><![CDATA[ " + std::string(kInner) +
                            " ]]></Return></S:Body>"
                            "</S:Envelope>";
  auto escaped = ParseResponse(SoapAnswer(kInner), kDay);
  auto wrapped = ParseResponse(cdata, kDay);
  ASSERT_TRUE(escaped.ok() && wrapped.ok());
  ASSERT_EQ(escaped->size(), wrapped->size());
  EXPECT_EQ(escaped->front().RawHash, wrapped->front().RawHash);
}

// Whether the data comes escaped or as CDATA, the same two records result. The second price keeps
// all five decimals, so nothing is rounded to the usual two.
TEST(ParseResponse, ReadsTheServicesOwnAnswerEscapedAndAsCdata) {
  for (bool cdata : {false, true}) {
    SCOPED_TRACE(cdata ? "CDATA" : "escaped");
    auto prices = ParseResponse(testing::ServiceAnswer(testing::kServiceInner, cdata), kDay);
    ASSERT_TRUE(prices.ok()) << prices.error().Text();
    ASSERT_EQ(prices->size(), 2u);
    const struct {
      const char* fuel;
      const char* price;
    } want[] = {{"Motorin", "52.35"}, {"Kurşunsuz Benzin 95 Oktan", "88.82875"}};
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const auto& p = (*prices)[i];
      EXPECT_EQ(p.YakitTipi, want[i].fuel);
      EXPECT_EQ(p.Birim, "Litre");
      EXPECT_EQ(p.Fiyat.PlainText(), want[i].price);
      EXPECT_EQ(p.Tarih, kDay);
      EXPECT_EQ(p.SorguNo, 71);
      EXPECT_EQ(p.RawHash, core::Sha256Hex(testing::kServiceInner));  // the same for both forms
    }
  }
}

// An answer without a return element is an error whose summary strings together the texts found in
// it, here "S:Server" and the message, so that the service's own reason reaches the reader.
TEST(ParseResponse, AServiceFaultIsSummedUpWithItsText) {
  auto prices = ParseResponse(testing::ServiceFault("Sorgu Yetkisi Yok!"), kDay);
  ASSERT_FALSE(prices.ok());
  EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
  EXPECT_EQ(prices.error().Text(), "SOAP cevabında return alanı bulunamadı. Özet: S:Server Sorgu Yetkisi Yok!");
}

// The other tests compute their expected hash with Sha256Hex itself, so a wrong digest would pass
// them unseen. This published value for "abc" is the independent check.
TEST(Sha256Hex, KnownDigest) {
  EXPECT_EQ(core::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

struct EmptyCase {
  const char* name;
  std::string body;
};
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class ParseResponseEmpty : public ::testing::TestWithParam<EmptyCase> {};

// An answer without prices must stay apart from a failed one: the result is ok but empty, and a
// range counts such a day as fetched with 0 records.
TEST_P(ParseResponseEmpty, GivesNoPricesAndNoFailure) {
  auto prices = ParseResponse(GetParam().body, kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  EXPECT_TRUE(prices->empty());
}

// In RecordsAsElements the records are real child elements of return rather than text inside it,
// so there is no inner data to parse and the result is empty. In FieldsOfDifferentElements the
// fuel name belongs to Grup and the other two fields to Kayit, so neither holds all three.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseResponseEmpty,
    ::testing::Values(EmptyCase{"EmptyReturn", "<E><B><return/></B></E>"},
                      EmptyCase{"BlankReturn", "<E><B><return> \n\t </return></B></E>"},
                      EmptyCase{"RecordsAsElements",
                                "<E><return><Kayit><YakitTipi>Motorin</YakitTipi><Birim>TL/lt</Birim>"
                                "<Fiyat>47</Fiyat></Kayit></return></E>"},
                      EmptyCase{"InnerWithoutRecords", SoapAnswer("<Sonuc><Bilgi>Kayıt yok</Bilgi></Sonuc>")},
                      // Only an element's own children make it a record.
                      EmptyCase{"FieldsOfDifferentElements",
                                SoapAnswer("<Sonuc><Kayit><Grup><YakitTipi>X</YakitTipi></Grup><Birim>L</Birim>"
                                           "<Fiyat>1</Fiyat></Kayit></Sonuc>")}),
    [](const auto& info) { return std::string(info.param.name); });

// One record of product `fuel` in its own root element.
std::string Records(const std::string& fuel) {
  // With a one-letter fuel this text is 92 bytes long, and several failure cases rely on that:
  // whatever they append after it starts at position 92. Changing a tag here shifts those numbers.
  return "<Kayitlar><Kayit><YakitTipi>" + fuel + "</YakitTipi><Birim>L</Birim><Fiyat>1</Fiyat></Kayit></Kayitlar>";
}

// The message is checked by its start and its end, because the parser's own wording or position
// can stand between them. The two may overlap; for Blank both are the whole message.
struct FailureCase {
  const char* name;
  std::string body;
  std::string message_prefix;
  std::string message_suffix;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ParseResponseFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParseResponseFailure, IsAnEpdkServiceErrorWithItsText) {
  const auto& c = GetParam();
  auto prices = ParseResponse(c.body, kDay);
  ASSERT_FALSE(prices.ok());
  EXPECT_EQ(prices.error().kind, core::ErrorKind::EpdkService);
  const std::string text = prices.error().Text();
  EXPECT_TRUE(text.starts_with(c.message_prefix)) << text;
  EXPECT_TRUE(text.ends_with(c.message_suffix)) << text;
}

// "konum" is a byte offset counted from 0. In UndeclaredEntityInInner the three opening tags take
// 7 + 7 + 11 = 25 bytes and MOTORİN takes 8, since İ is two bytes, which gives 33. In
// DtdWithoutEntitiesInInner the XML declaration fills bytes 0 to 20, so the DTD stands at 21. For
// text after the root the offset is where the text run begins, its white space included. The
// excerpt at the end of a message has its white space collapsed: "Bakım\n\n   çalışması" is quoted
// as "Bakım çalışması".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseResponseFailure,
    ::testing::Values(
        FailureCase{"Blank", " \r\n\t ", "EPDK boş cevap döndürdü.", "EPDK boş cevap döndürdü."},
        FailureCase{"NotXml", "<html><body>Bakım\n\n   çalışması<br></body></html>",
                    "SOAP/XML cevap okunamadı: ", ". Cevap başlangıcı: <html><body>Bakım çalışması<br></body></html>"},
        FailureCase{"FaultWithoutReturn",
                    "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                    "<soapenv:Fault><faultcode> soapenv:Server </faultcode><faultstring>Sorgu  hatalı"
                    "</faultstring><detail/></soapenv:Fault></soapenv:Body></soapenv:Envelope>",
                    "SOAP cevabında return alanı bulunamadı. Özet: soapenv:Server Sorgu  hatalı",
                    "Özet: soapenv:Server Sorgu  hatalı"},
        FailureCase{"InnerNotXml", SoapAnswer("<Sonuc><Kayit>"),
                    "İç veri XML olarak okunamadı: ", ". İç veri başlangıcı: <Sonuc><Kayit>"},
        // A DTD is never read: its entity stays unexpanded, so the inner data is no XML.
        FailureCase{"EntityFromDtdNotExpanded",
                    "<!DOCTYPE E [<!ENTITY e \"&lt;Sonuc&gt;&lt;Kayit&gt;&lt;YakitTipi&gt;X&lt;/YakitTipi&gt;"
                    "&lt;Birim&gt;L&lt;/Birim&gt;&lt;Fiyat&gt;1&lt;/Fiyat&gt;&lt;/Kayit&gt;&lt;/Sonuc&gt;\">"
                    "<!ENTITY f SYSTEM \"file:///etc/passwd\">]><E><return>&e;&f;</return></E>",
                    "İç veri XML olarak okunamadı: ", ". İç veri başlangıcı: &e;&f;"},
        // The inner data must be well-formed XML that needs no DTD.
        FailureCase{"UndeclaredEntityInInner",
                    SoapAnswer("<Sonuc><Kayit><YakitTipi>MOTORİN&nbsp;X</YakitTipi>"
                               "<Birim>Litre</Birim><Fiyat>52.35</Fiyat></Kayit></Sonuc>"),
                    "İç veri XML olarak okunamadı: geçersiz varlık başvurusu &nbsp; (konum 33). ",
                    ". İç veri başlangıcı: <Sonuc><Kayit><YakitTipi>MOTORİN&nbsp;X</YakitTipi>"
                    "<Birim>Litre</Birim><Fiyat>52.35</Fiyat></Kayit></Sonuc>"},
        FailureCase{"UndeclaredEntityLeftByTheEnvelope",
                    "<E><return>&lt;Sonuc&gt;&lt;Kayit&gt;&lt;YakitTipi&gt;&xxe;&lt;/YakitTipi&gt;&lt;Birim&gt;L"
                    "&lt;/Birim&gt;&lt;Fiyat&gt;1&lt;/Fiyat&gt;&lt;/Kayit&gt;&lt;/Sonuc&gt;</return></E>",
                    "İç veri XML olarak okunamadı: geçersiz varlık başvurusu &xxe; (konum 25). ",
                    "<YakitTipi>&xxe;</YakitTipi><Birim>L</Birim><Fiyat>1</Fiyat></Kayit></Sonuc>"},
        FailureCase{"DtdInInner",
                    SoapAnswer("<!DOCTYPE Sonuc [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
                               "<Sonuc><Kayit><YakitTipi>&xxe;</YakitTipi><Birim>L</Birim><Fiyat>1</Fiyat></Kayit>"
                               "</Sonuc>"),
                    "İç veri XML olarak okunamadı: DTD kabul edilmez (konum 0). ", "</Kayit></Sonuc>"},
        FailureCase{"DtdWithoutEntitiesInInner",
                    SoapAnswer("<?xml version=\"1.0\"?><!DOCTYPE Sonuc><Sonuc><Kayit><YakitTipi>X</YakitTipi>"
                               "<Birim>L</Birim><Fiyat>1</Fiyat></Kayit></Sonuc>"),
                    "İç veri XML olarak okunamadı: DTD kabul edilmez (konum 21). ", "</Kayit></Sonuc>"},
        FailureCase{"BareAmpersandInInner",
                    SoapAnswer("<Sonuc><Kayit><YakitTipi>A & B</YakitTipi><Birim>L</Birim><Fiyat>1</Fiyat>"
                               "</Kayit></Sonuc>"),
                    "İç veri XML olarak okunamadı: geçersiz varlık başvurusu & (konum 27). ", "</Kayit></Sonuc>"},
        // The parser alone keeps one root and drops what stands beside it.
        FailureCase{"TwoRoots", SoapAnswer(Records("A") + Records("B")),
                    "İç veri XML olarak okunamadı: birden fazla kök öğe var (konum 92). İç veri başlangıcı: "
                    "<Kayitlar><Kayit><YakitTipi>A</YakitTipi>",
                    "<YakitTipi>B</YakitTipi><Birim>L</Birim><Fiyat>1</Fiyat></Kayit></Kayitlar>"},
        FailureCase{"TextBeforeTheRoot", SoapAnswer("Sonuç: " + Records("A")),
                    "İç veri XML olarak okunamadı: kök öğenin dışında metin var (konum 0). ", "</Kayitlar>"},
        FailureCase{"TextAfterTheRoot", SoapAnswer(Records("A") + "\n son"),
                    "İç veri XML olarak okunamadı: kök öğenin dışında metin var (konum 92). ", "</Kayitlar> son"},
        FailureCase{"EntityAfterTheRoot", SoapAnswer(Records("A") + "&amp;"),
                    "İç veri XML olarak okunamadı: kök öğenin dışında metin var (konum 92). ", "&amp;"},
        FailureCase{"CdataOutsideTheRoot", SoapAnswer(Records("A") + "<![CDATA[ ]]>"),
                    "İç veri XML olarak okunamadı: kök öğenin dışında CDATA bölümü var (konum 92). ", "]]>"},
        FailureCase{"NoRootAtAll", SoapAnswer("Kayıt yok"),
                    "İç veri XML olarak okunamadı: kök öğe yok. İç veri başlangıcı: Kayıt yok", "Kayıt yok"},
        FailureCase{"InnerTagsMismatch", SoapAnswer("<Sonuc><Kayit></Sonuc>"),
                    "İç veri XML olarak okunamadı: başlangıç ve bitiş etiketleri eşleşmiyor (konum ",
                    ". İç veri başlangıcı: <Sonuc><Kayit></Sonuc>"},
        FailureCase{"EnvelopeTagsMismatch", "<E><return>x</E>",
                    "SOAP/XML cevap okunamadı: başlangıç ve bitiş etiketleri eşleşmiyor (konum ",
                    ". Cevap başlangıcı: <E><return>x</E>"},
        FailureCase{"ReferenceToACharacterXmlForbids",
                    SoapAnswer("<Sonuc><Kayit><YakitTipi>A&#0;</YakitTipi><Birim>L</Birim><Fiyat>1</Fiyat>"
                               "</Kayit></Sonuc>"),
                    "İç veri XML olarak okunamadı: geçersiz varlık başvurusu &#0; (konum 26). ", "</Kayit></Sonuc>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The entity check has to know where a reference can stand. The "&" and "&nbsp;" inside the
// comment and the "&nbsp;" inside the CDATA section are plain text and must pass, although the
// same characters in ordinary text are refused. The decimal &#231; and the hexadecimal &#xE7; both
// give ç, and &#x1F600; checks a character that needs four bytes in UTF-8.
TEST(ParseResponse, InnerDataMayUseThePredefinedEntitiesCharacterReferencesCdataAndComments) {
  const std::string inner =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Sonuc a=\"x &amp; y\"><!-- A & B, &nbsp; --><Kayit>"
      "<YakitTipi>Benzin &amp; &lt;Motorin&gt; &quot;x&quot; &apos;y&apos; &#231;&#xE7;&#x1F600;</YakitTipi>"
      "<Birim><![CDATA[Litre &nbsp; <b>]]></Birim><Fiyat>52.35</Fiyat></Kayit></Sonuc>";
  auto prices = ParseResponse(SoapAnswer(inner), kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  ASSERT_EQ(prices->size(), 1u);
  EXPECT_EQ(prices->front().YakitTipi, "Benzin & <Motorin> \"x\" 'y' çç\U0001F600");
  EXPECT_EQ(prices->front().Birim, "Litre &nbsp; <b>");
  EXPECT_EQ(prices->front().Fiyat.PlainText(), "52.35");
}

struct FieldCase {
  const char* name;
  std::string fuel, price;  // as the inner data writes them
  std::string want_fuel, want_price;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class ParseResponseField : public ::testing::TestWithParam<FieldCase> {};

// A field is its text nodes joined, without the Unicode white space at its ends.
TEST_P(ParseResponseField, IsItsTextWithoutTheSpaceAtItsEnds) {
  const auto& c = GetParam();
  // The field texts go in without escaping, so a case can carry markup of its own, such as a CDATA
  // section.
  const std::string inner = "<Sonuc><Kayit><YakitTipi>" + c.fuel + "</YakitTipi><Birim>L</Birim><Fiyat>" + c.price +
                            "</Fiyat></Kayit></Sonuc>";
  auto prices = ParseResponse(SoapAnswer(inner), kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  ASSERT_EQ(prices->size(), 1u);
  EXPECT_EQ(prices->front().YakitTipi, c.want_fuel);
  EXPECT_EQ(prices->front().Fiyat.PlainText(), c.want_price);
}

// Trimming happens after the text nodes are joined: " Motorin " and "Eko" give "Motorin Eko", with
// the inner space kept, and "4", "7" and ",1" give 47.1. OnlySpace shows that a record with an
// empty fuel name is still kept, whereas one with an empty price is dropped. The control
// characters \x1C and \x1F are not trimmed. A \x escape takes in every hex digit that follows, so
// the letter after it must not be one of A to F.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseResponseField,
    ::testing::Values(FieldCase{"AsciiSpace", " \t Motorin \r\n", "\n47,12 ", "Motorin", "47.12"},
                      FieldCase{"UnicodeSpace", "\u00A0\u3000Motorin\u2009", "\u202F47,12\u0085", "Motorin", "47.12"},
                      FieldCase{"AsciiThenUnicodeSpace", " \u00A0 Motorin \u205F ", " \u00A047.12", "Motorin", "47.12"},
                      FieldCase{"LettersBeyondAsciiAtTheEnds", "İç Kayıt Ş", "1", "İç Kayıt Ş", "1"},
                      FieldCase{"OnlySpace", "\u00A0 \u3000", "1", "", "1"},
                      FieldCase{"ControlCharactersAreNoSpace", "\x1CMotorin\x1F", "1", "\x1CMotorin\x1F", "1"},
                      FieldCase{"TextAndCdataJoined", " Motorin <![CDATA[Eko]]>\u3000", "4<![CDATA[7]]>,1",
                                "Motorin Eko", "47.1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule of one root with no text beside it must let these through: the declaration, two
// comments, a processing instruction and line breaks. TextAfterTheRoot is the opposite case.
TEST(ParseResponse, CommentsProcessingInstructionsAndSpacesMayStandBesideTheRoot) {
  const std::string inner =
      "<?xml version=\"1.0\"?>\n<!-- önce -->\r\n\t" + Records("A") + "\n<?islem x?><!-- sonra -->\n";
  auto prices = ParseResponse(SoapAnswer(inner), kDay);
  ASSERT_TRUE(prices.ok()) << prices.error().Text();
  ASSERT_EQ(prices->size(), 1u);
  EXPECT_EQ(prices->front().YakitTipi, "A");
}

TEST(XmlStatusText, EveryParserStatusHasItsOwnTurkishWords) {
  std::set<std::string> seen;
  // The upper bound is written by hand, so a status beyond 16 would not be covered by this loop
  // and would need the bound raised.
  for (int status = 0; status <= 16; ++status) {  // status_ok .. status_no_document_element
    SCOPED_TRACE(status);
    const std::string text = XmlStatusText(status);
    // insert reports false in second when the text was seen before, so two statuses that share
    // their words fail here.
    EXPECT_TRUE(seen.insert(text).second) << text;
    for (const char* english : {"error", "parsing", "mismatch", "element", "tag"}) {
      EXPECT_EQ(text.find(english), std::string::npos) << text;
    }
  }
  // A number outside the known statuses gets a general text instead of an empty one.
  EXPECT_EQ(XmlStatusText(99), "bilinmeyen XML hatası");
}

TEST(ParseResponse, SummaryIsCutAt300BytesOnACharacterBoundary) {
  // The single "a" moves every two-byte "ğ" to an odd offset, so byte 300 falls inside one. The
  // cut has to go back to 299 bytes, which is "a" and 149 times "ğ". Without the "a", 300 would be
  // a boundary already and the test would prove nothing.
  std::string text = "a";
  for (int i = 0; i < 200; ++i) text += "ğ";
  auto prices = ParseResponse("<Fault><faultstring>" + text + "</faultstring></Fault>", kDay);
  ASSERT_FALSE(prices.ok());
  const std::string prefix = "SOAP cevabında return alanı bulunamadı. Özet: ";
  EXPECT_EQ(prices.error().Text(), prefix + text.substr(0, 299));
}

TEST(CollapseSpaces, JoinsWordsWithSingleSpaces) {
  // Unicode spaces such as U+00A0 and U+3000 count like ASCII ones: a run of them becomes one
  // plain space, and runs at either end vanish.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {" \t\r\n ", ""}, {"  a \t\n b  ", "a b"}, {"a\u00A0\u00A0b\u3000c", "a b c"}, {"ğ  ü", "ğ ü"},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(CollapseSpaces(in), want);
  }
}

// The limit counts bytes, not characters. A limit of 2 would cut the "ş" of "aş" in half, so the
// result is shorter than allowed; with 3 bytes the "ş" just fits.
TEST(CutBytes, NeverSplitsACharacter) {
  EXPECT_EQ(CutBytes("abc", 5), "abc");
  EXPECT_EQ(CutBytes("abcdef", 3), "abc");
  EXPECT_EQ(CutBytes("aş", 2), "a");  // "ş" is two bytes
  EXPECT_EQ(CutBytes("aşb", 3), "aş");
}

}  // namespace
}  // namespace zorvet::epdk
