#pragma once
// What the long seed operations share: the archive service they use, and the
// plain callbacks through which a caller follows and stops them.
#include <functional>
#include <stop_token>
#include <string>

#include "core/errors.hpp"
#include "store/archive.hpp"

namespace zorvet::seed {

using ArchiveService = store::Archive;

// Progress of a running operation. Every member may be empty.
struct Progress {
  // One short line naming the step in hand (for the status line).
  std::function<void(const std::string&)> Step;
  // A line for the operation log.
  std::function<void(const std::string&)> Log;
  // Asked between statements; a stop ends the run with StoppedError().
  std::stop_token Stop;

  void step(const std::string& text) const {
    if (Step) Step(text);
  }
  void log(const std::string& text) const {
    if (Log) Log(text);
  }
  bool stopped() const { return Stop.stop_requested(); }
};

// "İşlem kullanıcı tarafından durduruldu."
core::Error StoppedError();

}  // namespace zorvet::seed
