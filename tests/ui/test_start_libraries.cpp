// A start loads none of the libraries the program opens at their first call
// (a digest, a backup, a workbook, a PDF). A program of its own: ui_tests
// links OpenSSL and libzip for its own servers and archives.
#include <gtest/gtest.h>


#include <fstream>
#include <string>
#include <vector>

#include "ui/support/app_fixture.hpp"

using namespace zorvet;
using zorvet::testing::AppFixture;
using zorvet::testing::ProgramStart;

namespace {

// Those of the libraries that are mapped.
std::vector<std::string> MappedOf(const std::vector<std::string>& sonames) {
  std::vector<std::string> mapped;
  for (const std::string& soname : sonames) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
      if (line.find("/" + soname) != std::string::npos) {
        mapped.push_back(soname);
        break;
      }
    }
  }
  return mapped;
}

const std::vector<std::string> kFirstCallLibraries = {"libcrypto.so.3", "libzip.so.4", "libxlsxwriter.so.4",
                                                      "libcairo.so.2"};

}  // namespace

TEST(StartLoadsNoDocumentLibrary, TheFrameAndItsFirstPaintMapNone) {
  AppFixture f(ProgramStart());
  f.ShowAndPaint();
  EXPECT_EQ(MappedOf(kFirstCallLibraries), std::vector<std::string>{});
}
