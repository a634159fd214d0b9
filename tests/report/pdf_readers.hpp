#pragma once
// Reads written PDF files with poppler-utils and qpdf, so the tests check the
// file as an independent reader sees it.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.hpp"

namespace zorvet::testing {

struct CommandResult {
  int status = -1;  // exit status, -1 when the program did not run or end normally
  std::string output;
};

inline std::string ShellQuote(const std::filesystem::path& path) {
  const std::u8string u8 = path.u8string();
  std::string quoted = "'";
  for (char8_t c : u8) {
    if (c == u8'\'') {
      quoted += "'\\''";
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "'";
}

inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// The text of the pages (all when first_page is 0), laid out as on the page.
inline std::string PdfText(const std::filesystem::path& pdf, int first_page = 0, int last_page = 0) {
  std::string command = "pdftotext -enc UTF-8 -layout";
  if (first_page > 0) command += " -f " + std::to_string(first_page);
  if (last_page > 0) command += " -l " + std::to_string(last_page);
  return RunCommand(command + " " + ShellQuote(pdf) + " -").output;
}

// The "Pages:" count of pdfinfo, -1 when it cannot read the file.
inline int PdfPageCount(const std::filesystem::path& pdf) {
  const CommandResult info = RunCommand("pdfinfo " + ShellQuote(pdf));
  const size_t at = info.output.find("Pages:");
  if (info.status != 0 || at == std::string::npos) return -1;
  return std::stoi(info.output.substr(at + 6));
}

inline std::string PdfInfo(const std::filesystem::path& pdf) { return RunCommand("pdfinfo " + ShellQuote(pdf)).output; }

// The font table of pdffonts.
inline std::string PdfFonts(const std::filesystem::path& pdf) {
  return RunCommand("pdffonts " + ShellQuote(pdf)).output;
}

// qpdf --check: exit status 0 means a sound file without warnings.
inline CommandResult QpdfCheck(const std::filesystem::path& pdf) {
  return RunCommand("qpdf --check " + ShellQuote(pdf));
}

// The lines of a text, with surrounding spaces removed and blank ones dropped.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const size_t first = line.find_first_not_of(" \f\r\t");
    if (first != std::string::npos) lines.push_back(line.substr(first, line.find_last_not_of(" \f\r\t") - first + 1));
    start = end + 1;
  }
  return lines;
}

// The darkest grey level (0 black .. 255 white) of a rectangle of the first
// page rendered at 72 dpi, coordinates in points; -1 when it cannot render.
inline int DarkestPixel(const std::filesystem::path& pdf, int x, int y, int width, int height) {
  const CommandResult image =
      RunCommand("pdftoppm -gray -r 72 -f 1 -l 1 -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " +
                 std::to_string(width) + " -H " + std::to_string(height) + " " + ShellQuote(pdf));
  // A binary PGM: "P5\n<width> <height>\n255\n" and one byte a pixel.
  size_t at = 0;
  for (int fields = 0; fields < 4 && at != std::string::npos; ++fields) at = image.output.find_first_of(" \n", at + 1);
  if (image.status != 0 || image.output.rfind("P5", 0) != 0 || at == std::string::npos) return -1;
  int darkest = 255;
  for (size_t i = at + 1; i < image.output.size(); ++i)
    darkest = std::min(darkest, int(static_cast<unsigned char>(image.output[i])));
  return darkest;
}

// The text with every run of spaces made one space.
inline std::string CollapseSpaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// A laid-out line split at runs of two or more spaces.
inline std::vector<std::string> SplitColumns(const std::string& line) {
  std::vector<std::string> columns;
  size_t start = line.find_first_not_of(' ');
  while (start != std::string::npos && start < line.size()) {
    const size_t gap = line.find("  ", start);
    columns.push_back(line.substr(start, gap == std::string::npos ? gap : gap - start));
    if (gap == std::string::npos) break;
    start = line.find_first_not_of(' ', gap);
  }
  return columns;
}

// The columns of the first line whose first column is `first`; empty when none.
inline std::vector<std::string> ColumnsOf(const std::string& text, const std::string& first) {
  for (const std::string& line : TextLines(text)) {
    std::vector<std::string> columns = SplitColumns(line);
    if (!columns.empty() && columns.front() == first) return columns;
  }
  return {};
}

}  // namespace zorvet::testing
