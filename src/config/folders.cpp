#include "config/folders.hpp"

#include "core/file_copy.hpp"
#include "core/paths.hpp"
#include "core/write_errors.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace zorvet::config {

namespace fs = std::filesystem;

fs::path DirOfExecutable(const fs::path& exe) {
  std::error_code ec;
  fs::path resolved = fs::canonical(exe, ec);
  if (ec) resolved = exe;
  return resolved.parent_path();
}

fs::path ExecutableDir() {
  if (auto exe = ExecutablePath()) return DirOfExecutable(*exe);
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec || cwd.empty()) return fs::path(".");
  return cwd;
}

bool IsProtectedDir(std::string_view dir) {
  std::string lower(dir);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("program files") != std::string::npos || lower.find("programdata") != std::string::npos ||
         lower.find("\\windows\\") != std::string::npos;
}

std::string MigrationNote(const fs::path& legacy) {
  return "Eski kullanıcı verileri Zorvet klasörüne otomatik taşındı.\nKaynak:\n- " + core::PathText(legacy) + "\n" +
         "Eski klasörler güvenlik amacıyla silinmedi.\n";
}

namespace {

core::Status FromErrorCode(const std::error_code& ec, const fs::path& path) {
  return core::NewError(core::PathText(path) + ": " + core::FileErrorReason(ec));
}

void MakeDirs(const fs::path& dir, std::error_code& ec) {
  // Only folders made here get 0755; existing ones keep theirs.
  std::vector<fs::path> missing;
  for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  ec.clear();
  fs::create_directories(dir, ec);
  if (ec) return;
  for (const auto& p : missing) {
    std::error_code ignored;
    fs::permissions(p, fs::perms(0755), fs::perm_options::replace, ignored);
  }
}

bool Within(const fs::path& target, const fs::path& boundary) {
  fs::path rel = target.lexically_relative(boundary);
  return !rel.empty() && *rel.begin() != "..";
}

core::Status CopyFileWhole(const fs::path& src, const fs::path& dst) {
  if (auto copied = core::CopyFileTo(src, dst); !copied) return copied;
  std::error_code ec;
  fs::permissions(dst, fs::perms(0644), fs::perm_options::replace, ec);
  return core::Ok();
}

// Skipped: a link that leaves the boundary or names a folder (a folder link
// could loop back into the tree being copied).
bool SkipLink(const fs::path& src, const std::optional<fs::path>& boundary) {
  std::error_code ec;
  if (!boundary || !fs::is_symlink(fs::symlink_status(src, ec))) return false;
  fs::path target = fs::canonical(src, ec);
  if (ec) return true;
  if (fs::is_directory(target, ec)) return true;
  fs::path bound = fs::canonical(*boundary, ec);
  return ec || !Within(target, bound);
}

}  // namespace

core::Status CopyPath(const fs::path& src, const fs::path& dst, const std::optional<fs::path>& boundary) {
  if (SkipLink(src, boundary)) return core::Ok();
  std::error_code ec;
  fs::file_status st = fs::status(src, ec);
  if (ec) return FromErrorCode(ec, src);
  if (fs::is_directory(st)) {
    MakeDirs(dst, ec);
    if (ec) return FromErrorCode(ec, dst);
    fs::directory_iterator it(src, ec), end;
    if (ec) return FromErrorCode(ec, src);
    for (; it != end; it.increment(ec)) {
      if (ec) return FromErrorCode(ec, src);
      const fs::path entry = it->path();
      if (auto s = CopyPath(entry, dst / entry.filename(), boundary); !s) return s;
    }
    if (ec) return FromErrorCode(ec, src);
    return core::Ok();
  }
  return CopyFileWhole(src, dst);
}

void MigrateLegacyUserData(const fs::path& appdata, const fs::path& root) {
  std::error_code ec;
  MakeDirs(root, ec);
  if (ec) return;
  const fs::path legacy = appdata / std::string(kLegacyFolderName);
  std::vector<fs::path> entries;
  {
    fs::directory_iterator it(legacy, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
      if (ec) return;
      entries.push_back(it->path());
    }
  }
  int moved = 0;
  for (const fs::path& entry : entries) {
    const fs::path name = entry.filename();
    const fs::path target = root / name;
    std::error_code probe;
    fs::file_status existing = fs::symlink_status(target, probe);
    if (!probe && fs::exists(existing)) continue;
    if (SkipLink(entry, legacy)) continue;
    // Copied under a temporary name first, so that a cut-off copy is never
    // taken for a finished entry at the next start.
    const fs::path temp = root / core::PathFromText("." + core::PathText(name) + ".zorvet-tasiniyor");
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    if (!CopyPath(entry, temp, legacy)) {
      fs::remove_all(temp, ignored);
      continue;
    }
    std::error_code rename_ec;
    fs::rename(temp, target, rename_ec);
    if (rename_ec) {
      fs::remove_all(temp, ignored);
      continue;
    }
    ++moved;
  }
  if (moved == 0) return;
  const fs::path note = root / std::string(kMigrationNoteName);
  std::error_code probe;
  fs::file_status st = fs::symlink_status(note, probe);
  if (st.type() != fs::file_type::not_found) return;  // present, or not examinable
  std::ofstream out(note, std::ios::binary | std::ios::trunc);
  if (!out) return;
  const std::string text = MigrationNote(legacy);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  std::error_code ignored;
  fs::permissions(note, fs::perms(0644), fs::perm_options::replace, ignored);
}

}  // namespace zorvet::config
