/*
 * Builds errors of the different kinds and links them into chains through `cause`. The New
 * functions set a kind and message, and Wrap puts a context in front of an existing error. Text
 * and Find both walk from the outermost error inward.
 */
#include "core/errors.hpp"

namespace zorvet::core {
namespace {

Error Make(ErrorKind kind, std::string message) {
  Error e;
  e.kind = kind;
  e.message = std::move(message);
  return e;
}

}  // namespace

std::string Error::Text() const {
  if (!cause) return message;
  std::string text = message;
  // Recursion puts the outer context first: "a" around "b" around "c" reads "a: b: c".
  text.append(": ").append(cause->Text());
  return text;
}

bool Error::Is(ErrorKind k) const { return Find(k) != nullptr; }

// Returns the outermost match. The pointer refers into this chain, so it must not outlive the
// error.
const Error* Error::Find(ErrorKind k) const {
  for (const Error* e = this; e != nullptr; e = e->cause.get()) {
    if (e->kind == k) return e;
  }
  return nullptr;
}

Error NewError(std::string message) { return Make(ErrorKind::Generic, std::move(message)); }
Error NewUserInputError(std::string message) { return Make(ErrorKind::UserInput, std::move(message)); }
Error NewEpdkServiceError(std::string message) { return Make(ErrorKind::EpdkService, std::move(message)); }
Error NewFileManagementError(std::string message) { return Make(ErrorKind::FileManagement, std::move(message)); }
Error NewFileNumberError(std::string message) { return Make(ErrorKind::FileNumber, std::move(message)); }
Error NewLockedFileError(std::string message) { return Make(ErrorKind::LockedFile, std::move(message)); }
Error NewPriceWorkflowError(std::string message) { return Make(ErrorKind::PriceWorkflow, std::move(message)); }
Error NewArchiveError(std::string message) { return Make(ErrorKind::Archive, std::move(message)); }

Error NewDuplicateFileNumberError(std::string file_no, std::map<std::string, std::string> existing) {
  // The number is copied into the message here, before the original is moved into the error.
  std::string message = file_no;
  message.append(" dosya numarası zaten kullanılıyor.");
  Error e = Make(ErrorKind::DuplicateFileNumber, std::move(message));
  e.file_no = std::move(file_no);
  e.existing = std::move(existing);
  return e;
}

// The wrapper is Generic, yet Is(UserInput) still holds when the cause is a user input error,
// because Find looks through the chain.
Error Wrap(std::string context, Error cause) {
  Error e = Make(ErrorKind::Generic, std::move(context));
  e.cause = std::make_shared<const Error>(std::move(cause));
  return e;
}

}  // namespace zorvet::core
