/*
 * Checks the error type and the Result that carries it. Constructors set a kind and a message,
 * Wrap puts context in front while keeping the inner error as cause, and Is and Find search that
 * chain. Result holds either a value or such an error.
 */
#include <gtest/gtest.h>

#include "core/errors.hpp"

using namespace zorvet::core;

namespace {

// A plain function pointer, so the constructors in the table must share this one signature.
struct KindCase {
  Error (*make)(std::string);
  ErrorKind kind;
};

TEST(Errors, EachConstructorCarriesItsKindAndMessage) {
  const KindCase cases[] = {
      {NewError, ErrorKind::Generic},
      {NewUserInputError, ErrorKind::UserInput},
      {NewEpdkServiceError, ErrorKind::EpdkService},
      {NewFileManagementError, ErrorKind::FileManagement},
      {NewFileNumberError, ErrorKind::FileNumber},
      {NewLockedFileError, ErrorKind::LockedFile},
      {NewPriceWorkflowError, ErrorKind::PriceWorkflow},
      {NewArchiveError, ErrorKind::Archive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    Error e = c.make("Dosya kilitli: İşlem yapılamaz.");
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.Text(), "Dosya kilitli: İşlem yapılamaz.");
    EXPECT_TRUE(e.Is(c.kind));
    EXPECT_EQ(e.cause, nullptr);
  }
}

// The sentence is built from the number, and the record already using that number travels along in
// existing, which may be empty.
TEST(Errors, DuplicateFileNumberReadsAsNumberAndSentence) {
  Error e = NewDuplicateFileNumberError("2026/3", {{"file_no", "2026/3"}, {"work_name", "Akaryakıt Alımı"}});
  EXPECT_EQ(e.Text(), "2026/3 dosya numarası zaten kullanılıyor.");
  EXPECT_EQ(e.file_no, "2026/3");
  EXPECT_EQ(e.existing.at("work_name"), "Akaryakıt Alımı");
  EXPECT_TRUE(e.Is(ErrorKind::DuplicateFileNumber));
  EXPECT_TRUE(NewDuplicateFileNumberError("2026/4", {}).existing.empty());
}

TEST(Errors, WrappingKeepsTheCauseFindable) {
  Error inner = NewLockedFileError("Dosya kilitli.");
  Error outer = Wrap("Kayıt", Wrap("Güncelleme", inner));
  EXPECT_EQ(outer.Text(), "Kayıt: Güncelleme: Dosya kilitli.");
  // The wrapper itself is Generic; the specific kind is found only by following the causes. Find
  // returns the inner error with its own message, without the added context, or null when no link
  // has that kind.
  EXPECT_EQ(outer.kind, ErrorKind::Generic);
  EXPECT_TRUE(outer.Is(ErrorKind::LockedFile));
  EXPECT_FALSE(outer.Is(ErrorKind::UserInput));
  ASSERT_NE(outer.Find(ErrorKind::LockedFile), nullptr);
  EXPECT_EQ(outer.Find(ErrorKind::LockedFile)->message, "Dosya kilitli.");
  EXPECT_EQ(outer.Find(ErrorKind::Archive), nullptr);
}

TEST(Result, HoldsValueOrError) {
  Result<int> ok(5);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 5);
  Result<int> bad(NewUserInputError("x"));
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.value_or(7), 7);
  Status s = Ok();
  EXPECT_TRUE(s.ok());
  // An Error converts implicitly to a failed Status, so a function can simply return it.
  Status f = NewError("y");
  EXPECT_EQ(f.error().Text(), "y");
}

}  // namespace
