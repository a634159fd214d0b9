#pragma once
// Paths as UTF-8 text and back, the same on every platform: the database,
// the ZIP and workbook libraries and the stored records all name files in
// UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace zorvet::core {

// The folder under the user-data root in which workbooks are written before
// they are moved to the user's chosen path.
inline constexpr char kWorkbookTempFolder[] = "temp";

std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFromText(std::string_view utf8);
// The path as the platform writes it for its user, in messages, logs and
// labels: on Windows with backslashes whatever it was made with (a file
// dialog's "C:/a/b.xlsx" is shown as "C:\a\b.xlsx"), elsewhere as it is.
// Stored paths keep PathText's form.
std::string ShownPath(const std::filesystem::path& path);

}  // namespace zorvet::core
