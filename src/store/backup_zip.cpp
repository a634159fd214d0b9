#include "store/backup_zip.hpp"

#include <fcntl.h>
#include <zip.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/text.hpp"
#include "core/write_errors.hpp"
#include "store/file_steps.hpp"
#include "store/zip_reasons.hpp"

// libzip takes file names as UTF-8 text on every platform, hence PathText.
namespace zorvet::store {

namespace {

constexpr zip_uint16_t kDosEpochDate = (0 << 9) | (1 << 5) | 1;
// Level 3 packs the database text nearly as small as zlib's default 6 in
// about half the time; libzip would otherwise take the slow maximum.
constexpr zip_uint32_t kDeflateLevel = 3;
constexpr char kBadEntryPath[] = "Yedek arşivinde geçersiz dosya yolu bulundu.";
constexpr char kEntryTooLarge[] = "Yedek arşivindeki dosya bildirilen boyutundan büyük: ";

core::Error ArchiveError(std::string_view what, const std::filesystem::path& archive, std::string_view cause) {
  return core::NewError(std::string(what) + ": " + core::ShownPath(archive) + ": " + std::string(cause));
}

struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

core::Status AddFileEntry(zip_t* za, const std::filesystem::path& full, const std::string& name) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* src = zip_source_file_create(PathText(full).c_str(), 0, -1, &ze);
  if (!src) {
    std::string cause = ZipErrorReason(&ze);
    zip_error_fini(&ze);
    return ArchiveError("yedek arşivine dosya eklenemedi", full, cause);
  }
  zip_error_fini(&ze);
  const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(src);
    return ArchiveError("yedek arşivine dosya eklenemedi", full, ZipErrorReason(zip_get_error(za)));
  }
  const auto i = static_cast<zip_uint64_t>(index);
  // The earliest DOS stamp (1980-01-01 00:00): the entry records no time of its own.
  if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, kDeflateLevel) != 0 ||
      zip_file_set_dostime(za, i, 0, kDosEpochDate, 0) != 0) {
    return ArchiveError("yedek arşivine dosya eklenemedi", full, ZipErrorReason(zip_get_error(za)));
  }
  return core::Ok();
}

}  // namespace

core::Status ZipFiles(const std::vector<ZipEntry>& entries, const std::filesystem::path& archive,
                      std::stop_token stop) {
  int code = 0;
  ArchivePtr za(zip_open(PathText(archive).c_str(), ZIP_CREATE | ZIP_EXCL, &code));
  if (!za) return ArchiveError("yedek arşivi oluşturulamadı", archive, ZipCodeReason(code));
  for (const ZipEntry& e : entries)
    if (auto st = AddFileEntry(za.get(), e.source, e.name); !st) return st;
  // Asked as the writer goes along; a stop leaves libzip to drop what it wrote.
  if (stop.stop_possible()) {
    auto asked = [](zip_t*, void* token) { return static_cast<std::stop_token*>(token)->stop_requested() ? 1 : 0; };
    (void)zip_register_cancel_callback_with_state(za.get(), asked, nullptr, &stop);
  }
  // The bytes are read and compressed here, one file after another.
  if (zip_close(za.get()) != 0) {
    zip_error_t* ze = zip_get_error(za.get());
    if (zip_error_code_zip(ze) == ZIP_ER_CANCELLED) return core::NewError(std::string(kZipStoppedText));
    const std::error_code sys(zip_error_code_system(ze), std::generic_category());
    if (zip_error_system_type(ze) == ZIP_ET_SYS && core::IsDiskFull(sys)) {
      return core::WriteFailure("yedek arşivi yazılamadı", archive, sys);
    }
    return ArchiveError("yedek arşivi yazılamadı", archive, ZipErrorReason(zip_get_error(za.get())));
  }
  za.release();
  return core::Ok();
}

core::Status ZipDirectory(const std::filesystem::path& folder, const std::filesystem::path& archive) {
  std::vector<ZipEntry> entries;
  auto walked = WalkSorted(folder, [&](const std::filesystem::path& full, const std::string& relative, bool is_dir) {
    if (!is_dir) entries.push_back({relative, full});
    return core::Ok();
  });
  if (!walked) return walked;
  return ZipFiles(entries, archive);
}

bool SafeEntryName(std::string_view name, bool& is_dir) {
  is_dir = false;
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  if (core::ValidUTF8(name) != name) return false;
  if (name.back() == '/') {
    is_dir = true;
    name.remove_suffix(1);
  }
  bool first = true;
  while (true) {
    const auto slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (first && part.size() >= 2 && part[1] == ':') return false;  // "C:" and the like
    first = false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

namespace {

// The joined, cleaned path of an entry, or empty when it is not strictly
// inside the folder.
std::filesystem::path EntryTarget(const std::filesystem::path& folder, std::string_view name, bool& is_dir) {
  if (!SafeEntryName(name, is_dir)) return {};
  const auto base = folder.lexically_normal();
  auto target = (base / PathFromText(name)).lexically_normal();
  const auto base_text = PathText(base / "");
  const auto target_text = PathText(target);
  if (target_text.size() <= base_text.size() || target_text.compare(0, base_text.size(), base_text) != 0) return {};
  return target;
}

core::Status ExtractEntry(zip_t* za, zip_uint64_t index, const std::string& name, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  if (ec) return FileError("klasör oluşturulamadı", target.parent_path(), ec);
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(za, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
    return core::NewError("yedek arşivindeki dosya okunamadı: " + name + ": " + ZipErrorReason(zip_get_error(za)));
  }
  zip_file_t* entry = zip_fopen_index(za, index, 0);
  if (!entry)
    return core::NewError("yedek arşivindeki dosya okunamadı: " + name + ": " + ZipErrorReason(zip_get_error(za)));
#ifdef _WIN32
  const int fd = ::_wopen(target.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
#else
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
#endif
  std::vector<char> buffer(1 << 16);
  std::optional<core::Error> failure;
  if (fd < 0)
    failure = core::WriteFailure("dosya oluşturulamadı", target, std::error_code(errno, std::generic_category()));
  zip_uint64_t total = 0;
  while (!failure) {
    const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
    if (n < 0) {
      failure = core::NewError("yedek arşivindeki dosya okunamadı: " + name + ": " +
                               ZipErrorReason(zip_file_get_error(entry)));
    } else if (n == 0) {
      break;
    } else if ((total += static_cast<zip_uint64_t>(n)) > info.size) {
      // Never more than the archive declared, whatever the stream holds.
      failure = core::NewArchiveError(std::string(kEntryTooLarge) + name);
    } else if (auto werr = core::WriteAllTo(fd, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
      failure = core::WriteFailure("dosya yazılamadı", target, werr);
    }
  }
  zip_fclose(entry);
#ifdef _WIN32
  if (fd >= 0 && ::_close(fd) != 0 && !failure) {
#else
  if (fd >= 0 && ::close(fd) != 0 && !failure) {
#endif
    failure = core::WriteFailure("dosya yazılamadı", target, std::error_code(errno, std::generic_category()));
  }
  if (failure) return *failure;
  return core::Ok();
}

}  // namespace

core::Status UnzipTo(const std::filesystem::path& archive, const std::filesystem::path& folder) {
  int code = 0;
  ArchivePtr za(zip_open(PathText(archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!za) return core::NewArchiveError("Yedek dosyası açılamadı: " + ZipCodeReason(code));
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(za.get(), index, 0);
    if (!raw) return core::NewError(std::string("yedek arşivi okunamadı: ") + ZipErrorReason(zip_get_error(za.get())));
    const std::string name = raw;
    bool is_dir = false;
    const auto target = EntryTarget(folder, name, is_dir);
    if (target.empty()) return core::NewArchiveError(kBadEntryPath);
    if (is_dir) {
      std::error_code ec;
      std::filesystem::create_directories(target, ec);
      if (ec) return FileError("klasör oluşturulamadı", target, ec);
      continue;
    }
    if (auto st = ExtractEntry(za.get(), index, name, target); !st) return st;
  }
  return core::Ok();
}

}  // namespace zorvet::store

namespace zorvet::store {

core::Result<std::uintmax_t> DeclaredSize(const std::filesystem::path& archive) {
  int code = 0;
  ArchivePtr za(zip_open(PathText(archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!za) return core::NewArchiveError("Yedek dosyası açılamadı: " + ZipCodeReason(code));
  std::uintmax_t total = 0;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) {
      return core::NewError(std::string("yedek arşivi okunamadı: ") + ZipErrorReason(zip_get_error(za.get())));
    }
    total += info.size;
  }
  return total;
}

}  // namespace zorvet::store
