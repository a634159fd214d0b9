#pragma once
// The error kinds whose Turkish messages the screens show unchanged, and the
// Result type returned by the core and the store.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace zorvet::core {

enum class ErrorKind {
  Generic,  // a plain failure (database, file system, library) with its text
  UserInput,
  EpdkService,
  FileManagement,
  FileNumber,
  DuplicateFileNumber,
  LockedFile,
  PriceWorkflow,
  Archive,
};

struct Error {
  ErrorKind kind = ErrorKind::Generic;
  std::string message;
  // DuplicateFileNumber only: the number and, when it could be read, the
  // "file_no" and "work_name" of the file that already holds it.
  std::string file_no;
  std::map<std::string, std::string> existing;
  // The wrapped cause, when this error adds context to another.
  std::shared_ptr<const Error> cause;

  // The text the screens show: the message, or "context: cause" when wrapped.
  std::string Text() const;
  // True when this error or any error it wraps has the kind.
  bool Is(ErrorKind k) const;
  // The first error of the kind through the wrapping, or nullptr.
  const Error* Find(ErrorKind k) const;
};

Error NewError(std::string message);
Error NewUserInputError(std::string message);
Error NewEpdkServiceError(std::string message);
Error NewFileManagementError(std::string message);
Error NewFileNumberError(std::string message);
Error NewLockedFileError(std::string message);
Error NewPriceWorkflowError(std::string message);
Error NewArchiveError(std::string message);
// Reads as file_no + " dosya numarası zaten kullanılıyor.".
Error NewDuplicateFileNumberError(std::string file_no, std::map<std::string, std::string> existing);
// A Generic error whose text is "context: <cause text>"; the cause's kind stays findable.
Error Wrap(std::string context, Error cause);

// A value or an Error. Result<void> carries only success or an Error.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(v_); }
  T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : e_(std::move(error)) {}
  bool ok() const { return !e_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *e_; }

 private:
  std::optional<Error> e_;
};

using Status = Result<void>;
inline Status Ok() { return Status(); }

}  // namespace zorvet::core
