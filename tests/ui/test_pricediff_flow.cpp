// The price-difference session without widgets, through the window's
// actions on a form as the window reads it: the worked example, liters kept
// by group key, VAT entry, draft save and restore, the documents, the archive
// copy, the report record, history rows, read-only files, the next step, and
// the cases where a draft or report could land on the wrong period.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/text.hpp"
#include "flow_fixture.hpp"
#include "store/contracts.hpp"
#include "store/settings.hpp"
#include "ui/shell/util.hpp"
#include "ui/windows/pricediff_flow.hpp"

namespace zorvet::ui {
namespace {

using testing::Price;

// A session with the form its window would hold.
struct Window {
  std::unique_ptr<PriceDiffSession> session;
  PriceDiffForm form;
  // Constness stops at the pointer: a const Window still gives a mutable session. That is why
  // Results can take its window by const reference and why tests write w->Calculate(w.form, ...),
  // passing the form separately.
  PriceDiffSession* operator->() const { return session.get(); }
};

// Each test starts with one file, one setting and three days of cached prices. The windows of a
// test share the store, the clock and the message recorder, so a draft saved by one window is
// there when the next one opens.
class PriceDiffFlowTest : public testing::FlowTest {
 protected:
  // The base SetUp has to run first, because the file, the setting and the cached prices are all
  // put into what it prepares.
  void SetUp() override {
    FlowTest::SetUp();
    file_id_ = ActiveFuelFile();
    // B is 40 and A1 is 35. The totals checked below rest on these two figures, so changing either
    // one moves nearly every expected amount in the tests.
    ASSERT_TRUE(store::SaveFuelSetting(store(), "Motorin", core::Decimal(40), core::Decimal(35)).ok());
    // Consecutive days with an equal price form one group. Motorin stays at 48.5 and gives a
    // single row for 1-3 March; the gasoline goes from 50 to 51 on 2 March and gives two rows, so
    // the combined filter has three.
    SetCache({Price({2026, 3, 1}, "Motorin", "48.5"), Price({2026, 3, 2}, "Motorin", "48.5"),
              Price({2026, 3, 3}, "Motorin", "48.5"), Price({2026, 3, 1}, "Kurşunsuz Benzin 95 Oktan", "50"),
              Price({2026, 3, 2}, "Kurşunsuz Benzin 95 Oktan", "51"),
              Price({2026, 3, 3}, "Kurşunsuz Benzin 95 Oktan", "51")});
  }

  // Without a file the opening keeps its default id and has no firm or contract, which is how the
  // tests reach the refusals for a missing file. The VAT rate is set in both cases.
  PriceDiffOpening Opening(bool read_only = false, bool with_file = true) {
    PriceDiffOpening opening;
    if (with_file) {
      auto file = store::GetFile(store(), file_id_);
      opening.file_id = file_id_;
      opening.file = **file;
      opening.contract_id = (*file)->ContractID;
      opening.company_name = "Deneme Petrol";
    }
    opening.read_only = read_only;
    // The rate is held as a fraction, while the form shows and reads it as a percentage: 0.2 here
    // becomes "20" there.
    opening.contract_vat_rate = *core::Decimal::Parse("0.2");
    return opening;
  }

  // The window opened on the shared period and filter.
  Window Open(PriceDiffOpening opening, std::string filter = "Motorin") {
    // The session loads prices through the callback, which passes the dates on as dd.mm.yyyy text.
    // The callback captures the fixture, so a window must not outlive its test.
    Window w;
    w.session = std::make_unique<PriceDiffSession>(
        store(), messages_, clock_, std::move(opening), dir_ / "history_reports", dir_ / "temp",
        [this](const core::Period& p, std::string_view f) { return LoadOffline(p.Start.TR(), p.End.TR(), f); });
    // Start gets an empty form, so any liters in the returned form come from a stored draft and
    // not from typing. It uses period_ as it stands at this moment; a test that wants another
    // period must change it before calling Open.
    w.form = w->Start({}, filter, period_);
    return w;
  }
  Window Open(std::string filter = "Motorin", bool read_only = false, bool with_file = true) {
    return Open(Opening(read_only, with_file), std::move(filter));
  }

  // The view is taken afresh on each call, so the cells show the session as it is now. A row
  // without results reads "-" in all three, and a row number past the end throws instead of
  // reading outside the table.
  static std::vector<std::string> Results(const Window& w, std::size_t row) {
    const PriceDiffView view = w->View();
    return {view.rows.at(row).price_diff, view.rows.at(row).vat, view.rows.at(row).total};
  }

  int64_t file_id_ = 0;
  // Not constant: two tests move it to reach another period. Actions compare the period they are
  // given with the one the rows were built for, so moving it between Open and an action changes
  // what that action does.
  core::Period period_{{2026, 3, 1}, {2026, 3, 3}};
  // Collects the dialogs of all windows in a test, in order. Tests that compare the whole list
  // call Clear first, to drop what earlier steps said.
  testing::RecordedMessages messages_;
};

TEST_F(PriceDiffFlowTest, WorkedExample) {
  Window w = Open();
  EXPECT_EQ(w.form.contract_price, "40,00000");
  EXPECT_EQ(w.form.vat_rate, "20");
  ASSERT_EQ(w->Groups().size(), 1u);
  const PriceDiffView view = w->View();
  EXPECT_EQ(view.rows[0].cells, (std::vector<std::string>{"01.03.2026 - 03.03.2026", "Motorin", "40,41667", "48,5"}));
  // Start date, end date and fuel make up the group key. Liters are carried over by this key, so a
  // change in its format or in the way days are grouped would lose them.
  EXPECT_EQ(view.rows[0].key, "2026-03-01|2026-03-03|Motorin");
  EXPECT_EQ(view.row_status, "3 EPDK kaydı / 3-3 gün / 1 tarih aralığı");
  // Dashes mean not calculated, which differs from a calculated zero shown as "0,00".
  EXPECT_EQ(Results(w, 0), (std::vector<std::string>{"-", "-", "-"}));

  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  EXPECT_EQ(Results(w, 0), (std::vector<std::string>{"6.190,48", "1.238,10", "7.428,57"}));
  EXPECT_EQ(w->View().total_text, "Toplam: 7.428,57 TL");
  // "Hesapla" saves the work without a word.
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts"), "Hesaplandı");
  EXPECT_EQ(w->View().save_status, "Son kayıt: 14.03.2026 09:05 / Hesaplandı");
  EXPECT_TRUE(messages_.Dialogs().empty());
}

TEST_F(PriceDiffFlowTest, StartFillsTheFormFromTheOpeningAndKeepsTypedLiters) {
  struct Case {
    const char *shared, *filter, *price, *placeholder;
  };
  // A filter for one fuel shows that fuel's own price in the form. The combined filter has no
  // single price to show, so the entry stays empty and its placeholder says the prices are read
  // row by row. The unknown "Gazyağı" falls back to the combined filter.
  const Case cases[] = {
      {"Motorin", "Motorin", "40,00000", "Sözleşme fiyatı (B)"},
      {"Kurşunsuz Benzin", "Kurşunsuz Benzin", "48,00000", "Sözleşme fiyatı (B)"},  // the seeded setting
      {"Benzin & Motorin", "Benzin & Motorin", "", "Satır bazında sözleşme ayarından okunur"},
      {"Gazyağı", "Benzin & Motorin", "", "Satır bazında sözleşme ayarından okunur"},
  };
  PriceDiffOpening opening = Opening();
  opening.contract_vat_rate = *core::Decimal::Parse("0.18");
  // The opening is passed by value, so each round starts from the same 18% rate and firm.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shared);
    Window w = Open(opening, c.shared);
    EXPECT_EQ(w.form.fuel_filter, c.filter);
    EXPECT_EQ(w.form.company, "Deneme Petrol");
    EXPECT_EQ(w.form.vat_rate, "18");
    EXPECT_EQ(w.form.contract_price, c.price);
    EXPECT_EQ(w->View().contract_price_placeholder, c.placeholder);
    // The A1 placeholder has wording of its own only for a single fuel; under the combined filter
    // both entries show the same hint.
    EXPECT_EQ(w->View().a1_placeholder, std::string(c.placeholder) == "Sözleşme fiyatı (B)"
                                            ? "İhale tarihi KDV hariç fiyat (A1)"
                                            : c.placeholder);
    EXPECT_EQ(w.form.liters.size(), w->Groups().size());
  }

  // Started again over the same window: the liters typed so far stay by group
  // key, the firm and prices come back from the opening, no draft is held.
  Window w = Open();
  w.form.liters[0] = " 750 ";
  w.form.company = "Başka Firma";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  // Calculate has just stored a draft. Left in place, it could supply the liters and an id on the
  // next Start; with it gone, the 750 can come only from the form passed in.
  Sql("DELETE FROM price_difference_drafts");
  // The same session is started again, so this also checks that the results, the draft id and the
  // save status of the first run are dropped.
  const PriceDiffForm again = w->Start(w.form, "Motorin", period_);
  // The spaces around the typed " 750 " are trimmed on the way.
  EXPECT_EQ(again.liters, (std::vector<std::string>{"750"}));
  EXPECT_EQ(again.company, "Deneme Petrol");
  EXPECT_EQ(w->DraftID(), 0);
  EXPECT_FALSE(w->HasResults());
  EXPECT_EQ(w->View().save_status, "Henüz kaydedilmedi");
  EXPECT_EQ(w->View().total_text, "Toplam: 0,00 TL");
}

// A setting stored by an older version as plain "48.125" opens as the same
// price, not 48 125; Turkish and whole texts stay as stored.
TEST_F(PriceDiffFlowTest, StoredPricesOpenAtTheirValue) {
  struct Case {
    const char *stored, *shown;
  };
  // Text with a point and no comma is read as a decimal number and shown with five places, so
  // "48.5" becomes "48,50000". Whole numbers and texts with a comma pass unchanged, without
  // padding: "48" stays "48".
  const Case cases[] = {
      {"48.125", "48,12500"}, {"48.5", "48,50000"}, {"48", "48"}, {"48,12500", "48,12500"}, {"1.250,5", "1.250,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Sql(std::string("UPDATE fuel_settings SET contract_price='") + c.stored + "', a1_net='" + c.stored +
        "' WHERE fuel_name='Motorin'");
    Window w = Open();
    EXPECT_EQ(w.form.contract_price, c.shown);
    EXPECT_EQ(w.form.a1_net, c.shown);
  }
}

TEST_F(PriceDiffFlowTest, LitersSurviveARebuildAndResultsDoNot) {
  Window w = Open("Motorin");
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  const int built = w->View().rows_build;
  w.form.fuel_filter = "Benzin & Motorin";
  // ChangeFuel takes the new filter from the form and writes back to it: the price entry is
  // emptied and the liters are resized to the new rows.
  w->ChangeFuel(w.form, period_);
  EXPECT_EQ(w.form.contract_price, "");
  EXPECT_EQ(w->View().contract_price_placeholder, "Satır bazında sözleşme ayarından okunur");
  ASSERT_EQ(w->Groups().size(), 3u);
  ASSERT_EQ(w.form.liters.size(), 3u);
  // Looked up by key, since the new rows need not keep the positions the old ones had.
  std::map<std::string, std::string> liters;
  for (std::size_t i = 0; i < w->Groups().size(); ++i) liters[w->Groups()[i].Key()] = w.form.liters[i];
  EXPECT_EQ(liters["2026-03-01|2026-03-03|Motorin"], "1000");
  EXPECT_EQ(liters["2026-03-02|2026-03-03|Kurşunsuz Benzin 95 Oktan"], "");
  // The liters survive but their results do not, even for the Motorin row whose dates and price
  // are unchanged. Nothing calculated before a rebuild may be shown beside the new rows.
  EXPECT_EQ(Results(w, 0), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(w->View().row_status, "6 EPDK kaydı / 3-3 gün / 3 tarih aralığı");
  EXPECT_EQ(w->BuiltFilter(), "Benzin & Motorin");
  // The build number grows with each successful rebuild, which lets a caller see that the table
  // changed. A refused rebuild must leave it alone, as checked at the end of this test.
  EXPECT_GT(w->View().rows_build, built);

  // "Tarih Aralıklarını Yenile" with dates that do not read: the rows stay.
  const int rebuilt = w->View().rows_build;
  // 31 February does not exist. One bad date is enough to refuse the build, although the end date
  // is valid.
  EXPECT_FALSE(w->BuildRows(w.form, core::Period{{2026, 2, 31}, period_.End}));
  EXPECT_EQ(w->View().row_status, "Dönem tarihleri geçersiz.");
  EXPECT_EQ(w->Groups().size(), 3u);
  EXPECT_EQ(w.form.liters.size(), 3u);
  EXPECT_EQ(w->View().rows_build, rebuilt);
}

TEST_F(PriceDiffFlowTest, MissingSettingStopsTheCalculation) {
  Window w = Open("Motorin");
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  Sql("DELETE FROM fuel_settings");
  // The entries have to be emptied as well as the table: when both are typed they replace the
  // setting, and the calculation would go through.
  w.form.contract_price = w.form.a1_net = "";
  // A different quantity makes the check below telling: 5 liters would total 37,14, so an
  // unchanged 7.428,57 shows that the refused run did not touch the results.
  w.form.liters[0] = "5";
  EXPECT_FALSE(w->Calculate(w.form, period_));
  EXPECT_EQ(messages_.Dialogs().back(),
            "error: Motorin için Sözleşme Fiyatı (B) / A1 ayarı bulunamadı. Önce Sözleşme ve Fiyat Ayarları "
            "ekranından kaydedin.");
  EXPECT_EQ(w->View().total_text, "Toplam: 7.428,57 TL");  // the previous results stay
  // Both entries typed stand in for the missing setting.
  w.form.contract_price = "40";
  w.form.a1_net = "35";
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  EXPECT_EQ(w->View().total_text, "Toplam: 7.428,57 TL");

  // A setting stored as zero still counts: A1 zero gives ratio 0.
  ASSERT_TRUE(store::SaveFuelSetting(store(), "Motorin", core::Decimal(40), core::Decimal(35)).ok());
  ASSERT_TRUE(store::SaveFuelSetting(store(), "Kurşunsuz Benzin 95 Oktan", core::Decimal(0), core::Decimal(0)).ok());
  Window both = Open("Benzin & Motorin");
  ASSERT_TRUE(both->Calculate(both.form, period_));
  const PriceDiffView view = both->View();
  for (std::size_t i = 0; i < both->Groups().size(); ++i) {
    // Only the gasoline rows have the zero setting. They must show a calculated "0,00"; the dash
    // would mean they were not calculated.
    if (both->Groups()[i].YakitTipi != "Motorin") {
      EXPECT_EQ(view.rows[i].price_diff, "0,00");
    }
  }
}

TEST_F(PriceDiffFlowTest, VATEntryThatDoesNotReadCountsAsTwentyPercent) {
  struct Case {
    const char *text, *rate;
  };
  // The text is a percentage, with or without the sign and with a decimal comma: "%8,5" gives
  // 0.085. Empty, unreadable and out-of-range entries such as 150 fall back to 0.2 without an
  // error, unlike liters and prices, which are refused.
  const Case cases[] = {{"", "0.2"}, {"18", "0.18"}, {"%8,5", "0.085"}, {"abc", "0.2"}, {"150", "0.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PriceDiffVATRate(c.text).PlainText(), c.rate);
  }
  Window w = Open();
  w.form.vat_rate = "abc";
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  EXPECT_EQ(w->View().total_text, "Toplam: 7.428,57 TL");
}

TEST_F(PriceDiffFlowTest, SaveTwiceKeepsOneDraftAndRestoreShowsTheTypedLiters) {
  {
    Window w = Open();
    // Calculated with 900, then saved with 1250,5 and no new calculation. The stored liters must
    // be the later ones, and the second save must update the draft the first one made.
    w.form.liters[0] = "900";
    ASSERT_TRUE(w->Calculate(w.form, period_));
    w.form.liters[0] = "1250,5";
    ASSERT_TRUE(w->Save(w.form, period_));
    // Save marks the work "Taslak" even after a calculation has marked it "Hesaplandı". Calculate
    // and NextStep are the ones that store the calculated status.
    EXPECT_EQ(w->View().save_status, "Son kayıt: 14.03.2026 09:05 / Taslak");
  }
  EXPECT_EQ(SqlOne("SELECT COUNT(*) || '|' || status FROM price_difference_drafts"), "1|Taslak");
  EXPECT_NE(SqlOne("SELECT payload FROM price_difference_drafts").find("\"liters\":\"1250,5\""), std::string::npos);
  EXPECT_EQ(messages_.Of("info").back(), "Bilgi: Fiyat farkı çalışması aktif dosyaya kaydedildi.");

  Window again = Open();
  EXPECT_EQ(again.form.liters[0], "1250,5");
  EXPECT_GT(again->DraftID(), 0);
  EXPECT_EQ(again->View().save_status, "Son kayıt: 14.03.2026 09:05 / Taslak");
  // The restore calculated again: the same quantity as typed.
  ASSERT_TRUE(again->HasResults());
  EXPECT_EQ(again->Results()[0].Liters.PlainText(), "1250.5");
}

// Liters typed the Turkish way come back as typed and give the same figures,
// also after a second save.
TEST_F(PriceDiffFlowTest, TypedLitersSurviveSaveAndReopen) {
  struct Case {
    const char *typed, *liters, *total;
  };
  // The point groups thousands in typed text, so "12.500" is twelve thousand five hundred: 12500 x
  // 7.428571 = 92.857,14. Read as a decimal point it would give a thousandth of that.
  const Case cases[] = {
      {"12.500", "12500", "Toplam: 92.857,14 TL"},
      {"5.000", "5000", "Toplam: 37.142,86 TL"},
      {"1.250,5", "1250.5", "Toplam: 9.289,43 TL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Sql("DELETE FROM price_difference_drafts");
    {
      Window w = Open();
      w.form.liters[0] = c.typed;
      ASSERT_TRUE(w->Calculate(w.form, period_));
      EXPECT_EQ(w->View().total_text, c.total);
      ASSERT_TRUE(w->Save(w.form, period_));
    }
    // The second round opens what the first round saved, so a text that changed a little with
    // every save would show up here.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      Window again = Open();
      EXPECT_EQ(again.form.liters[0], c.typed);
      ASSERT_TRUE(again->HasResults());
      EXPECT_EQ(again->Results()[0].Liters.PlainText(), c.liters);
      EXPECT_EQ(again->View().total_text, c.total);
      ASSERT_TRUE(again->Save(again.form, period_));
    }
    // The total column holds plain decimal text, "1250.5", while the payload keeps the typed
    // "1.250,5". The two forms must not be mixed up when reading a draft back.
    EXPECT_EQ(SqlOne("SELECT total_liters FROM price_difference_drafts"), c.liters);
  }
  EXPECT_TRUE(messages_.Of("error").empty());
}

// What today's window stored (liters as typed, figures computed on them)
// opens with the same figures.
TEST_F(PriceDiffFlowTest, StoredDraftsOpenWithTheFiguresTheyWereSavedWith) {
  struct Case {
    const char *stored, *liters, *total;
  };
  const Case cases[] = {
      {"12.500", "12500", "Toplam: 92.857,14 TL"},
      {"5.000", "5000", "Toplam: 37.142,86 TL"},
      {"12,5", "12.5", "Toplam: 92,86 TL"},
      {"22.279,29", "22279.29", "Toplam: 165.503,30 TL"},
      {" 900 ", "900", "Toplam: 6.685,71 TL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Sql("DELETE FROM price_difference_drafts");
    Window w = Open();
    w.form.liters[0] = c.liters;  // the figures as that version computed them
    // The form takes only Turkish amounts, so the expected "12.5" has to be entered as "12,5".
    // Entered with the point it would be refused.
    for (char& ch : w.form.liters[0]) {
      if (ch == '.') ch = ',';
    }
    ASSERT_TRUE(w->Calculate(w.form, period_));
    // Taken after Calculate, because a payload made without results carries zeros. Only the liters
    // text is then replaced, which leaves figures that fit the stored quantity.
    store::PriceDraftPayload payload = w->Payload(w.form);
    payload.Rows[0].Liters = c.stored;
    ASSERT_TRUE(store::SavePriceDifferenceDraft(store(), file_id_, "01.03.2026", "03.03.2026", "Motorin",
                                                "Deneme Petrol", "40,00000", "35,00000", *core::Decimal::Parse("0.2"),
                                                payload, "Hesaplandı", "")
                    .ok());
    Window again = Open();
    EXPECT_EQ(again.form.liters[0], core::TrimSpace(c.stored));
    ASSERT_TRUE(again->HasResults());
    EXPECT_EQ(again->Results()[0].Liters.PlainText(), c.liters);
    EXPECT_EQ(again->View().total_text, c.total);
  }
  EXPECT_TRUE(messages_.Of("error").empty());
}

// An amount that does not read the Turkish way stops every action that would
// use it; nothing is stored, the entry keeps its text and is named for the focus.
TEST_F(PriceDiffFlowTest, RefusedAmountsStopTheActionsAndStoreNothing) {
  using Entry = PriceDiffRefusal::Entry;
  struct Case {
    const char *b, *a1, *liters;
    Entry entry;
    const char* message;
  };
  // A point must be followed by a full group of three digits, so "1.5" is refused where "1.500"
  // would read. The third case has a no-break space between the digits; its literal is split in
  // two because 2, 5 and 0 are hex digits and would otherwise be taken into the \xA0 escape.
  const Case cases[] = {
      {"40", "35", "1.5", Entry::Liters,
       "1. satırın litresi okunamadı: \"1.5\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
      {"40", "35", "12,5O", Entry::Liters,
       "1. satırın litresi okunamadı: \"12,5O\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
      {"40", "35", "1\xC2\xA0" "250", Entry::Liters,
       "1. satırın litresi okunamadı: \"1\xC2\xA0" "250\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
      {"49.90", "35", "1000", Entry::ContractPrice,
       "Sözleşme fiyatı (B) okunamadı: \"49.90\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
      {"40", "35.5", "1000", Entry::A1,
       "A1 (KDV hariç) okunamadı: \"35.5\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75."},
  };
  using Action = bool (PriceDiffSession::*)(PriceDiffForm&, const core::Period&);
  // The five actions share one signature, so each bad entry is tried with each of them: 25
  // combinations, and every one must refuse in the same words.
  const std::pair<const char*, Action> actions[] = {
      {"Hesapla", &PriceDiffSession::Calculate},         {"Kaydet", &PriceDiffSession::Save},
      {"Excel", &PriceDiffSession::PrepareWorkbook},     {"PDF", &PriceDiffSession::PreparePdf},
      {"Hakediş", &PriceDiffSession::NextStep},
  };
  for (const Case& c : cases) {
    for (const auto& [name, action] : actions) {
      SCOPED_TRACE(std::string(c.liters) + " / " + c.b + " / " + name);
      Window w = Open();
      // Cleared after opening, so the list compared below holds only what the action itself said:
      // one error, with no second message from a later step.
      messages_.Clear();
      w.form.contract_price = c.b;
      w.form.a1_net = c.a1;
      w.form.liters[0] = c.liters;
      EXPECT_FALSE(((*w.session).*action)(w.form, period_));
      EXPECT_EQ(messages_.Dialogs(), (std::vector<std::string>{std::string("error: ") + c.message}));
      EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts"), "0");
      EXPECT_FALSE(w->HasResults());
      EXPECT_EQ(w.form.liters[0], c.liters);
      EXPECT_EQ(w.form.contract_price, c.b);
      ASSERT_TRUE(w->Refused().has_value());
      EXPECT_EQ(w->Refused()->entry, c.entry);
      // The row counts from zero and is also 0 when a price entry was refused, so it means
      // something only when the entry is Liters.
      EXPECT_EQ(w->Refused()->row, 0u);
    }
  }
  // Mended, the same window calculates and the refusal is gone.
  Window w = Open();
  w.form.liters[0] = "1.5";
  EXPECT_FALSE(w->Calculate(w.form, period_));
  w.form.liters[0] = "1,5";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  // A successful calculation clears the refusal, so a window does not keep pointing at an entry
  // that has been put right.
  EXPECT_FALSE(w->Refused().has_value());
  EXPECT_EQ(w->Results()[0].Liters.PlainText(), "1.5");
}

// In a table of several rows the refusal names the row it was typed in;
// negative liters and prices still read, as they always did.
TEST_F(PriceDiffFlowTest, RefusalNamesItsRowAndSignsStillRead) {
  Window w = Open("Benzin & Motorin");
  ASSERT_EQ(w.form.liters.size(), 3u);
  // The first bad amount is in the third row. The empty second row is no error; it simply has no
  // liters.
  w.form.liters = {"1.000", "", "22279.29"};
  EXPECT_FALSE(w->Calculate(w.form, period_));
  EXPECT_EQ(messages_.Of("error").back(),
            "3. satırın litresi okunamadı: \"22279.29\". Tutarları Türkçe yazın: 12.500 ya da 12.500,75.");
  ASSERT_TRUE(w->Refused().has_value());
  // Zero-based here, one-based in the message: row 2 is "3. satır" to the user.
  EXPECT_EQ(w->Refused()->row, 2u);
  w.form.liters = {"-1.000", "", "22.279,29"};
  ASSERT_TRUE(w->Calculate(w.form, period_));
  EXPECT_EQ(w->Results()[0].Liters.PlainText(), "-1000");
  // Results stay aligned with the rows: index 2 is the third row although the second has no
  // liters. Code that pairs Results with Groups by index depends on this.
  EXPECT_EQ(w->Results()[2].Liters.PlainText(), "22279.29");
}

TEST_F(PriceDiffFlowTest, PayloadCarriesTheRowsAndZerosWithoutResults) {
  Window w = Open("Benzin & Motorin");
  // Built without a calculation, so the rows carry their prices and dates but zero amounts. Dates
  // are in ISO form and numbers in plain decimal text, unlike the Turkish text of the form.
  const store::PriceDraftPayload p = w->Payload(w.form);
  EXPECT_EQ(p.FuelFilter, "Benzin & Motorin");
  EXPECT_EQ(p.ContractPrice, "");
  EXPECT_EQ(p.KDVRate, "0.2");
  ASSERT_EQ(p.Rows.size(), 3u);
  const auto diesel =
      std::find_if(p.Rows.begin(), p.Rows.end(), [](const auto& r) { return r.YakitTipi == "Motorin"; });
  ASSERT_NE(diesel, p.Rows.end());
  EXPECT_EQ(diesel->StartDate, "2026-03-01");
  EXPECT_EQ(diesel->EndDate, "2026-03-03");
  EXPECT_EQ(diesel->EpdkGross, "48.5");
  // The payload keeps the net price at full length. The table shows the same value rounded to
  // 40,41667, and calculating from that would shift large totals.
  EXPECT_EQ(diesel->A2Net, "40.4166666666666666666666666667");
  EXPECT_EQ(diesel->PriceDiff, "0");
  EXPECT_EQ(diesel->Total, "0");
}

TEST_F(PriceDiffFlowTest, ProposedNames) {
  Window w = Open("Benzin & Motorin");
  period_ = core::Period{{2026, 3, 1}, {2026, 3, 31}};
  // The names use the period the rows were built for, so the rows are built again after period_
  // moves. The period may reach beyond the last cached price: the name says 31 March although
  // prices end on the 3rd.
  ASSERT_TRUE(w->BuildRows(w.form, period_));
  // Letters are lowered, Turkish ones replaced by plain ones, spaces become underscores and the
  // dots of dates become dashes; the ampersand stays. The PDF name leaves the fuel out.
  EXPECT_EQ(w->ProposedXlsxName(), "fiyat_farki_benzin_&_motorin_01-03-2026_31-03-2026.xlsx");
  EXPECT_EQ(w->ProposedPdfName(), "fiyat_farki_01-03-2026_31-03-2026.pdf");
  EXPECT_EQ(ProposedPriceDiffXlsxName("Kurşunsuz Benzin", "01.03.2026", "31.03.2026"),
            "fiyat_farki_kursunsuz_benzin_01-03-2026_31-03-2026.xlsx");
}

TEST_F(PriceDiffFlowTest, WorkbookIsArchivedRecordedAndMarksItsDraft) {
  Window w = Open();
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->PrepareWorkbook(w.form, period_));  // no results yet: calculates and saves
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts"), "Hesaplandı");
  EXPECT_TRUE(messages_.Dialogs().empty());
  const auto written = dir_ / "cikti" / "ff.xlsx";
  std::filesystem::create_directories(written.parent_path());
  // Preparing and exporting are separate steps, because the user picks the path in between. The
  // first brings the results up to date and the second writes the file, copies it and records it.
  ASSERT_TRUE(w->ExportWorkbook(w.form, written));

  // The copy's name is the clock's date and time, here 09:05:07, followed by the chosen file name,
  // so exports under one name at different seconds do not overwrite each other.
  const auto copy = dir_ / "history_reports" / "20260314_090507_ff.xlsx";
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(messages_.Dialogs().back(), "info: Bilgi: Fiyat farkı raporu oluşturuldu ve arşive kaydedildi.");
  // The record points at the archive copy and not at the path the user chose, so moving or
  // deleting that file does not break the history. Price query entries share this table and are
  // left out.
  EXPECT_EQ(SqlOne("SELECT file_path || '|' || start_date || '|' || fuel_filter FROM operations "
                   "WHERE operation_type <> 'price_query'"),
            copy.string() + "|01.03.2026|Motorin");
  EXPECT_EQ(SqlOne("SELECT status || '|' || report_path FROM price_difference_drafts"),
            "Rapor Oluşturuldu|" + copy.string());
  EXPECT_EQ(SqlOne("SELECT status FROM work_files WHERE id=" + std::to_string(file_id_)), "Hesaplandı");

  // The history row, then the same row once the copy is gone.
  auto items = store::ListPriceDifferenceHistory(store(), file_id_, 200);
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(HistoryCells(items->front()),
            (std::vector<std::string>{"2026/1", "01.03.2026 - 03.03.2026", "Motorin", "Rapor Oluşturuldu", "1.000,00",
                                      "6.190,48", "7.428,57", "Var"}));
  std::filesystem::remove(copy);
  items = store::ListPriceDifferenceHistory(store(), file_id_, 200);
  EXPECT_EQ(HistoryCells(items->front()).back(), "Eksik");
  messages_.Clear();
  int opened = 0;
  // The opener only counts its calls. For a missing file it must not be called at all; the user
  // gets a warning with the path instead.
  OpenHistoryReport(items->front(), messages_, [&](const std::filesystem::path&) {
    ++opened;
    return core::Ok();
  });
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{"warning: Rapor kaydı var fakat dosya bulunamadı:\n" + copy.string()}));
  EXPECT_EQ(HistoryDetail(items->front()),
            "Dönem: 01.03.2026 - 03.03.2026   |   Yakıt: Motorin\n"
            "Yüklenici: Deneme Petrol   |   Durum: Rapor Oluşturuldu\n"
            "Fiyat Farkı: 6.190,48 TL   |   KDV: 1.238,10 TL   |   Genel Toplam: 7.428,57 TL\n"
            "Rapor: " +
                copy.string() +
                "\n"
                "Son güncelleme: 14.03.2026 09:05");
}

TEST_F(PriceDiffFlowTest, DocumentsCarryTheFirmOfTheFormTheyAreWrittenWith) {
  Window w = Open();
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->PrepareWorkbook(w.form, period_));
  // Typed after the calculation, before the file was chosen.
  w.form.company = "  Yeni Yüklenici A.Ş. ";
  ASSERT_TRUE(w->ExportWorkbook(w.form, dir_ / "ff.xlsx"));
  // The firm is read from the form at export and trimmed, so a late edit reaches the record
  // without another calculation.
  EXPECT_EQ(SqlOne("SELECT firma FROM operations"), "Yeni Yüklenici A.Ş.");
}

TEST_F(PriceDiffFlowTest, PdfIsNeitherArchivedNorRecorded) {
  Window w = Open();
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->PreparePdf(w.form, period_));
  ASSERT_TRUE(w->ExportPdf(w.form, dir_ / "ff.pdf"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ff.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "history_reports"));
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM operations"), "0");
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts"), "Hesaplandı");
  EXPECT_EQ(messages_.Dialogs().back(), "info: Bilgi: PDF raporu oluşturuldu.");

  Window empty = Open();
  ASSERT_TRUE(empty->BuildRows(empty.form, period_));
  // Opening restored the 1000 liters from the draft saved above, so they have to be cleared to get
  // a table without quantities.
  empty.form.liters[0] = "";
  // Calculating without any liters is allowed and succeeds. It is the PDF export that asks for at
  // least one row with a quantity.
  ASSERT_TRUE(empty->Calculate(empty.form, period_));
  EXPECT_FALSE(empty->ExportPdf(empty.form, dir_ / "bos.pdf"));
  EXPECT_EQ(messages_.Dialogs().back(), "error: PDF oluşturmak için litre girilmiş satır bulunmalı.");
}

TEST_F(PriceDiffFlowTest, FailedStepsAfterTheWorkbookAreToldByName) {
  Window w = Open();
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  // A plain file now stands where the archive folder should be, so the folder cannot be created
  // and the copy fails. The temporary stream closes at the end of the statement.
  std::ofstream(dir_ / "history_reports") << "bir dosya, klasör değil";
  const auto written = dir_ / "ff.xlsx";
  // Still true: the workbook itself was written, and later failures only turn the closing message
  // into a warning.
  ASSERT_TRUE(w->ExportWorkbook(w.form, written));
  const std::string warning = messages_.Dialogs().back();
  EXPECT_EQ(
      warning.rfind("warning: Fiyat farkı raporu oluşturuldu: " + written.string() + "\nArşiv kopyası alınamadı: ", 0),
      0u)
      << warning;
  EXPECT_EQ(warning.find("arşive kaydedildi"), std::string::npos);
  // The record points at the workbook itself.
  EXPECT_EQ(SqlOne("SELECT file_path FROM operations"), written.string());

  // With the store closed the history entry fails. The blocking file is removed as well, so that
  // this second failure is seen apart from the first.
  ASSERT_TRUE(store().Close().ok());
  std::filesystem::remove(dir_ / "history_reports");
  ASSERT_TRUE(w->ExportWorkbook(w.form, dir_ / "ff2.xlsx"));
  EXPECT_NE(messages_.Dialogs().back().find("\nRapor geçmişe yazılamadı: "), std::string::npos)
      << messages_.Dialogs().back();
}

TEST_F(PriceDiffFlowTest, LockedFileIsReadOnly) {
  Window w = Open("Motorin", /*read_only=*/true);
  EXPECT_EQ(w->View().save_status, "Bu dosya kilitli. Değişiklik için önce revize açın.");
  w.form.liters[0] = "1000";
  // On a locked file Calculate refuses without a dialog; the only message in the list below comes
  // from Save.
  EXPECT_FALSE(w->Calculate(w.form, period_));
  EXPECT_FALSE(w->HasResults());
  EXPECT_FALSE(w->Save(w.form, period_));
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{"warning: Kilitli dosyada değişiklik kaydedilemez. Önce Revize Aç işlemi "
                                      "uygulanmalıdır."}));
  // The documents: the workbook says why, the PDF has no results to print.
  messages_.Clear();
  EXPECT_FALSE(w->PrepareWorkbook(w.form, period_));
  EXPECT_FALSE(w->PreparePdf(w.form, period_));
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{
                "warning: Kilitli dosyada yeni rapor oluşturulamaz. Mevcut rapor arşivden açılabilir."}));
  // The next step goes on without saving.
  messages_.Clear();
  // A lock does not hold the user here: NextStep returns true, skips the save and says nothing.
  EXPECT_TRUE(w->NextStep(w.form, period_));
  EXPECT_TRUE(messages_.Dialogs().empty());
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts"), "0");

  Window no_file = Open("Motorin", false, /*with_file=*/false);
  EXPECT_FALSE(no_file->Save(no_file.form, period_));
  EXPECT_EQ(messages_.Dialogs().back(), "warning: Fiyat farkı çalışmasını kaydetmek için önce bir dosya seçin.");
}

TEST_F(PriceDiffFlowTest, NextStepSavesTheWorkAsCalculated) {
  Window w = Open();
  w.form.liters[0] = "1000";
  // Called on liters that were neither calculated nor saved: it calculates, stores the work as
  // "Hesaplandı" and reports the save, where Calculate alone stays silent.
  ASSERT_TRUE(w->NextStep(w.form, period_));
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts"), "Hesaplandı");
  EXPECT_NE(SqlOne("SELECT payload FROM price_difference_drafts").find("\"liters\":\"1000\""), std::string::npos);
  EXPECT_EQ(w->View().save_status, "Son kayıt: 14.03.2026 09:05 / Hesaplandı");
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{"info: Bilgi: Fiyat farkı çalışması aktif dosyaya kaydedildi."}));

  // Without a file the save is refused, and the next step is still open.
  messages_.Clear();
  Window no_file = Open("Motorin", false, /*with_file=*/false);
  // A save refused for want of a file does not block the next step; only the warning is shown.
  // Unreadable amounts and a moved period do block it.
  EXPECT_TRUE(no_file->NextStep(no_file.form, period_));
  EXPECT_EQ(messages_.Dialogs(),
            (std::vector<std::string>{"warning: Fiyat farkı çalışmasını kaydetmek için önce bir dosya seçin."}));
}

TEST_F(PriceDiffFlowTest, EveryActionFollowsAMovedPeriodFirst) {
  using Action = bool (PriceDiffSession::*)(PriceDiffForm&, const core::Period&);
  struct Case {
    const char* name;
    Action action;
  };
  const Case cases[] = {{"Hesapla", &PriceDiffSession::Calculate},
                        {"Çalışmayı Kaydet", &PriceDiffSession::Save},
                        {"Sıradaki Adım: Hakediş", &PriceDiffSession::NextStep},
                        {"Excel Raporu", &PriceDiffSession::PrepareWorkbook},
                        {"PDF Raporu", &PriceDiffSession::PreparePdf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("DELETE FROM price_difference_drafts");
    messages_.Clear();
    Window w = Open();
    w.form.liters[0] = "1000";
    // Elsewhere the shared period moved: the rows follow it, the action stops.
    EXPECT_FALSE(((*w.session).*c.action)(w.form, core::Period{{2026, 3, 1}, {2026, 3, 2}}));
    EXPECT_EQ(w->BuiltPeriod()->End.TR(), "02.03.2026");
    EXPECT_EQ(w->View().row_status, "2 EPDK kaydı / 2-2 gün / 1 tarih aralığı");
    // The key now ends on 2 March, so the 1000 liters typed for 1-3 March have no matching row and
    // are dropped instead of being applied to fewer days.
    EXPECT_EQ(w.form.liters, (std::vector<std::string>{""}));  // another group key
    EXPECT_FALSE(w->HasResults());
    EXPECT_EQ(messages_.Dialogs(),
              (std::vector<std::string>{"info: Bilgi: Dönem değiştiği için tarih aralıkları yenilendi (01.03.2026 - "
                                        "03.03.2026 yerine 01.03.2026 - 02.03.2026). Satırları kontrol edip işlemi "
                                        "yeniden başlatın."}));
    // A moved period stops the action before anything is stored, so the user sees the new rows
    // before a draft is made from them.
    EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts"), "0");
  }

  // Moved to dates that do not read: said so, the rows stay, nothing is done.
  messages_.Clear();
  Window w = Open();
  // 32 March cannot be a date. An action reports this in a dialog, while BuildRows puts the same
  // sentence in the row status.
  EXPECT_FALSE(w->Calculate(w.form, core::Period{{2026, 3, 1}, {2026, 3, 32}}));
  EXPECT_EQ(messages_.Dialogs(), (std::vector<std::string>{"warning: Dönem tarihleri geçersiz."}));
  EXPECT_EQ(w->BuiltPeriod()->End.TR(), "03.03.2026");
  EXPECT_EQ(w->Groups().size(), 1u);
}

TEST_F(PriceDiffFlowTest, AnotherPeriodsDraftLendsLitersButNeverItsIdentity) {
  {
    Window march = Open();
    march.form.liters[0] = "1000";
    ASSERT_TRUE(march->Calculate(march.form, period_));
  }
  const std::string first_id = SqlOne("SELECT id FROM price_difference_drafts");
  // A new period of the same file: the fallback finds the first draft.
  SetCache({Price({2026, 3, 1}, "Motorin", "48.5"), Price({2026, 3, 2}, "Motorin", "48.5"),
            Price({2026, 3, 3}, "Motorin", "48.5"), Price({2026, 3, 4}, "Motorin", "49")});
  period_.End = {2026, 3, 4};
  Window wider = Open();
  // The new price on the 4th opens a second group and leaves the first at 1-3 March. Its key is
  // therefore unchanged and its liters can be matched.
  ASSERT_EQ(wider->Groups().size(), 2u);
  EXPECT_EQ(wider.form.liters[0], "1000");  // same group key: liters carried over, as typed
  // A zero id makes the next save create a draft. Keeping the old id would overwrite the work of
  // the earlier period.
  EXPECT_EQ(wider->DraftID(), 0);
  EXPECT_EQ(wider->View().save_status, "Henüz kaydedilmedi");
  ASSERT_TRUE(wider->Calculate(wider.form, period_));
  EXPECT_NE(std::to_string(wider->DraftID()), first_id);
  ASSERT_TRUE(wider->ExportWorkbook(wider.form, dir_ / "ff.xlsx"));
  // The export marks only the draft of its own period; the earlier one keeps its status.
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts WHERE id=" + first_id), "Hesaplandı");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts WHERE status='Rapor Oluşturuldu' AND "
                   "end_date='2026-03-04'"),
            "1");
}

TEST_F(PriceDiffFlowTest, DraftAndReportKeepThePeriodTheRowsWereBuiltFor) {
  Window w = Open();
  w.form.liters[0] = "1000";
  ASSERT_TRUE(w->Calculate(w.form, period_));
  EXPECT_EQ(SqlOne("SELECT start_date || '|' || end_date FROM price_difference_drafts"), "2026-03-01|2026-03-03");
  ASSERT_TRUE(w->Save(w.form, period_));
  const int64_t first = w->DraftID();

  // The shared period moved on: the first action rebuilds for it and restores
  // what the file holds; the other period's draft lends liters, never its id.
  SetCache({Price({2026, 3, 1}, "Motorin", "48.5"), Price({2026, 3, 2}, "Motorin", "48.5"),
            Price({2026, 3, 3}, "Motorin", "48.5"), Price({2026, 3, 4}, "Motorin", "49")});
  // The action rebuilds the rows and returns false without saving. The user has to start it again
  // for the new period, which is why the draft count below is still 1.
  EXPECT_FALSE(w->Save(w.form, core::Period{{2026, 3, 1}, {2026, 3, 4}}));
  EXPECT_EQ(w->BuiltPeriod()->End.TR(), "04.03.2026");
  EXPECT_EQ(w->DraftID(), 0);
  EXPECT_NE(w->DraftID(), first);
  ASSERT_EQ(w.form.liters.size(), 2u);
  EXPECT_EQ(w.form.liters[0], "1000");
  EXPECT_EQ(messages_.Dialogs().back(),
            "info: Bilgi: Dönem değiştiği için tarih aralıkları yenilendi (01.03.2026 - 03.03.2026 yerine "
            "01.03.2026 - 04.03.2026). Satırları kontrol edip işlemi yeniden başlatın.");
  EXPECT_EQ(SqlOne("SELECT COUNT(*) FROM price_difference_drafts"), "1");

  // The workbook of the new rows belongs to their period.
  ASSERT_TRUE(w->PrepareWorkbook(w.form, core::Period{{2026, 3, 1}, {2026, 3, 4}}));
  ASSERT_TRUE(w->ExportWorkbook(w.form, dir_ / "ff.xlsx"));
  // This table stores dates as dd.mm.yyyy, while the drafts table stores them in ISO form.
  EXPECT_EQ(SqlOne("SELECT end_date FROM operations"), "04.03.2026");
  // Still "Taslak", as the earlier Save left it: the report of the new period did not mark the
  // first draft.
  EXPECT_EQ(SqlOne("SELECT status FROM price_difference_drafts WHERE id=" + std::to_string(first)), "Taslak");
}

TEST(PriceDiffHelpers, LitersForEntryAndHistoryStates) {
  struct Case {
    const char *in, *out;
  };
  // This helper reads a lone point as a decimal point, so "1.234" becomes "1,234", whereas the
  // form takes a typed "1.234" as 1234. It groups thousands and rounds to five places:
  // "1234,123456" gives "1.234,12346". Unreadable text comes back unchanged and blanks become
  // empty.
  const Case cases[] = {{"  ", ""},
                        {"22279,29", "22.279,29"},
                        {"1234,123456", "1.234,12346"},
                        {"1.234,5", "1.234,5"},
                        {"1.234", "1,234"},
                        {"0", "0"},
                        {"abc", "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(NormalizeLitersForEntry(c.in), c.out);
  }
  store::PriceDiffHistoryItem item;
  // An item without a report path is "Yok". "Eksik" is kept for a report that was recorded but
  // whose file is gone, and the two give different warnings when opened.
  EXPECT_EQ(ReportState(item), "Yok");
  EXPECT_EQ(HistoryCells(item), (std::vector<std::string>{"-", "-", "-", "-", "0,00", "0,00", "0,00", "Yok"}));
  EXPECT_EQ(HistoryCountText(0), "0 çalışma listeleniyor.");
  testing::RecordedMessages messages;
  OpenHistoryReport(item, messages, [](const std::filesystem::path&) { return core::Ok(); });
  EXPECT_EQ(messages.Dialogs(), (std::vector<std::string>{"warning: Bu çalışma için arşivlenmiş rapor yok."}));
  // Only the file name of the source is kept, and each part of the time is padded with zeros, so
  // the copies sort by time when listed by name.
  EXPECT_EQ(ArchiveCopyPath("/a", core::DateTime{{2026, 1, 2}, 3, 4, 5}, "/x/y/rapor.xlsx").string(),
            "/a/20260102_030405_rapor.xlsx");
}

}  // namespace
}  // namespace zorvet::ui
