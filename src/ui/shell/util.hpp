#pragma once
// Small helpers the windows and pages share: liter text for entries, the save
// dialog's extension rule, opening with the system. (File copies are
// core::CopyFileTo.)
#include <filesystem>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::ui {

class Platform;

// Trimmed; a non-zero number rewritten in Turkish notation with at most five
// decimals ("22279,29" -> "22.279,29"); zero or unreadable text unchanged.
// Read loosely, for the plain decimals the program stored; typed liters are
// read by ReadTypedAmount instead.
std::string NormalizeLitersForEntry(std::string_view text);

// The path with `extension` appended unless its last component already ends
// with it (compared without case). A "." in a folder name does not count.
std::string CompleteExtension(std::string_view path, std::string_view extension);

// Hands an openable path (see CheckOpenable) to the system's default handler.
core::Status OpenWithSystem(Platform& platform, const std::filesystem::path& path);
// A path read from the store ("Dosyayı Aç", "Evrakı Aç", "Raporu Aç"): only an
// existing regular file of a document type the program writes (.xlsx, .pdf,
// .csv, .zip), never a folder or another kind; then as openWithSystem.
core::Status OpenStoredDocument(Platform& platform, const std::filesystem::path& path);
// Starts the program again; the caller ends the current process.
core::Status RestartApplication(Platform& platform);

}  // namespace zorvet::ui
