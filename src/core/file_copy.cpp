/*
 * Stages a copy of a file under a random temporary name in the target's folder and then renames it
 * over the target. CopyBeside does the staging and hands back the temporary path, which its caller
 * then owns; CopyFileTo adds the rename and removes the temporary file when that fails. Thin
 * wrappers over each platform's descriptor calls keep the copying code free of conditionals. Read
 * and write errors travel apart as system codes until WriteFailure joins them with a path and a
 * message.
 */
#include "core/file_copy.hpp"

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include "core/paths.hpp"
#include "core/write_errors.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorvet::core {

namespace fs = std::filesystem;

std::string TempName(std::string_view extension) {
  return std::string(kTempPrefix) + RandomSuffix() + std::string(extension);
}

bool IsTempName(std::string_view name) { return name.substr(0, kTempPrefix.size()) == kTempPrefix; }

// Each of the four draws gives four digits from its low 16 bits, lowest digit first, so the suffix
// has 16 digits: a word ending in 0x2a1f adds "f1a2".
std::string RandomSuffix() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  for (int i = 0; i < 4; ++i) {
    auto word = rd();
    for (int j = 0; j < 4; ++j) {
      out += kHex[word & 0xF];
      word >>= 4;
    }
  }
  return out;
}

namespace {

#ifdef _WIN32
int OpenForRead(const fs::path& p) { return ::_wopen(p.c_str(), _O_RDONLY | _O_BINARY); }
int CreateNew(const fs::path& p) {
  return ::_wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int ReadSome(int fd, char* buf, size_t n) { return ::_read(fd, buf, static_cast<unsigned>(n)); }
int CloseFile(int fd) { return ::_close(fd); }
int SyncFile(int fd) { return ::_commit(fd); }
void KeepMode(int, int) {}
#else
int OpenForRead(const fs::path& p) { return ::open(p.c_str(), O_RDONLY | O_CLOEXEC); }
// O_EXCL makes the call fail when the name exists, so a clash of random names is an error and not
// an overwrite.
int CreateNew(const fs::path& p) { return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); }
ssize_t ReadSome(int fd, char* buf, size_t n) { return ::read(fd, buf, n); }
int CloseFile(int fd) { return ::close(fd); }
int SyncFile(int fd) { return ::fsync(fd); }
// The copy keeps the source's permission bits, as a file copy does.
void KeepMode(int in, int out) {
  struct stat st {};
  if (::fstat(in, &st) == 0) (void)::fchmod(out, st.st_mode & 07777);
}
#endif

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// Copies every byte of `in` to `out`. A failed read comes back in `read_ec`,
// a failed write in the result, each with the system's own code, so a full
// disk is told from a bad source.
std::error_code CopyBytes(int in, int out, std::error_code& read_ec) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    const auto n = ReadSome(in, buf.data(), buf.size());
    if (n < 0) {
      // A signal that arrives before any byte is read is no failure, so the read is tried again.
      if (errno == EINTR) continue;
      read_ec = LastError();
      return {};
    }
    if (n == 0) return {};
    if (auto ec = WriteAllTo(out, std::string_view(buf.data(), static_cast<size_t>(n)))) return ec;
  }
}

}  // namespace

Result<fs::path> CopyBeside(const fs::path& source, const fs::path& target, bool durable) {
  std::error_code ec;
  const fs::path folder = target.parent_path();
  // A bare file name has an empty parent, and there is no folder to make for it.
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return WriteFailure("klasör oluşturulamadı", folder, ec);
  }
  const int in = OpenForRead(source);
  if (in < 0) return WriteFailure("dosya okunamadı", source, LastError());
  // Staging in the target's own folder keeps the later rename within one folder.
  const fs::path temp = target.parent_path() / PathFromText(TempName());
  const int out = CreateNew(temp);
  if (out < 0) {
    // The code is taken before CloseFile, which may change errno.
    const auto open_ec = LastError();
    CloseFile(in);
    return WriteFailure("dosya kopyalanamadı", target, open_ec);
  }
  std::error_code read_ec;
  std::error_code write_ec = CopyBytes(in, out, read_ec);
  // The flush runs only after a complete copy, so an earlier error is not replaced by a later one.
  if (!read_ec && !write_ec && durable && SyncFile(out) != 0) write_ec = LastError();
  KeepMode(in, out);
  CloseFile(in);
  // A write the system kept back may fail only at the close.
  if (CloseFile(out) != 0 && !write_ec) write_ec = LastError();
  if (read_ec || write_ec) {
    // Both descriptors are closed by now, as Windows needs before a removal. The result of the
    // removal is dropped in favour of the copy's own error.
    fs::remove(temp, ec);
    if (read_ec) return WriteFailure("dosya okunamadı", source, read_ec);
    return WriteFailure("dosya kopyalanamadı", target, write_ec);
  }
  return temp;
}

Status CopyFileTo(const fs::path& source, const fs::path& target) {
  auto temp = CopyBeside(source, target, false);
  if (!temp) return temp.error();
  std::error_code ec;
  fs::rename(*temp, target, ec);
  if (!ec) return Ok();
  // Kept aside because the removal below overwrites ec.
  const auto rename_ec = ec;
  fs::remove(*temp, ec);
  return WriteFailure("dosya yerine konamadı", target, rename_ec);
}

}  // namespace zorvet::core
