#pragma once
// Where a library's own text for a failure goes: the user reads our Turkish
// reason, the library's words (English, in its own code page) only reach the
// process log. The program points the sink at its log; until then, and in
// the tests that set none, the text goes nowhere.
#include <functional>
#include <string_view>

namespace zorvet::core {

using DiagnosticSink = std::function<void(std::string_view)>;

// Replaces the sink (empty: none); safe from any thread.
void SetDiagnosticSink(DiagnosticSink sink);
// Hands one line to the sink, if there is one.
void Diagnostic(std::string_view text);

}  // namespace zorvet::core
