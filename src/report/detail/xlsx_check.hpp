#pragma once
// Reading a written workbook back before it takes the place of the old one.
#include <cstddef>
#include <filesystem>
#include <string>

namespace zorvet::report {

// Empty when the file reads back whole: it opens as a ZIP, every entry reads
// in full with the size and checksum it was stored with, every XML part is
// well-formed with one root element, and the content types, the workbook and
// `sheets` worksheets are there. Otherwise the Turkish reason of the first fault.
std::string WorkbookFault(const std::filesystem::path& file, size_t sheets);

}  // namespace zorvet::report
