#pragma once
// The operating system behind one interface: screen work area and display
// scale, opening a file or folder with its default handler, starting the
// executable again, the user's application-data and temporary folders.
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "core/errors.hpp"

namespace zorvet::ui {

class Platform {
 public:
  virtual ~Platform() = default;
  // Usable full-screen size of the primary display in device pixels; 0 when unknown.
  virtual std::pair<float, float> ScreenWorkArea() = 0;
  // Display scale (1 = 96 dpi); 1 when unknown.
  virtual float ScreenScale() = 0;
  // Hands the path to the system's default handler without waiting. The path
  // is checked first (see CheckOpenable).
  virtual core::Status OpenWithSystem(const std::filesystem::path& path) = 0;
  // Starts the running executable again (no arguments, its folder as working folder).
  virtual core::Status RestartApplication() = 0;
};

// This system's layer (Win32 on Windows, Qt/QProcess elsewhere).
std::unique_ptr<Platform> NewSystemPlatform();

// Starts reading the system's font configuration on a thread of its own, so
// that the toolkit's first text does not read it on the UI thread; join it
// before the toolkit's font database is first used. No thread (not
// joinable) where the toolkit reads no such configuration.
std::jthread StartSystemFontRead();
// For a start that ends before the toolkit has run: waits for the read and
// lets go of what it read, as the toolkit's own end would have.
void DropSystemFontRead(std::jthread& read);

// Only an existing regular file (not a link) with an extension the program
// writes (.xlsx, .pdf, .csv, .zip, .txt, any case), or an existing folder, is
// handed to the system; network ("\\\\server") and "scheme:" paths never are.
// The refusal is a UserInputError with a Turkish message.
core::Status CheckOpenable(const std::filesystem::path& path);

}  // namespace zorvet::ui
