#include "report/detail/xlsx_check.hpp"

#include <pugixml.hpp>
#include <zip.h>

#include <memory>
#include <string_view>
#include <vector>

#include "core/paths.hpp"
#include "lazy/late.hpp"

namespace zorvet::report {
namespace {

constexpr const char* kCutShort = "eksik yazıldı; diskte ya da geçici dosyaların klasöründe yer kalmamış olabilir";

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

bool isXmlPart(std::string_view name) {
  const auto endsWith = [&](std::string_view tail) {
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
  };
  return endsWith(".xml") || endsWith(".rels");
}

// The entry's bytes in full; false when libzip reports a fault on the way
// (a short entry, a checksum that does not match) or the size differs.
bool readEntry(zip_t* z, zip_uint64_t index, std::string& out) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  zip_file_t* f = zip_fopen_index(z, index, 0);
  if (!f) return false;
  out.clear();
  char buf[1 << 15];
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  if (zip_fclose(f) != 0) ok = false;
  return ok && out.size() == st.size;
}

bool wellFormed(const std::string& xml) {
  pugi::xml_document doc;
  // Read as a fragment so that text outside the root stays in the tree to be seen.
  const unsigned options = pugi::parse_default | pugi::parse_fragment;
  if (!doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8)) return false;
  // One root and, beside it, nothing but comments, declarations and
  // processing instructions.
  int roots = 0;
  for (const pugi::xml_node& n : doc.children()) {
    if (n.type() == pugi::node_element) ++roots;
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return false;
  }
  return roots == 1;
}

}  // namespace

std::string WorkbookFault(const std::filesystem::path& file, size_t sheets) {
  int code = 0;
  ZipArchive z(zip_open(core::PathText(file).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!z) {
    // Read back through libzip: without it, that is the reason.
    const std::string missing = lazy::ZipMissing();
    return missing.empty() ? "yazılan dosya ZIP arşivi olarak açılamadı" : missing;
  }
  const zip_int64_t entries = zip_get_num_entries(z.get(), 0);
  std::string bytes;
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* raw = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
    const std::string name = raw ? raw : "?";
    if (!readEntry(z.get(), static_cast<zip_uint64_t>(i), bytes)) return "yazılan dosyada " + name + " okunamadı";
    // A part cut short is what a failed write of the library's own temporary files leaves.
    if (isXmlPart(name) && !wellFormed(bytes)) return name + " " + kCutShort;
  }
  std::vector<std::string> required = {"[Content_Types].xml", "xl/workbook.xml"};
  for (size_t i = 1; i <= sheets; ++i) required.push_back("xl/worksheets/sheet" + std::to_string(i) + ".xml");
  for (const std::string& name : required) {
    if (zip_name_locate(z.get(), name.c_str(), 0) < 0) return "yazılan dosyada " + name + " yok";
  }
  return "";
}

}  // namespace zorvet::report
