/*
 * Lets tests drive a statement Session against a real fixture store without any window. FlowTest
 * builds a contract, its prices or work items and perhaps a work file, then Open starts the
 * session and keeps the form, rows and entries for the test to change and check. The session talks
 * to RecordingHost, which serves the store, clock and folders and keeps dialogs and log lines in
 * lists. The contract must exist before the prices' fuel item or the work items, and those come
 * before the session opens; FuelSession and WorkSession follow that order.
 */
#pragma once
// A statement flow over a fixture store: a host that records every dialog
// and log line, contracts of both kinds, prices, work items and statements.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model.hpp"
#include "core/text.hpp"
#include "store/archive.hpp"
#include "store/contracts.hpp"
#include "store/drafts.hpp"
#include "store/pricediff_drafts.hpp"
#include "store/priceflow.hpp"
#include "store/settings.hpp"
#include "store/store_fixture.hpp"
#include "store/work_items.hpp"
#include "store/workfiles.hpp"
#include "ui/windows/hakedis_edit_flow.hpp"
#include "ui/windows/hakedis_flow.hpp"

namespace zorvet::ui::hakedis::testing {

// One recorded dialog; warnings and errors, which come without a title, get a fixed one.
struct Shown {
  std::string kind;  // "info", "warning", "error"
  std::string title;
  std::string text;
};

// Keeps references to the store and the clock, so both must outlive it. Its lists have no lock and
// are meant for use from one thread.
class RecordingHost : public Host {
 public:
  RecordingHost(store::Store& store, const core::Clock& clock, std::filesystem::path root)
      : store_(store), clock_(clock), root_(std::move(root)) {}

  store::Store& Store() override { return store_; }
  // Null until a test puts an archive into the field.
  store::Archive* Archive() override { return archive.get(); }
  const core::Clock& Clock() override { return clock_; }
  std::filesystem::path HistoryReportDir() override { return root_ / "history_reports"; }
  std::filesystem::path WorkbookTempDir() override { return root_ / "temp"; }
  PeriodSelection& Selection() override { return selection; }
  // A shortcut for tests, not part of Host. A period the selection refuses fails the test and
  // names the two dates.
  void SelectPeriod(std::string_view start, std::string_view end) {
    EXPECT_TRUE(selection.SetPeriodText(start, end)) << start << " - " << end;
  }
  // Reads the store's price table alone. A failed read looks the same as a period without prices.
  std::vector<core::FuelPrice> LoadPeriodPricesOffline(const core::Period& period, std::string_view fuel) override {
    auto prices = store::LoadPricesBetween(store_, period.Start.TR(), period.End.TR(), fuel);
    return prices.ok() ? *prices : std::vector<core::FuelPrice>{};
  }
  void ShowInfo(std::string_view title, std::string_view text) override {
    shown.push_back({"info", std::string(title), std::string(text)});
  }
  void ShowWarning(std::string_view text) override { shown.push_back({"warning", "Zorvet", std::string(text)}); }
  void ShowError(const core::Error& e) override { shown.push_back({"error", "Zorvet", e.Text()}); }
  void Log(std::string_view text) override { logs.emplace_back(text); }
  void StoreChanged() override { ++store_changes; }

  // The one dialog shown since the last call, or a failure.
  Shown Only() {
    // Clearing the list makes the next call count from here. With no dialog the test fails but
    // still gets an empty Shown; with several it gets the last one, and the others are dropped.
    EXPECT_EQ(shown.size(), 1u);
    Shown s = shown.empty() ? Shown{} : shown.back();
    shown.clear();
    return s;
  }

  // Starts in March 2026, the month MarchMotorin fills with prices.
  PeriodSelection selection{core::Date{2026, 3, 1}};
  std::unique_ptr<store::Archive> archive;
  std::vector<Shown> shown;
  std::vector<std::string> logs;
  // Counts the change notices, so a test can tell that an action gave one and how many.
  int store_changes = 0;

 private:
  store::Store& store_;
  const core::Clock& clock_;
  std::filesystem::path root_;
};

// Holds the state of one statement: contract, session, form and rows. The helpers write into these
// fields and read them from one another, so a second contract or session replaces the first.
class FlowTest : public store::testing::StoreTest {
 public:
  using StoreTest::path;
  using StoreTest::store;
  void SetUp() override {
    StoreTest::SetUp();
    // The host takes the store, clock and folder from the base fixture, so the base has to be set
    // up first.
    recording_host = std::make_unique<RecordingHost>(store(), clock_, dir_.path());
  }
  RecordingHost& TestHost() { return *recording_host; }

  // The contract of these statements, to be completed and saved.
  static ContractBuilder DenizContract() {
    // Returned unfinished: the caller still picks the kind and saves it, as FuelContract and
    // WorkContract do.
    return ContractBuilder().Company("Deniz Akaryakıt Ltd.").Number("S-1").Work("Araç yakıtı alımı");
  }
  store::WorkFile MakeFile(int64_t contract_id) {
    auto f = store::EnsureFileForContract(store(), contract_id, 2026);
    EXPECT_TRUE(f.ok()) << f.error().Text();
    return f.ok() ? *f : store::WorkFile{};
  }
  // Day and price are dereferenced unchecked, so both must parse. A failed save ends only this
  // helper, while the test itself goes on.
  void Price(const std::string& day, const std::string& fuel, const std::string& gross) {
    core::FuelPrice p;
    p.Tarih = *core::ParseTRDate(day);
    p.YakitTipi = fuel;
    p.Birim = "TL/LT";
    p.Fiyat = *core::Decimal::Parse(gross);
    p.Kaynak = "test";
    ASSERT_TRUE(store::UpsertMany(store(), {p}).ok());
  }
  // Motorin at 60 TL for the whole of March 2026, and 48/50 as B/A1.
  void MarchMotorin() {
    // Pads the day to two digits: 3 gives "03.03.2026" and 12 gives "12.03.2026".
    for (int d = 1; d <= 31; ++d) Price((d < 10 ? "0" : "") + std::to_string(d) + ".03.2026", "Motorin", "60");
    store::ContractFuelItem item;
    // Uses the contract_id field, so FuelContract must have run before.
    item.ContractID = contract_id;
    item.FuelName = "Motorin";
    item.ContractPrice = "48,00000";
    item.A1Net = "50,00000";
    ASSERT_TRUE(store::UpsertContractFuelItem(store(), item).ok());
  }
  void PriceWorkLiters(int64_t file_id, const std::string& start, const std::string& end, const std::string& liters,
                       const std::string& fuel = "Motorin") {
    // Saves a price difference draft with a single row. The same period goes into the payload, its
    // row and the save call, so the three agree.
    store::PriceDraftPayload payload;
    payload.FileID = file_id;
    payload.StartDate = start;
    payload.EndDate = end;
    store::PriceDraftRow row;
    row.StartDate = start;
    row.EndDate = end;
    row.YakitTipi = fuel;
    row.Liters = liters;
    payload.Rows.push_back(row);
    auto saved = store::SavePriceDifferenceDraft(store(), file_id, start, end, "Motorin", "Firma", "48", "50",
                                                 core::DefaultKDVRate(), payload, "Taslak", "");
    ASSERT_TRUE(saved.ok()) << saved.error().Text();
  }
  void WorkItem(int64_t contract_id, const std::string& name, const std::string& price, const std::string& poz = "P-1",
                const std::string& unit = "m3") {
    // The contract_id parameter hides the field of the same name, so an item can be given to
    // another contract. Price and quantity are passed as text.
    store::ContractWorkItem item;
    item.ContractID = contract_id;
    item.ItemName = name;
    item.UnitPrice = price;
    item.PozNo = poz;
    item.Unit = unit;
    item.ContractQuantity = "1000";
    auto id = store::UpsertContractWorkItem(store(), item);
    ASSERT_TRUE(id.ok()) << id.error().Text();
  }

  // The contract of the statement; the session opens with OpenWith.
  void FuelContract(const std::string& number = "S-1") {
    // AddAndRead gives the contract as the store holds it, including the ID the later helpers
    // need.
    contract = DenizContract().Fuel().Number(number).AddAndRead(store());
    contract_id = contract.ID;
  }
  void WorkContract() {
    contract = DenizContract().Type("Yapım İşi").AddAndRead(store());
    contract_id = contract.ID;
  }
  Session& OpenWith(bool with_file) {
    // Without a file the session opens on the contract alone, which lets tests cover that case.
    std::optional<store::WorkFile> file;
    if (with_file) file = MakeFile(contract_id);
    return Open(std::move(file));
  }
  // A fuel work with March's Motorin prices and its settings.
  Session& FuelSession(bool with_file = true, const std::string& number = "S-1") {
    // Prices and the fuel item must be in the store before OpenWith, because Open builds the rows
    // at once.
    FuelContract(number);
    MarchMotorin();
    return OpenWith(with_file);
  }
  // A work without fuel pricing with one item, 10 TL a unit.
  Session& WorkSession(bool with_file = true) {
    WorkContract();
    WorkItem(contract_id, "Kazı", "10");
    return OpenWith(with_file);
  }
  Session& Open(std::optional<store::WorkFile> file) {
    // Starts a statement and replaces any earlier session, so a Session& from a previous call must
    // not be used afterwards. The entries are copied out of the rows so that a test can edit them
    // separately.
    Opened opened = OpenNewStatement(TestHost(), contract, std::move(file));
    form = opened.form;
    session = std::make_unique<Session>(TestHost(), opened.ctx);
    rows = session->BuildRows(form);
    entries = rows.entries;
    return *session;
  }
  void Rebuild() {
    // Call after changing the form. The entries are taken afresh from the new rows, so edits made
    // to them before are lost.
    rows = session->BuildRows(form);
    entries = rows.entries;
  }

  // Declared before the session, which uses it: members are destroyed in reverse order, so the
  // host goes last.
  std::unique_ptr<RecordingHost> recording_host;
  store::Contract contract;
  int64_t contract_id = 0;
  std::unique_ptr<Session> session;
  Form form;
  RowsView rows;
  std::vector<std::string> entries;
};

}  // namespace zorvet::ui::hakedis::testing
