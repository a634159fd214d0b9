// libcurl comes with the first session, not with the client: a program that
// makes a client at its start and never fetches pays nothing for it.
#include <gtest/gtest.h>

#include "epdk/client.hpp"
#include "epdk/curl_library.hpp"
#include "epdk/transport.hpp"

namespace zorvet::epdk {
namespace {

TEST(CurlLibrary, AClientLeavesItUnloadedAndTheFirstSessionLoadsAllItsCalls) {
  auto client = NewClient(NewTransport());
#ifdef _WIN32
  EXPECT_TRUE(CurlLoaded());  // linked into the program there
#else
  EXPECT_FALSE(CurlLoaded());
#endif
  { HttpSession session(NewTransport()); }
  EXPECT_TRUE(CurlLoaded());
  std::string why;
  const CurlLibrary* curl = LoadCurl(&why);
  ASSERT_NE(curl, nullptr) << why;
  EXPECT_EQ(why, "");
  EXPECT_NE(curl->easy_setopt, nullptr);
  EXPECT_NE(curl->free, nullptr);
  // The same table each time, from any caller.
  EXPECT_EQ(LoadCurl(nullptr), curl);
}

}  // namespace
}  // namespace zorvet::epdk
