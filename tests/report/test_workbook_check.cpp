// A written workbook is read back in full before it replaces the old one:
// each fault of a part gives its own Turkish reason, a whole file none.
#include "report/detail/xlsx_check.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"
#include "support/zip_testing.hpp"

namespace zorvet::report {
namespace {

using zorvet::testing::ZipEntry;

const std::string kTypes = "<?xml version=\"1.0\"?><Types><Default Extension=\"xml\"/></Types>";
// One sheet is declared, matching the count of 1 that the tests pass to WorkbookFault.
const std::string kBook = "<workbook><sheets><sheet name=\"A\"/></sheets></workbook>";
// The declaration, the comment before the root and the line break after it are all allowed around
// a root element, so a checker that rejects them would fail the whole case.
const std::string kSheet =
    "<?xml version=\"1.0\"?>\n<!-- x --><worksheet><sheetData><row r=\"1\"><c><v>HÜCRE</v></c>"
    "</row></sheetData></worksheet>\n";

TEST(WorkbookFault, EachFaultOfAPartIsNamedAndAWholeFileHasNone) {
  struct Case {
    const char* name;
    std::string sheet;  // the worksheet's content; "-" leaves it out
    bool damage;        // one byte of the stored worksheet changed after writing
    std::string fault;
  };
  // Cut, empty, doubled and preceded-by-text content all share this reason, as none of them is a
  // single complete XML document.
  const std::string bad_xml =
      "xl/worksheets/sheet1.xml eksik yazıldı; diskte ya da geçici dosyaların klasöründe yer kalmamış olabilir";
  const Case cases[] = {
      {"whole", kSheet, false, ""},
      {"cut inside an element", kSheet.substr(0, kSheet.size() / 2), false, bad_xml},
      {"cut to nothing", "", false, bad_xml},
      {"two roots", "<worksheet/><worksheet/>", false, bad_xml},
      {"text before the root", "kesik<worksheet/>", false, bad_xml},
      {"changed after writing", kSheet, true, "yazılan dosyada xl/worksheets/sheet1.xml okunamadı"},
      {"missing sheet", "-", false, "yazılan dosyada xl/worksheets/sheet1.xml yok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zorvet::testing::TempDir dir;
    const auto file = dir / "k.xlsx";
    std::vector<ZipEntry> entries = {{"[Content_Types].xml", kTypes}, {"xl/workbook.xml", kBook}};
    // The sheet must lie uncompressed in the archive, because the damage step looks for its text
    // in the file's raw bytes.
    if (c.sheet != "-") entries.push_back({"xl/worksheets/sheet1.xml", c.sheet, false, true});
    zorvet::testing::WriteZip(file, entries);
    if (c.damage) {
      std::string bytes = zorvet::testing::ReadFile(file);
      const auto at = bytes.find("HÜCRE");
      ASSERT_NE(at, std::string::npos);
      // H is a single byte, so the length and the UTF-8 letter after it stay intact. Only the
      // checksum can reveal the change.
      bytes[at] = 'X';  // still well-formed, no longer the stored checksum
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    EXPECT_EQ(WorkbookFault(file, 1), c.fault);
  }
}

// Starting with the letters PK is not enough to count as an archive. In the second file the sheet
// is whole and only the relationship part is cut, so parts other than worksheets must be parsed as
// well.
TEST(WorkbookFault, AFileThatIsNoZipAndACutRelationshipPartAreFaults) {
  zorvet::testing::TempDir dir;
  std::ofstream(dir / "yok.xlsx", std::ios::binary) << "PK bu bir ZIP değil";
  EXPECT_EQ(WorkbookFault(dir / "yok.xlsx", 1), "yazılan dosya ZIP arşivi olarak açılamadı");
  zorvet::testing::WriteZip(dir / "r.xlsx", {{"[Content_Types].xml", kTypes},
                                             {"_rels/.rels", "<Relationships><Relationship"},
                                             {"xl/workbook.xml", kBook},
                                             {"xl/worksheets/sheet1.xml", kSheet}});
  EXPECT_EQ(WorkbookFault(dir / "r.xlsx", 1),
            "_rels/.rels eksik yazıldı; diskte ya da geçici dosyaların klasöründe yer kalmamış olabilir");
}

}  // namespace
}  // namespace zorvet::report
