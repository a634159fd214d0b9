#pragma once
// Reads written PDF files with poppler-utils and qpdf, so the tests check the
// file as an independent reader sees it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.hpp"
#include "support/host_command.hpp"

namespace zorvet::testing {

inline std::string ShellQuote(const std::filesystem::path& path) { return HostQuote(path); }

inline CommandResult RunCommand(const std::string& command) { return RunHostCommand(command); }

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

// One word as pdftotext -bbox places it: its page (from 1) and its box in
// points from the page's top left corner.
struct PdfWord {
  std::string text;
  int page = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double CentreX() const { return (x0 + x1) / 2; }
  double CentreY() const { return (y0 + y1) / 2; }
};

struct PdfWords {
  std::vector<PdfWord> words;
  std::vector<std::pair<double, double>> pages;  // width and height in points
};

inline std::string XmlAttribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  const size_t start = at + name.size() + 3;
  return tag.substr(start, tag.find('"', start) - start);
}

inline std::string XmlUnescape(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},
                                                           {"&quot;", '"'}, {"&apos;", '\''}, {"&#39;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out += c;
        i += std::char_traits<char>::length(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// Every word of the file with its box.
inline PdfWords ReadPdfWords(const std::filesystem::path& pdf) {
  const std::string html = RunCommand("pdftotext -enc UTF-8 -bbox " + ShellQuote(pdf) + " -").output;
  PdfWords result;
  for (size_t at = 0; (at = html.find('<', at)) != std::string::npos;) {
    const size_t close = html.find('>', at);
    if (close == std::string::npos) break;
    const std::string tag = html.substr(at, close - at);
    if (tag.rfind("<page ", 0) == 0) {
      result.pages.emplace_back(std::stod(XmlAttribute(tag, "width")), std::stod(XmlAttribute(tag, "height")));
    } else if (tag.rfind("<word ", 0) == 0) {
      const size_t end = html.find("</word>", close);
      PdfWord word{XmlUnescape(html.substr(close + 1, end - close - 1)),
                   int(result.pages.size()),
                   std::stod(XmlAttribute(tag, "xMin")),
                   std::stod(XmlAttribute(tag, "yMin")),
                   std::stod(XmlAttribute(tag, "xMax")),
                   std::stod(XmlAttribute(tag, "yMax"))};
      result.words.push_back(std::move(word));
    }
    at = close + 1;
  }
  return result;
}

// Millimetres of the layout to the points of a word box.
inline double MmToPt(double mm) { return mm * 72.0 / 25.4; }

// The words in reading order (by line, then left to right), joined by spaces.
inline std::string JoinWords(std::vector<PdfWord> words) {
  std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    if (a.page != b.page) return a.page < b.page;
    if (std::abs(a.CentreY() - b.CentreY()) > 1.0) return a.CentreY() < b.CentreY();
    return a.x0 < b.x0;
  });
  std::string out;
  for (const PdfWord& w : words) out += (out.empty() ? "" : " ") + w.text;
  return out;
}

}  // namespace zorvet::testing
