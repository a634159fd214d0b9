#pragma once
// A small private file system for the tests of full and read-only disks, and
// a child process for tests that change limits of their own process.
#include <filesystem>
#include <functional>
#include <string>

namespace zorvet::testing {

// Runs `body` in a forked child in which `dir` (made when missing) is a fresh
// tmpfs with the mount options `options` (e.g. "size=16k"), read-only when
// `read_only`; only that child sees it. Gives the text the body returned,
// "child died: <status>" when it did not return, or "SKIP: <reason>" when no
// private file system can be made here (always on Windows).
std::string OnPrivateDisk(const std::filesystem::path& dir, const std::string& options,
                          const std::function<std::string()>& body, bool read_only = false);

// Runs `body` in a forked child and gives the text it returned, "child died:
// <status>" when it did not return, or "SKIP: <reason>" where no child can be
// made (always on Windows).
std::string InChild(const std::function<std::string()>& body);

// True when the text of OnPrivateDisk or InChild asks the test to be skipped.
bool IsSkip(const std::string& text);

}  // namespace zorvet::testing
