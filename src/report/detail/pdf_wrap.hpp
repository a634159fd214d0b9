#pragma once
// Breaking a paragraph into lines that fit a width.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvet::report {

// Splits valid UTF-8 text at line breaks, then each paragraph at its last
// space that keeps the line within `max_width` (the space itself is dropped);
// a word wider than a line is cut between letters. `measure` gives the width
// of one letter. Spaces inside a line stay as they are. Always one line at
// least.
std::vector<std::string> WrapText(std::string_view text, double max_width,
                                  const std::function<double(const std::string&)>& measure);

}  // namespace zorvet::report
