/*
 * Breaks UTF-8 text into lines no wider than a limit, using a width function supplied by the
 * caller. WrapText splits at newlines, Letters cuts each paragraph into code points with their
 * widths, and WrapParagraph fills lines greedily and prefers to break at spaces. Widths are added
 * letter by letter, so kerning between letters does not count.
 */
#include "report/detail/pdf_wrap.hpp"

#include <algorithm>
#include <map>

namespace zorvet::report {
namespace {

// Reads the length from the lead byte: 0xC5, which starts "ş", gives 2. Bytes outside the first
// three patterns give 4, and Letters cuts the length at the end of the text.
size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

struct Letter {
  size_t offset, length;
  double width;
  bool space;
};

// The cache lives for one WrapText call, so a letter that returns in a later paragraph is not
// measured again.
std::vector<Letter> Letters(std::string_view text, const std::function<double(const std::string&)>& measure,
                            std::map<std::string, double>& cache) {
  std::vector<Letter> letters;
  for (size_t i = 0; i < text.size();) {
    const size_t len = std::min(CodePointLength(static_cast<unsigned char>(text[i])), text.size() - i);
    const std::string letter(text.substr(i, len));
    auto it = cache.find(letter);
    if (it == cache.end()) it = cache.emplace(letter, measure(letter)).first;
    letters.push_back({i, len, it->second, letter == " "});
    i += len;
  }
  return letters;
}

// With letters of width 1 and a limit of 5, "ab cdef" takes "ab cd", goes back to the space and
// gives "ab" and "cdef"; "abcdefg" has no space and gives "abcde" and "fg". The do loop runs once
// even for an empty paragraph, so a blank line stays in the output.
void WrapParagraph(std::string_view text, const std::vector<Letter>& letters, double max_width,
                   std::vector<std::string>& out) {
  auto emit = [&](size_t from, size_t to) {
    const size_t begin = from < letters.size() ? letters[from].offset : text.size();
    const size_t end = to < letters.size() ? letters[to].offset : text.size();
    out.emplace_back(text.substr(begin, end - begin));
  };
  const size_t n = letters.size();
  size_t start = 0;
  do {
    double width = 0;
    // The value n stands for no space seen yet on this line.
    size_t last_space = n;
    size_t j = start;
    // A line always takes its first letter, however wide.
    while (j < n && (j == start || width + letters[j].width <= max_width)) {
      if (letters[j].space) last_space = j;
      width += letters[j].width;
      ++j;
    }
    if (j == n) {
      emit(start, n);
      break;
    }
    // The space that did not fit is swallowed by the break, so the next line does not start with
    // it.
    if (letters[j].space) {
      emit(start, j);
      start = j + 1;
    } else if (last_space != n && last_space > start) {
      emit(start, last_space);
      start = last_space + 1;
    } else {
      emit(start, j);
      start = j;
    }
  } while (start < n);
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, double max_width,
                                  const std::function<double(const std::string&)>& measure) {
  std::map<std::string, double> cache;
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
    // Removes the carriage return of a CRLF ending, which would otherwise be measured and printed.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, Letters(paragraph, measure, cache), max_width, lines);
    // Tested after wrapping, so empty text gives one empty line and a trailing newline adds one
    // more.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace zorvet::report
