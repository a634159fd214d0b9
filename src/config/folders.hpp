#pragma once
// The folder rules of an installation: where the executable lives, which
// folders count as protected, the copy of the older per-user folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.hpp"

namespace zorvet::config {

// The name of the note left in the root after user data was brought over.
inline constexpr std::string_view kMigrationNoteName = "ZORVET_MIGRASYON_NOTU.txt";
// The older program's folder inside the application-data folder.
inline constexpr std::string_view kLegacyFolderName = "Brevol";

// The running executable's path as the system reports it; none when it cannot.
std::optional<std::filesystem::path> ExecutablePath();
// The executable's folder, links resolved; the working folder, or ".", when
// the executable's path is not available.
std::filesystem::path ExecutableDir();
// The folder of an executable path, links resolved when they can be.
std::filesystem::path DirOfExecutable(const std::filesystem::path& exe);

// True when the folder text, lower-cased, contains "program files",
// "programdata" or "\windows\".
bool IsProtectedDir(std::string_view dir);

// Brings the top-level entries of <appdata>/Brevol that `root` lacks into
// `root`, each copied under a temporary name and renamed when complete;
// writes the note once something was moved and no note is there. Silent.
void MigrateLegacyUserData(const std::filesystem::path& appdata, const std::filesystem::path& root);
// The note's exact text for a legacy folder.
std::string MigrationNote(const std::filesystem::path& legacy);

// Copies a file or a folder tree (folders 0755, files 0644), stopping at the
// first failure. Links are followed only when they stay inside `boundary`
// (when given); others are left out.
core::Status CopyPath(const std::filesystem::path& src, const std::filesystem::path& dst,
                      const std::optional<std::filesystem::path>& boundary = std::nullopt);

// Runs before the store opens: completes a restore that was cut off. The
// archive layer supplies the work; until it does there is nothing to finish.
void FinishInterruptedRestore(const std::filesystem::path& user_data_root);

}  // namespace zorvet::config
