#pragma once
// The program from its folders to the end of its event loop: the process
// log, the one-instance lock, a restore cut off, the store, the toolkit and
// the App. main() runs it, and so does the start-up bench, which must time
// what a user waits for.
#include <functional>

#include "config/paths.hpp"

namespace zorvet::ui {

class App;

// Gives the exit status: 1 when the start was refused, the store could not
// be opened or the user ended it after a failed copy of the legacy folder
// (asked before anything else is made). `before_run` sees the built App just
// before its window is shown.
int RunProgram(int& argc, char** argv, const config::StartFolders& start,
               const std::function<void(App&)>& before_run = {});
// The same with nothing left undone by the legacy copy.
int RunProgram(int& argc, char** argv, const config::Paths& paths,
               const std::function<void(App&)>& before_run = {});

}  // namespace zorvet::ui
