/*
 * Finds the program's own folder and brings an older program's data into the new root without
 * replacing what is already there. MigrateLegacyUserData lists the old folder in full, then hands
 * each entry the root lacks to MoveEntry, which copies it through CopyPath under a temporary name
 * and renames it. Failures gather in a LegacyCopy, from which LegacyCopyQuestion builds the text
 * for the user. ForgoLegacyData leaves a mark file in the root, and a later migration that finds
 * it returns before listing anything.
 */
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
  // With /usr/bin/app linking to /opt/app/app the result is /opt/app, not /usr/bin. A path that
  // cannot be resolved is used as given.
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
  // The cast matters for non-ASCII bytes: std::tolower is undefined for a negative char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("program files") != std::string::npos || lower.find("programdata") != std::string::npos ||
         lower.find("\\windows\\") != std::string::npos;
}

std::string MigrationNote(const fs::path& legacy) {
  return "Eski kullanıcı verileri Zorvet klasörüne otomatik taşındı.\nKaynak:\n- " + core::ShownPath(legacy) + "\n" +
         "Eski klasörler güvenlik amacıyla silinmedi.\n";
}

namespace {

core::Status FromErrorCode(const std::error_code& ec, const fs::path& path) {
  return core::NewError(core::ShownPath(path) + ": " + core::FileErrorReason(ec));
}

void MakeDirs(const fs::path& dir, std::error_code& ec) {
  // Only folders made here get 0755; existing ones keep theirs.
  std::vector<fs::path> missing;
  // Collected before anything is created, since afterwards new folders could not be told from old
  // ones. For /a/b/c with only /a present, the list is /a/b/c and /a/b.
  for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    // The top of a file system is its own parent; without this the walk would not end.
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

// Compares path text only, so both paths must be resolved beforehand. Against /a/b, the target
// /a/b/c gives "c" and is inside, /a/x gives "../x" and is outside, and /a/b itself gives "." and
// is inside. A file named "..c" passes, because whole components are compared.
bool Within(const fs::path& target, const fs::path& boundary) {
  fs::path rel = target.lexically_relative(boundary);
  return !rel.empty() && *rel.begin() != "..";
}

core::Status CopyFileWhole(const fs::path& src, const fs::path& dst) {
  if (auto copied = core::CopyFileTo(src, dst); !copied) return copied;
  std::error_code ec;
  // A mode that cannot be set does not fail the copy; the content is already in place.
  fs::permissions(dst, fs::perms(0644), fs::perm_options::replace, ec);
  return core::Ok();
}

// Skipped: a link that leaves the boundary or names a folder (a folder link
// could loop back into the tree being copied).
bool SkipLink(const fs::path& src, const std::optional<fs::path>& boundary) {
  std::error_code ec;
  // symlink_status looks at the link itself, where status would report its target. Without a
  // boundary no link is skipped, and CopyPath follows it.
  if (!boundary || !fs::is_symlink(fs::symlink_status(src, ec))) return false;
  fs::path target = fs::canonical(src, ec);
  // A link whose target cannot be resolved, such as a dangling one, is left out instead of failing
  // the whole copy.
  if (ec) return true;
  if (fs::is_directory(target, ec)) return true;
  fs::path bound = fs::canonical(*boundary, ec);
  return ec || !Within(target, bound);
}

}  // namespace

core::Status CopyPath(const fs::path& src, const fs::path& dst, const std::optional<fs::path>& boundary) {
  // A skipped link returns success with nothing written at dst, so success alone does not prove
  // that dst exists.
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
    // A failed increment turns the iterator into the end and stops the loop; this check keeps a
    // partly read folder from passing as complete.
    if (ec) return FromErrorCode(ec, src);
    return core::Ok();
  }
  return CopyFileWhole(src, dst);
}

bool LegacyCopy::FailedOn(std::string_view entry) const {
  // An empty entry name stands for the legacy folder as a whole, recorded when it could not be
  // listed.
  for (const Failure& f : failures)
    if (f.entry == entry) return true;
  return false;
}

namespace {

// Writes a small text file whole (0644); false when it cannot.
bool WriteNoteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the check because buffered text may reach the disk only now, and a full disk
  // would show up here.
  out.close();
  if (!out) return false;
  std::error_code ignored;
  fs::permissions(path, fs::perms(0644), fs::perm_options::replace, ignored);
  return true;
}

// Copied under a temporary name first, so that a cut-off copy is never taken
// for a finished entry at the next start.
core::Status MoveEntry(const fs::path& entry, const fs::path& root, const fs::path& legacy) {
  const fs::path name = entry.filename();
  // "data" is copied as ".data.zorvet-tasiniyor". The temporary name lies in the root itself, so
  // the rename stays within one folder and needs no second copy.
  const fs::path temp = root / core::PathFromText("." + core::PathText(name) + ".zorvet-tasiniyor");
  std::error_code ignored;
  // Clears what a cut-off run left behind; otherwise its files would mix with the new copy.
  fs::remove_all(temp, ignored);
  if (auto copied = CopyPath(entry, temp, legacy); !copied) {
    fs::remove_all(temp, ignored);
    return copied;
  }
  std::error_code rename_ec;
  fs::rename(temp, root / name, rename_ec);
  if (rename_ec) {
    fs::remove_all(temp, ignored);
    return core::NewError(core::ShownPath(root / name) + ": " + core::FileErrorReason(rename_ec));
  }
  return core::Ok();
}

}  // namespace

LegacyCopy MigrateLegacyUserData(const fs::path& appdata, const fs::path& root) {
  LegacyCopy outcome;
  outcome.legacy = appdata / std::string(kLegacyFolderName);
  const fs::path& legacy = outcome.legacy;
  std::error_code ec;
  MakeDirs(root, ec);
  if (ec) return outcome;
  std::error_code probe;
  // Looks at the mark without following links, so a dangling link of that name counts too.
  if (fs::exists(fs::symlink_status(root / std::string(kLegacyForgoneName), probe))) return outcome;
  std::vector<fs::path> entries;
  {
    fs::directory_iterator it(legacy, ec), end;
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return outcome;
    for (; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
      // Nothing is copied from a folder only partly listed: the next start lists it again.
      outcome.failures.push_back({"", core::ShownPath(legacy) + " okunamadı: " + core::FileErrorReason(ec)});
      return outcome;
    }
  }
  int moved = 0;
  for (const fs::path& entry : entries) {
    const fs::path target = root / entry.filename();
    fs::file_status existing = fs::symlink_status(target, probe);
    // Whatever the root already holds wins, even a dangling link. This is also what makes a
    // repeated call take up just the entries still lacking.
    if (!probe && fs::exists(existing)) continue;
    // Tested here as well as in CopyPath: there a skipped link would count as copied, and
    // MoveEntry would then fail to rename a temporary file that was never made.
    if (SkipLink(entry, legacy)) continue;
    if (auto st = MoveEntry(entry, root, legacy); !st) {
      const std::string name = core::PathText(entry.filename());
      outcome.failures.push_back({name, "\"" + name + "\" kopyalanamadı: " + st.error().Text()});
      // One failed entry does not hold back the others; the call goes on and reports them
      // together.
      continue;
    }
    ++moved;
  }
  if (moved == 0) return outcome;
  const fs::path note = root / std::string(kMigrationNoteName);
  fs::file_status st = fs::symlink_status(note, probe);
  if (st.type() != fs::file_type::not_found) return outcome;  // present, or not examinable
  (void)WriteNoteFile(note, MigrationNote(legacy));
  return outcome;
}

core::Status ForgoLegacyData(const fs::path& root, const fs::path& legacy) {
  const fs::path mark = root / std::string(kLegacyForgoneName);
  const std::string text = "Eski kullanıcı verileri kopyalanmadı; Zorvet boş bir veritabanıyla başlatıldı.\nKaynak:\n- " +
                           core::ShownPath(legacy) + "\nEski klasör olduğu gibi bırakıldı.\n";
  // The migration tests only that this file exists; its text is for the reader. A failed write
  // must be reported, or the next start would try the copy again.
  if (!WriteNoteFile(mark, text)) return core::NewError(core::ShownPath(mark) + ": yazılamadı");
  return core::Ok();
}

// The second answer's wording depends on what failed. A failure on "data" or on the listing itself
// (empty name) announces an empty database; a failure on "logs" alone would announce a start with
// the data that could be copied.
std::string LegacyCopyQuestion(const LegacyCopy& copy) {
  std::string text = "Eski kullanıcı verileri Zorvet klasörüne kopyalanamadı.\n\nEski veriler: " +
                     core::ShownPath(copy.legacy) + "\n";
  for (const LegacyCopy::Failure& f : copy.failures) text += "Neden: " + f.reason + "\n";
  text += "\n\"" + std::string(kLegacyEndAnswer) +
          "\": program şimdi kapanır, hiçbir şey oluşturulmaz; kopyalama bir sonraki açılışta yeniden denenir.\n\"" +
          std::string(kLegacyEmptyAnswer) +
          // The entries that were copied stay: the database among them when it was not the one refused.
          (copy.FailedOn("data") || copy.FailedOn("") ? "\": program boş bir veritabanıyla açılır"
                                                      : "\": program kopyalanabilen verilerle açılır") +
          "; eski klasöre dokunulmaz ve bir daha kopyalanmaz.";
  return text;
}

}  // namespace zorvet::config
