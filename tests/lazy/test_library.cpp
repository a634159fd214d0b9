// The libraries the program opens at their first call: each is mapped only
// once one of its functions is called, the forwarding definitions reach the
// library's own functions, and a missing library or function is told apart.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cairo.h>
#include <openssl/evp.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <fstream>
#include <functional>
#include <string>

#include "lazy/library.hpp"

namespace {

using zorvet::lazy::Library;

bool Mapped(const std::string& soname) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/" + soname) != std::string::npos) return true;
  return false;
}

struct FirstCall {
  const char* soname;
  std::function<void()> call;  // checks what the library itself answers
};

// Before the other suites, which open libzip.
TEST(LazyFirstCall, EachLibraryIsMappedOnlyOnceCalled) {
  // libcrypto first: the other libraries bring it along.
  const FirstCall cases[] = {
      {"libcrypto.so.3",
       [] {
         unsigned char digest[EVP_MAX_MD_SIZE];
         unsigned int size = 0;
         ASSERT_EQ(EVP_Digest("abc", 3, digest, &size, EVP_sha256(), nullptr), 1);
         EXPECT_EQ(size, 32u);
         EXPECT_EQ(digest[0], 0xba);
         EXPECT_EQ(digest[31], 0xad);
       }},
      {"libzip.so.4",
       [] {
         int code = 0;
         EXPECT_EQ(zip_open("/nonexistent/zorvet.zip", ZIP_RDONLY, &code), nullptr);
         EXPECT_EQ(code, ZIP_ER_NOENT);  // the library's own answer, not a missing library's
       }},
      {"libxlsxwriter.so.4", [] { EXPECT_STREQ(lxw_strerror(LXW_NO_ERROR), "No error."); }},
      {"libcairo.so.2", [] { EXPECT_STREQ(cairo_status_to_string(CAIRO_STATUS_SUCCESS), "no error has occurred"); }},
  };
  for (const FirstCall& c : cases) {
    SCOPED_TRACE(c.soname);
    EXPECT_FALSE(Mapped(c.soname));
    c.call();
    EXPECT_TRUE(Mapped(c.soname));
  }
}

TEST(LazyLibrary, FindsTheLibrarysOwnFunctionNotTheForwardingOne) {
  const Library zip("libzip.so.4");
  void* open = zip.Find("zip_open");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(zip.Need("zip_open"), open);
  // This program defines zip_open too: were that found, a call would go round for ever.
  EXPECT_NE(open, reinterpret_cast<void*>(&::zip_open));
  Dl_info info{};
  ASSERT_NE(dladdr(open, &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libzip.so.4"), std::string::npos) << info.dli_fname;
}

struct Missing {
  const char* soname;
  const char* function;
  const char* why;  // part of Why()
};

TEST(LazyLibrary, AMissingLibraryOrFunctionIsFoundNullAndNamed) {
  const Missing cases[] = {
      {"libzorvet-absent.so.1", "zip_open", "libzorvet-absent.so.1"},
      {"libzip.so.4", "zip_no_such_function", "libzip.so.4 lacks a function"},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.soname);
    const Library library(c.soname);
    EXPECT_EQ(library.Find(c.function), nullptr);
    EXPECT_NE(std::string(library.Why()).find(c.why), std::string::npos) << library.Why();
  }
}

TEST(LazyLibraryDeathTest, NeedStopsNamingTheLibraryAndTheFunction) {
  // Opened in the child alone: the first-call suite may run after this one.
  EXPECT_DEATH(Library("libzorvet-absent.so.1").Need("zip_open"), "libzorvet-absent.so.1: zip_open is missing");
  EXPECT_DEATH(Library("libzip.so.4").Need("zip_no_such_function"), "libzip.so.4: zip_no_such_function is missing");
}

}  // namespace
