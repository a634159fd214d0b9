/*
 * Checks work files: their year/sequence numbers, their tie to a contract, search and order,
 * locking, the active file, and the hakediş statements and drafts that belong to them. Number
 * parsing runs alone with a fixed clock; the other tests start from the company and two contracts
 * made in SetUp and mostly give them files through Create. They then compare returned values with
 * stored columns, events and settings. ActivateWorkTest and Transition extend the same fixture,
 * one to compare the active pair before and after a failure, the other to run one body over a
 * table of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/json.hpp"
#include "store/record_builders.hpp"
#include "store/workfiles.hpp"

namespace zs = zorvet::store;
namespace zc = zorvet::core;
using zs::testing::RecordTest;
using zs::testing::StatementRow;

namespace {

const char* kFormat = "Dosya numarası 2026/1 biçiminde olmalıdır.";
const char* kYear = "Dosya yılını dört haneli ve geçerli girin.";
const char* kSeq = "Dosya sıra numarası 1 veya daha büyük olmalıdır.";

// A number without a slash is a sequence, and its year is the default or, when that is 0, the
// clock's 2027; so "2026" alone becomes 2027/2026 and is not read as a year. Spaces and leading
// zeros go. Year 2200 passes while 1999 and 2201 do not, and a default year is held to the same
// range. A sequence of nine digits passes, while ten digits count as a format error, not a
// sequence error.
TEST(NormalizeFileNo, ReadsTheTwoFormsAndRefusesTheRest) {
  zc::FixedClock clock(zc::DateTime{{2027, 6, 1}, 10, 0, 0});
  struct Case {
    const char* typed;
    int default_year;
    const char* normal;  // or the message
    bool ok;
  } cases[] = {
      {" 2026 / 007 ", 0, "2026/7", true},
      {"7", 0, "2027/7", true},
      {"007", 2026, "2026/7", true},
      {"2026", 0, "2027/2026", true},
      {"\t2200/1\n", 0, "2200/1", true},
      {"", 0, "Dosya numarası boş bırakılamaz.", false},
      {"   ", 2026, "Dosya numarası boş bırakılamaz.", false},
      {"26/7", 0, kFormat, false},
      {"2026-7", 0, kFormat, false},
      {"2026/7a", 0, kFormat, false},
      {"2026/", 0, kFormat, false},
      {"2026/7/1", 0, kFormat, false},
      {"99999999999999999999999", 0, kFormat, false},
      {"2030/9223372036854775807", 0, kFormat, false},
      {"1000000000", 2026, kFormat, false},
      {"2026/999999999", 0, "2026/999999999", true},
      {"1999/3", 0, kYear, false},
      {"2201/1", 0, kYear, false},
      {"5", 1999, kYear, false},
      {"2026/0", 0, kSeq, false},
      {"0", 0, kSeq, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto n = zs::NormalizeFileNo(c.typed, c.default_year, clock);
    // Stops here on a wrong verdict, because the branches below read either the value or the
    // error, and only one of them is there.
    ASSERT_EQ(n.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(n->Text, c.normal);
    } else {
      EXPECT_TRUE(n.error().Is(zc::ErrorKind::FileNumber));
      EXPECT_EQ(n.error().Text(), c.normal);
    }
  }
}

class WorkFiles : public RecordTest {
 protected:
  // Only the first contract is given a company and a contract number; tests on joined names and on
  // search by company rely on that.
  void SetUp() override {
    RecordTest::SetUp();
    company = AddCompany("Yıldız Petrol");
    contract = AddContract("Akaryakıt Alımı 2026", "Akaryakıt Mal Alımı", company, "K-45");
    other = AddContract("Temizlik Hizmeti", "Hizmet Alımı");
  }
  int64_t company = 0, contract = 0, other = 0;

  // Saves a file without taking over a number in use. ASSERT macros need a function returning
  // void, so a failure is recorded with ADD_FAILURE and an empty file is returned; the test goes
  // on and is still marked as failed.
  zs::WorkFile Create(int64_t contract_id, const std::string& number, const std::string& status = "Devam Ediyor") {
    auto r = zs::CreateOrUpdateFile(store(), contract_id, number, "", status, false);
    if (!r.ok()) ADD_FAILURE() << r.error().Text();
    return r.ok() ? r->File : zs::WorkFile{};
  }
};

TEST_F(WorkFiles, SuggestionFollowsTheHighestSequenceOfTheYear) {
  EXPECT_EQ(zs::SuggestNextFileNo(store(), 2026), "2026/1");
  // Year 0 stands for the current year, which is 2026 in this fixture.
  EXPECT_EQ(zs::SuggestNextFileNo(store(), 0), "2026/1");
  int64_t third = AddContract("Üçüncü iş");
  Create(contract, "2026/1");
  Create(other, "2026/2");
  Create(third, "2026/5");
  // One past the highest sequence: the gap at 3 and 4 is not filled. Another year starts again
  // from 1.
  EXPECT_EQ(zs::SuggestNextFileNo(store(), 2026), "2026/6");
  EXPECT_EQ(zs::SuggestNextFileNo(store(), 2027), "2027/1");
}

TEST_F(WorkFiles, SuggestionAfterTheLongestSequenceDoesNotWrapAround) {
  Create(contract, "2030/999999999");
  // At the cap there is no next number, so the suggestion stays on the one in use and does not
  // grow to ten digits, which NormalizeFileNo would refuse.
  EXPECT_EQ(zs::SuggestNextFileNo(store(), 2030), "2030/999999999");
  // A number stored before the cap, as a restored database may hold it.
  ASSERT_TRUE(store()
                  .Write([&](zs::Db& db) {
                    // Written directly, since a sequence this long is refused when typed. It is
                    // the largest int64_t, so adding one to it would overflow.
                    return zs::Exec(db, "UPDATE work_files SET file_seq = ? WHERE file_year = 2030",
                                    int64_t{9223372036854775807});
                  })
                  .ok());
  EXPECT_EQ(zs::SuggestNextFileNo(store(), 2030), "2030/999999999");
}

// Year and sequence have to be compared separately. Folded into one number such as year * 1000000
// + sequence, 2026/999999999 would give 3025999999 and sort after 2027/1 at 2027000001.
TEST_F(WorkFiles, NeighboursOfALongSequenceStayInTheirYear) {
  zs::WorkFile late = Create(contract, "2026/999999999");
  zs::WorkFile next_year = Create(other, "2027/1");
  auto next = zs::AdjacentFile(store(), late.ID, 1);
  ASSERT_TRUE(next.ok() && next->has_value());
  EXPECT_EQ((*next)->ID, next_year.ID);
  auto prev = zs::AdjacentFile(store(), next_year.ID, -1);
  ASSERT_TRUE(prev.ok() && prev->has_value());
  EXPECT_EQ((*prev)->ID, late.ID);
}

TEST_F(WorkFiles, CreatedFileCarriesItsNamesAndAnEvent) {
  // Everything optional is left blank: the bare "1" takes the current year, the blank file name
  // falls back to the contract's name, and the empty status becomes "Taslak".
  auto r = zs::CreateOrUpdateFile(store(), contract, "1", " ", "", false);
  ASSERT_TRUE(r.ok()) << r.error().Text();
  EXPECT_EQ(r->Outcome, "created");
  EXPECT_EQ(r->File.FileNo, "2026/1");
  EXPECT_EQ(r->File.FileName, "Akaryakıt Alımı 2026");
  EXPECT_EQ(r->File.Status, "Taslak");
  EXPECT_EQ(r->File.CompanyName, "Yıldız Petrol");
  EXPECT_EQ(r->File.ContractNo, "K-45");
  auto events = zs::ListFileEvents(store(), r->File.ID, 0);
  ASSERT_TRUE(events.ok());
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].Action, "Dosya oluşturuldu");
  // Compared as exact text, so key order and the lack of spaces in the JSON count as well.
  EXPECT_EQ((*events)[0].Details, "{\"contract_id\":" + std::to_string(contract) + ",\"file_no\":\"2026/1\"}");
}

TEST_F(WorkFiles, ConflictsAreRefusedWithTheirMessages) {
  zs::WorkFile mine = Create(contract, "2026/1");
  Create(other, "2026/2");

  // Without permission to take over, a number in use is refused, and the error carries the
  // holder's details so that a caller can show which work has it.
  auto taken = zs::CreateOrUpdateFile(store(), other, "2026/1", "", "Devam Ediyor", false);
  ASSERT_FALSE(taken.ok());
  ASSERT_TRUE(taken.error().Is(zc::ErrorKind::DuplicateFileNumber));
  EXPECT_EQ(taken.error().Text(), "2026/1 dosya numarası zaten kullanılıyor.");
  EXPECT_EQ(taken.error().existing.at("work_name"), "Akaryakıt Alımı 2026");
  EXPECT_EQ(taken.error().existing.at("file_no"), "2026/1");

  // Permission to take over does not help here: this contract already has 2026/2, and a contract
  // keeps to one file.
  auto bound = zs::CreateOrUpdateFile(store(), other, "2026/1", "", "", true);
  ASSERT_FALSE(bound.ok());
  EXPECT_EQ(bound.error().Text(),
            "Seçilen iş zaten 2026/2 dosyasına bağlıdır. Önce mevcut dosyayı açın veya onun numarasını değiştirin.");

  auto none = zs::CreateOrUpdateFile(store(), 0, "2026/3", "", "", false);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().Text(), "Dosya oluşturmak için iş / sözleşme seçilmelidir.");
  auto missing = zs::CreateOrUpdateFile(store(), 999, "2026/3", "", "", false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "Seçilen iş / sözleşme bulunamadı.");
  EXPECT_EQ(mine.FileNo, "2026/1");
}

TEST_F(WorkFiles, RenumberingKeepsTheFileUnlessItIsLocked) {
  zs::WorkFile file = Create(contract, "2026/1");
  // The contract already has a file, so the call changes that row's number and keeps its id.
  auto renamed = zs::CreateOrUpdateFile(store(), contract, "2026/9", "Yeni ad", "", false);
  ASSERT_TRUE(renamed.ok()) << renamed.error().Text();
  EXPECT_EQ(renamed->Outcome, "updated");
  EXPECT_EQ(renamed->File.ID, file.ID);
  EXPECT_EQ(renamed->File.FileNo, "2026/9");
  EXPECT_EQ(renamed->File.Status, "Devam Ediyor");  // an empty status keeps the stored one

  ASSERT_TRUE(zs::LockFile(store(), file.ID).ok());
  EXPECT_FALSE(zs::IsFileEditable(store(), file.ID));
  // The number is the file's own, so the lock alone causes the refusal.
  auto refused = zs::CreateOrUpdateFile(store(), contract, "2026/9", "", "", false);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().Is(zc::ErrorKind::LockedFile));
  EXPECT_EQ(refused.error().Text(), "Onaylı/kilitli dosyanın üzerine kayıt yapılamaz. Önce revize açılmalıdır.");

  // Reopening raises the revision from 0 to 1 and lifts the lock, after which the save refused
  // above goes through.
  auto reopened = zs::OpenRevision(store(), file.ID);
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ(reopened->RevisionNo, 1);
  EXPECT_EQ(reopened->Status, "Revize Açıldı");
  EXPECT_FALSE(reopened->IsLocked);
  EXPECT_TRUE(zs::IsFileEditable(store(), file.ID));
  EXPECT_TRUE(zs::CreateOrUpdateFile(store(), contract, "2026/9", "", "", false).ok());
}

TEST_F(WorkFiles, TakingOverANumberOnlyWhileTheFileHoldsNothing) {
  zs::WorkFile held = Create(other, "2026/4");
  // The last argument allows the takeover: the file keeps its id and number and moves to the other
  // contract.
  auto taken = zs::CreateOrUpdateFile(store(), contract, "2026/4", "", "", true);
  ASSERT_TRUE(taken.ok()) << taken.error().Text();
  EXPECT_EQ(taken->File.ID, held.ID);
  EXPECT_EQ(taken->File.ContractID, contract);

  // A contract without a file of its own, so that the refusal below comes from the file's contents
  // and not from an existing binding.
  int64_t third = AddContract("Üçüncü iş");
  // One operation pointing at the file is enough for it to count as holding something.
  Run("INSERT INTO operations (operation_type, title, created_at, file_id) VALUES ('price_query', 't', 'x', ?)",
      held.ID);
  auto refused = zs::CreateOrUpdateFile(store(), third, "2026/4", "", "", true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().Text(),
            "Bu dosyada hakediş veya rapor kaydı bulunduğu için üzerine kayıt yapılamaz. Mevcut dosyayı açın ya da "
            "yeni numara kullanın.");
}

TEST_F(WorkFiles, SearchTakesPercentUnderscoreAndBackslashAsTyped) {
  int64_t percent = AddContract("Yüzde %20 indirimli alım");
  int64_t underscore = AddContract("Depo_A yakıtı");
  int64_t slash = AddContract("Hat\\B bakımı");
  int64_t plain = AddContract("Depo1A yakıtı 20 ton");
  Create(percent, "2026/1");
  Create(underscore, "2026/2");
  Create(slash, "2026/3");
  Create(plain, "2026/4");
  // In LIKE, % and _ are wildcards, so each search has a near miss that must stay out. Left
  // unescaped, "Depo_A" would also match "Depo1A", "%20" would match "20 ton", and a lone "%" or
  // "_" would match every file. The last case finds two files, highest number first.
  struct Case {
    const char* search;
    std::vector<std::string> numbers;
  } cases[] = {
      {"%20", {"2026/1"}},
      {"%", {"2026/1"}},
      {"Depo_A", {"2026/2"}},
      {"_", {"2026/2"}},
      {"Hat\\B", {"2026/3"}},
      {"Depo", {"2026/4", "2026/2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    auto found = zs::ListFiles(store(), c.search, "");
    ASSERT_TRUE(found.ok()) << found.error().Text();
    std::vector<std::string> numbers;
    for (const auto& f : *found) numbers.push_back(f.FileNo);
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST_F(WorkFiles, IdsFollowTheListAndFilesAreReadByIdInTheirOrder) {
  int64_t c3 = AddContract("Depo_A yakıtı");
  int64_t c4 = AddContract("Dört");
  Create(contract, "2026/2");
  Create(other, "2026/12");
  Create(c3, "2027/1");
  Create(c4, "2025/3");
  // Covers no filter, a company name, a wildcard character, text together with a status, and a
  // search that finds nothing; the ids must equal those of the full list in each.
  struct Case {
    const char* search;
    const char* status;
  } cases[] = {{"", ""}, {"Petrol", ""}, {"_", ""}, {"2026", "Devam Ediyor"}, {"yok", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    auto files = zs::ListFiles(store(), c.search, c.status);
    auto ids = zs::ListFileIds(store(), c.search, c.status);
    ASSERT_TRUE(files.ok() && ids.ok());
    std::vector<int64_t> expected;
    for (const auto& f : *files) expected.push_back(f.ID);
    EXPECT_EQ(*ids, expected);
  }

  auto all = zs::ListFiles(store(), "", "");
  ASSERT_TRUE(all.ok());
  // Reversed, with an id that is gone: the order asked for, the gone one left out.
  std::vector<int64_t> wanted;
  for (auto it = all->rbegin(); it != all->rend(); ++it) wanted.push_back(it->ID);
  // The unknown id goes second, so a result that stopped at it or left a hole there would show.
  wanted.insert(wanted.begin() + 1, 99999);
  auto got = zs::GetFiles(store(), wanted);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->size(), 4u);
  std::vector<std::string> numbers;
  for (const auto& f : *got) numbers.push_back(f.FileNo);
  EXPECT_EQ(numbers, (std::vector<std::string>{"2025/3", "2026/2", "2026/12", "2027/1"}));
  // Files read by id carry the contract's name too, as those from the list do.
  EXPECT_EQ((*got)[3].WorkName, "Depo_A yakıtı");

  // More ids than one statement binds: every one still answered, in order.
  std::vector<int64_t> many;
  // Cycles through the four files, so each id comes up more than a hundred times; the answer must
  // hold an entry for every repeat, also where one statement's ids end and the next one's begin.
  for (size_t i = 0; i < 450; ++i) many.push_back((*all)[i % all->size()].ID);
  got = zs::GetFiles(store(), many);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->size(), many.size());
  for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ((*got)[i].ID, many[i]) << i;
  EXPECT_TRUE(zs::GetFiles(store(), {})->empty());
}

TEST_F(WorkFiles, LookupsListAndNeighbours) {
  int64_t c3 = AddContract("Üç");
  int64_t c4 = AddContract("Dört");
  Create(contract, "2026/2");
  zs::WorkFile f12 = Create(other, "2026/12");
  zs::WorkFile f27 = Create(c3, "2027/1");
  zs::WorkFile first = Create(c4, "2025/3");

  auto files = zs::ListFiles(store(), "", "");
  ASSERT_TRUE(files.ok());
  std::vector<std::string> numbers;
  for (const auto& f : *files) numbers.push_back(f.FileNo);
  // Newest year first, then sequence compared as a number: 12 stands above 2, where text order
  // would put "2026/2" above "2026/12".
  EXPECT_EQ(numbers, (std::vector<std::string>{"2027/1", "2026/12", "2026/2", "2025/3"}));

  auto found = zs::ListFiles(store(), " yildiz ", "");
  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(found->empty());  // LIKE folds ASCII letters only
  // "Petrol" occurs in the company's name but not in the contract's, so the search must reach the
  // company as well.
  found = zs::ListFiles(store(), "Petrol", "Devam Ediyor");
  ASSERT_TRUE(found.ok());
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].FileNo, "2026/2");

  // The typed number is normalized before the lookup: "2026 / 012" becomes 2026/12. A badly formed
  // one is an error, not an empty result.
  auto by_no = zs::GetFileByNo(store(), "2026 / 012");
  ASSERT_TRUE(by_no.ok() && by_no->has_value());
  EXPECT_EQ((*by_no)->ID, f12.ID);
  EXPECT_FALSE(zs::GetFileByNo(store(), "26/1").ok());

  // -1 goes to the next lower number and 1 to the next higher, across the change of year.
  auto prev = zs::AdjacentFile(store(), f27.ID, -1);
  ASSERT_TRUE(prev.ok() && prev->has_value());
  EXPECT_EQ((*prev)->ID, f12.ID);
  auto next = zs::AdjacentFile(store(), f12.ID, 1);
  ASSERT_TRUE(next.ok() && next->has_value());
  EXPECT_EQ((*next)->ID, f27.ID);
  auto none = zs::AdjacentFile(store(), first.ID, -1);
  // Running off the end is a success without a value, and so is asking from an id that does not
  // exist.
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  EXPECT_FALSE(zs::AdjacentFile(store(), 999, 1)->has_value());
}

TEST_F(WorkFiles, ActiveFileSetsBothSettings) {
  zs::WorkFile file = Create(contract, "2026/1");
  EXPECT_EQ(zs::GetActiveFileID(store()), 0);
  auto active = zs::SetActiveFile(store(), file.ID);
  ASSERT_TRUE(active.ok());
  EXPECT_EQ(zs::GetActiveFileID(store()), file.ID);
  // Activating a file also makes its contract the active one, so the two settings agree.
  EXPECT_EQ(zs::GetAppSetting(store(), "active_contract_id", ""), std::to_string(contract));
  EXPECT_EQ(active->LastAction, "Dosya aktif yapıldı");
  auto missing = zs::SetActiveFile(store(), 999);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Text(), "Aktif yapılacak dosya bulunamadı.");
}

// The active pair as stored, and the file's activation events.
struct ActivePair {
  // Filled by position, both in Pair() and in the expected values, so the order of these three
  // matters.
  std::string contract, file, events;
  bool operator==(const ActivePair&) const = default;
};

class ActivateWorkTest : public WorkFiles {
 protected:
  // The "-" default shows a setting that was never stored, as distinct from a stored "0". The
  // events are counted over all files, so an activation of the wrong file shows up too.
  ActivePair Pair() {
    return {zs::GetAppSetting(store(), "active_contract_id", "-"), zs::GetAppSetting(store(), "active_file_id", "-"),
            SqlOne("SELECT COUNT(*) FROM work_file_events WHERE action = 'Dosya aktif yapıldı'")};
  }
};

TEST_F(ActivateWorkTest, SetsTheContractAndItsFileTogether) {
  zs::WorkFile mine = Create(contract, "2026/1");
  auto active = zs::ActivateWork(store(), contract, mine.ID);
  ASSERT_TRUE(active.ok()) << active.error().Text();
  ASSERT_TRUE(active->has_value());
  EXPECT_EQ((*active)->LastAction, "Dosya aktif yapıldı");
  // The returned file already carries the activation's own action and time; it is not the row as
  // it was before.
  EXPECT_EQ((*active)->UpdatedAt, store().NowText());
  EXPECT_EQ(Pair(), (ActivePair{std::to_string(contract), std::to_string(mine.ID), "1"}));
  // A work without a file yet: its contract alone, never the earlier file beside it.
  auto bare = zs::ActivateWork(store(), other, 0);
  ASSERT_TRUE(bare.ok()) << bare.error().Text();
  EXPECT_FALSE(bare->has_value());
  // The file setting becomes "0", and with no file to activate the event count stays at 1.
  EXPECT_EQ(Pair(), (ActivePair{std::to_string(other), "0", "1"}));
}

TEST_F(ActivateWorkTest, AFailureAtAnyStepLeavesTheEarlierWorkActive) {
  zs::WorkFile mine = Create(contract, "2026/1");
  zs::WorkFile theirs = Create(other, "2026/2");
  // Also creates both settings rows. The triggers on app_settings fire on UPDATE, so without rows
  // to update they would refuse nothing.
  ASSERT_TRUE(zs::ActivateWork(store(), contract, mine.ID).ok());
  const ActivePair before = Pair();
  // Each trigger blocks a different write of the activation, so whichever writes came before it
  // must be undone. The last three cases have no trigger and fail on their ids: an unknown
  // contract, an unknown file, and a file that belongs to the first contract.
  struct Case {
    const char* name;
    const char* trigger;  // empty: no step refused
    int64_t contract_id, file_id;
    const char* error;
  } cases[] = {
      {"contract setting", "BEFORE UPDATE ON app_settings WHEN NEW.key = 'active_contract_id'", other, theirs.ID,
       "engel"},
      {"file setting", "BEFORE UPDATE ON app_settings WHEN NEW.key = 'active_file_id'", other, theirs.ID, "engel"},
      {"event", "BEFORE INSERT ON work_file_events", other, theirs.ID, "engel"},
      {"file stamp", "BEFORE UPDATE ON work_files", other, theirs.ID, "engel"},
      {"missing contract", "", 999, 0, "Seçilen iş / sözleşme bulunamadı."},
      {"missing file", "", other, 999, "Aktif yapılacak dosya bulunamadı."},
      {"another work's file", "", other, mine.ID, "Aktif yapılacak dosya bu işe ait değil."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.trigger)
      Run(std::string("CREATE TRIGGER refused ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'engel'); END");
    auto active = zs::ActivateWork(store(), c.contract_id, c.file_id);
    ASSERT_FALSE(active.ok());
    EXPECT_NE(active.error().Text().find(c.error), std::string::npos) << active.error().Text();
    EXPECT_EQ(Pair(), before);
    // The file's own row must be untouched too, not just the active pair.
    EXPECT_EQ(zs::GetFile(store(), theirs.ID)->value().LastAction, theirs.LastAction);
    // Frees the trigger's name for the next case and stops it from refusing that case's writes.
    if (*c.trigger) Run("DROP TRIGGER refused");
  }
}

TEST_F(WorkFiles, EnsureCreatesOnceWithTheNextNumber) {
  Create(other, "2026/3");
  auto ensured = zs::EnsureFileForContract(store(), contract, 0);
  ASSERT_TRUE(ensured.ok()) << ensured.error().Text();
  // Year 0 is the current year, and 2026/3 is its highest number, so the new file gets 2026/4.
  EXPECT_EQ(ensured->FileNo, "2026/4");
  EXPECT_EQ(ensured->Status, "Devam Ediyor");
  // The year matters only when a file has to be created; an existing file comes back with its
  // number unchanged.
  auto again = zs::EnsureFileForContract(store(), contract, 2030);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->ID, ensured->ID);
}

TEST_F(WorkFiles, ProgressKeepsBlankArgumentsAndRecordsOnlyAnAction) {
  zs::WorkFile file = Create(contract, "2026/1", "");
  // Create turns an empty status into "Taslak", so the column is blanked directly. After an update
  // that passes no status, it must read as "Devam Ediyor".
  Run("UPDATE work_files SET status = '' WHERE id = ?", file.ID);
  ASSERT_TRUE(zs::UpdateFileProgress(store(), file.ID, "EPDK", "", "", "").ok());
  auto read = zs::GetFile(store(), file.ID);
  EXPECT_EQ((*read)->Status, "Devam Ediyor");
  EXPECT_EQ((*read)->LastSection, "EPDK");
  EXPECT_EQ(zs::ListFileEvents(store(), file.ID, 0)->size(), 1u);  // the creation only

  // The blank section keeps the one stored above, and that section then becomes the details of the
  // event. With a limit of 1, the list gives the newest event, not the creation.
  ASSERT_TRUE(zs::UpdateFileProgress(store(), file.ID, "", "3", "Hakediş taslağı kaydedildi", "Hesaplandı").ok());
  read = zs::GetFile(store(), file.ID);
  EXPECT_EQ((*read)->CurrentHakedisNo, "3");
  EXPECT_EQ((*read)->Status, "Hesaplandı");
  auto events = zs::ListFileEvents(store(), file.ID, 1);
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].Action, "Hakediş taslağı kaydedildi");
  EXPECT_EQ((*events)[0].Details, "EPDK");
  // An unknown file is not an error here, unlike in LockFile and OpenRevision.
  EXPECT_TRUE(zs::UpdateFileProgress(store(), 999, "x", "", "y", "").ok());
}

TEST_F(WorkFiles, LockAndReopenOfAMissingFile) {
  EXPECT_EQ(zs::LockFile(store(), 5).error().Text(), "Kilitlenecek dosya bulunamadı.");
  EXPECT_EQ(zs::OpenRevision(store(), 5).error().Text(), "Revize açılacak dosya bulunamadı.");
  EXPECT_FALSE(zs::IsFileEditable(store(), 5));
}

// ---- how the hakediş of a file continues ----

struct TransitionCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::pair<std::string, std::string>> records;  // number, status
  // Stamped a minute apart in this order, so the last one listed is the newest.
  std::vector<std::pair<std::string, std::string>> drafts;   // number, status
  const char* mode;
  const char* number;
};

// WorkFiles already derives from the gtest base, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second base.
class Transition : public WorkFiles, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transition, FollowsDraftsThenTheHighestStatement) {
  const auto& c = GetParam();
  zs::WorkFile file = Create(contract, "2026/1");
  for (const auto& [no, status] : c.records) {
    StatementRow r;
    r.contract_id = contract;
    r.hakedis_no = no;
    r.status = status;
    AddStatement(r);
  }
  int minute = 0;
  for (const auto& [no, status] : c.drafts) {
    // The minute is a single digit after a fixed 0, so a case can hold at most ten drafts before
    // the time text is malformed.
    AddHakedisDraft(contract, no, status, "2026-03-01T10:0" + std::to_string(minute++) + ":00");
  }
  auto t = zs::DetermineHakedisTransition(store(), file.ID);
  ASSERT_TRUE(t.ok()) << t.error().Text();
  EXPECT_EQ(t->Mode, c.mode);
  EXPECT_EQ(t->HakedisNo, c.number);
  EXPECT_EQ(t->File.ID, file.ID);
}

// An open draft comes first; failing that, the statement with the highest number decides. Numbers
// compare as numbers: 10 beats 4 and, being final, leads on to 11. An unfinished statement is
// resumed under its own number, and one without a usable number, such as "ek", under 1. A draft
// marked "Excel Oluşturuldu" is no longer open, so the final statement 3 leads to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transition,
    ::testing::Values(
        TransitionCase{"Nothing", {}, {}, "new", "1"},
        TransitionCase{"FinalStatementGoesOn", {{"4", "Excel Oluşturuldu"}, {"10", "Kesinleşti"}}, {}, "next", "11"},
        TransitionCase{"OpenStatementResumes", {{"4", "Hesaplandı"}}, {}, "resume_record", "4"},
        TransitionCase{"UnnumberedStatementResumesAtOne", {{"ek", "Taslak"}}, {}, "resume_record", "1"},
        TransitionCase{
            "OpenDraftWins", {{"3", "Excel Oluşturuldu"}}, {{"2", "Taslak"}, {"3", "Hesaplandı"}}, "resume_draft", "3"},
        TransitionCase{"RecordedDraftIsNotOpen", {{"3", "Kesinleşti"}}, {{"3", "Excel Oluşturuldu"}}, "next", "4"},
        TransitionCase{"BlankDraftNumberIsOne", {}, {{" ", "Taslak"}}, "resume_draft", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkFiles, TransitionOfAMissingFile) {
  auto t = zs::DetermineHakedisTransition(store(), 42);
  ASSERT_FALSE(t.ok());
  EXPECT_TRUE(t.error().Is(zc::ErrorKind::FileManagement));
  EXPECT_EQ(t.error().Text(), "Dosya bulunamadı.");
}

TEST_F(WorkFiles, SnapshotPrefersTheDraftThenRebuildsRecordRows) {
  zs::WorkFile file = Create(contract, "2026/1");
  StatementRow r;
  r.contract_id = contract;
  r.hakedis_no = "3";
  r.payload = R"({"start_date":"01.03.2026"})";
  int64_t rec = AddStatement(r);
  // Rows go in out of order, and the third does not hold JSON. The snapshot must sort by row
  // number and drop the unreadable row without failing, which leaves two rows with "4" first.
  Run("INSERT INTO hakedis_record_items (record_id, row_no, payload) VALUES (?, 2, '{\"liters\":\"5\"}')", rec);
  Run("INSERT INTO hakedis_record_items (record_id, row_no, payload) VALUES (?, 1, '{\"liters\":\"4\"}')", rec);
  Run("INSERT INTO hakedis_record_items (record_id, row_no, payload) VALUES (?, 3, 'bozuk')", rec);

  auto snap = zs::LoadHakedisSnapshot(store(), file.ID, "3");
  ASSERT_TRUE(snap.ok() && snap->has_value());
  const zc::ValueMap& m = **snap;
  // Keys with a leading underscore are added beside the payload's own, and tell where the snapshot
  // came from.
  EXPECT_EQ(m.at("_source").Text(), "record");
  EXPECT_EQ(m.at("_status").Text(), "Excel Oluşturuldu");
  EXPECT_EQ(m.at("start_date").Text(), "01.03.2026");
  const auto* rows = m.at("rows").As<zc::ValueList>();
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].As<zc::ValueMap>()->at("liters").Text(), "4");

  // A draft with the same number now takes precedence, although the statement is still there.
  AddHakedisDraft(contract, "3", "Excel Oluşturuldu", "2026-03-02T08:00:00", R"({"rows":[]})");
  snap = zs::LoadHakedisSnapshot(store(), file.ID, "3");
  ASSERT_TRUE(snap.ok() && snap->has_value());
  EXPECT_EQ((*snap)->at("_source").Text(), "draft");
  EXPECT_EQ((*snap)->at("_updated_at").Text(), "2026-03-02T08:00:00");

  // A number without a statement or draft gives success without a value, and so does an unknown
  // file.
  EXPECT_FALSE(zs::LoadHakedisSnapshot(store(), file.ID, "4")->has_value());
  EXPECT_FALSE(zs::LoadHakedisSnapshot(store(), 999, "3")->has_value());
}

TEST_F(WorkFiles, AttachLinksStatementsAndDraftsOfThatNumber) {
  zs::WorkFile file = Create(contract, "2026/1");
  StatementRow r;
  r.contract_id = contract;
  r.hakedis_no = "2";
  int64_t two = AddStatement(r);
  r.hakedis_no = "3";
  int64_t three = AddStatement(r);
  int64_t draft = AddHakedisDraft(contract, "2", "Taslak", "2026-03-01T10:00:00");
  ASSERT_TRUE(zs::AttachHakedisToFile(store(), file.ID, contract, "2").ok());
  EXPECT_EQ(Column("hakedis_records", "file_id", two), std::to_string(file.ID));
  // The same contract's statement with another number stays unlinked.
  EXPECT_EQ(Column("hakedis_records", "file_id", three), "<NULL>");
  // Drafts are linked along with statements when their number matches.
  EXPECT_EQ(Column("hakedis_drafts", "file_id", draft), std::to_string(file.ID));
}

}  // namespace
