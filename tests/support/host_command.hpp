#pragma once
// Commands of the build machine (poppler-utils, qpdf, openssl, python3) that
// the tests use as independent readers and writers of files. On Windows the
// test programs run under Wine, where these are still the host's programs:
// the command goes to the host's /bin/sh and paths are given as it sees them.
#include <filesystem>
#include <string>

namespace zorvet::testing {

struct CommandResult {
  int status = -1;     // exit status, -1 when the program did not run or end normally
  std::string output;  // standard output and standard error together
};

// Runs a /bin/sh command line and waits for it.
CommandResult RunHostCommand(const std::string& command);

// The path as the host's programs see it (under Wine: the Unix path).
std::string HostPath(const std::filesystem::path& path);

// HostPath, quoted for /bin/sh.
std::string HostQuote(const std::filesystem::path& path);

// True when the test program is a Windows program running under Wine.
bool UnderWine();

}  // namespace zorvet::testing
