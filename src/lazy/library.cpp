#include "lazy/library.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace zorvet::lazy {

Library::Library(const char* soname) : soname_(soname) {
  // Local: its names are for the forwarding definitions alone, never in the
  // way of another library's.
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    why_ = why != nullptr ? why : std::string(soname) + " could not be loaded";
  } else {
    why_ = std::string(soname) + " lacks a function the program calls";
  }
}

namespace {

std::mutex& AbsentMutex() {
  static std::mutex m;
  return m;
}

std::set<std::string>& Absent() {
  static std::set<std::string> absent;
  return absent;
}

}  // namespace

void TreatAsMissing(const std::string& soname, bool missing) {
  std::lock_guard lock(AbsentMutex());
  if (missing) {
    Absent().insert(soname);
  } else {
    Absent().erase(soname);
  }
}

std::string Library::Missing(std::string* why) const {
  bool absent = handle_ == nullptr;
  if (!absent) {
    std::lock_guard lock(AbsentMutex());
    absent = Absent().count(soname_) > 0;
  }
  if (!absent) return std::string();
  if (why != nullptr) *why = handle_ == nullptr ? why_ : std::string(soname_) + " treated as missing";
  return std::string(soname_) + " yüklenemedi";
}

void* Library::Find(const char* name) const {
  // Looked up in the library and its own dependencies alone: where the
  // program also links the library, the forwarding definition of the same
  // name is not found in its place.
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void* Library::Need(const char* name) const {
  void* fn = Find(name);
  if (fn == nullptr) {
    std::fprintf(stderr, "Zorvet: %s: %s is missing (%s)\n", soname_, name, why_.c_str());
    std::abort();
  }
  return fn;
}

}  // namespace zorvet::lazy
