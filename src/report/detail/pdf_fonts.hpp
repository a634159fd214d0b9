#pragma once
// Where the PDF documents find their faces: TrueType files of the Windows
// fonts folder, else the two faces carried inside the program.
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace zorvet::report {

// WINDIR (or "C:\Windows" when it is unset or empty) joined with "Fonts".
std::filesystem::path WindowsFontsFolder();
// arial.ttf, calibri.ttf, segoeui.ttf and tahoma.ttf of that folder, in order.
std::vector<std::filesystem::path> systemFontCandidates();
std::vector<std::filesystem::path> systemFontCandidates(const std::filesystem::path& fonts_folder);
// The bold face's path: the name without its extension, "bd", the extension.
std::filesystem::path BoldFacePath(const std::filesystem::path& regular);
// The file itself, or the one whose folder and name match it when letter
// case is ignored (fonts folders copied around change case); empty when
// there is none.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& file);

// Liberation Sans regular and bold (SIL Open Font License, text in
// fonts/LiberationSans-LICENSE.txt), built into the program.
std::span<const unsigned char> EmbeddedRegularFace();
std::span<const unsigned char> EmbeddedBoldFace();

}  // namespace zorvet::report
