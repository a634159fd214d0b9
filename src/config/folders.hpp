#pragma once
// The folder rules of an installation: where the executable lives, which
// folders count as protected, the copy of the older per-user folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The mark left in the root when the user chose to start without the legacy data.
inline constexpr std::string_view kLegacyForgoneName = "ZORVET_ESKI_VERI_KULLANILMADI.txt";

// What the copy of the legacy folder left undone.
struct LegacyCopy {
  struct Failure {
    std::string entry;   // the top-level entry's name
    std::string reason;  // why it was not copied, in Turkish
  };
  std::filesystem::path legacy;   // <appdata>/Brevol
  std::vector<Failure> failures;  // entries not brought over, in listing order
  bool Failed() const { return !failures.empty(); }
  bool FailedOn(std::string_view entry) const;
};

// Brings the top-level entries of <appdata>/Brevol that `root` lacks into
// `root`, each copied under a temporary name and renamed when complete, so an
// entry is there whole or not at all and a failed one is tried again at the
// next call; writes the note once something was moved and no note is there.
// Nothing is tried once the user has chosen to do without (ForgoLegacyData).
// An absent legacy folder is no failure.
LegacyCopy MigrateLegacyUserData(const std::filesystem::path& appdata, const std::filesystem::path& root);
// The note's exact text for a legacy folder.
std::string MigrationNote(const std::filesystem::path& legacy);
// Remembers in `root` that the program goes on without the legacy data; the
// legacy folder is left as it is. Fails when the mark cannot be written.
core::Status ForgoLegacyData(const std::filesystem::path& root, const std::filesystem::path& legacy);
// The one question of a start whose copy failed: where the old data is, why
// it was not copied, and the two answers.
std::string LegacyCopyQuestion(const LegacyCopy& copy);
// The answers' button texts.
inline constexpr std::string_view kLegacyEndAnswer = "Kapat, Sonra Yeniden Dene";
inline constexpr std::string_view kLegacyEmptyAnswer = "Boş Başlat";

// Copies a file or a folder tree (folders 0755, files 0644), stopping at the
// first failure. Links are followed only when they stay inside `boundary`
// (when given); others are left out.
core::Status CopyPath(const std::filesystem::path& src, const std::filesystem::path& dst,
                      const std::optional<std::filesystem::path>& boundary = std::nullopt);

}  // namespace zorvet::config
