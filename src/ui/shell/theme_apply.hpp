#pragma once
// Installing a theme in the running program (Fusion, our QPalette and one
// generated style sheet, the scaled font) and the "Tema ve Ölçek" dialog.
#include <memory>
#include <string>
#include <string_view>

#include <QPalette>
#include <QString>

#include "ui/shell/theme.hpp"

class QApplication;
class QComboBox;
class QLabel;
class QSlider;
class QWidget;

namespace zorvet::ui {

class App;

QPalette QtPaletteFor(const Palette& p);
// The style sheet for the named colours Qt has no role for (button
// importance, entries, tables, scroll bars, log box) at a scale.
QString StyleSheetFor(const Palette& p, float scale);
// Fusion with the palette of `name` and the sheet; the application font
// follows the scale. Also records the scale components read.
void InstallTheme(QApplication& qapp, std::string_view name, float scale);
// InstallTheme in two steps, for a start that builds its widgets between
// them: every widget added to a tree under a sheet polishes that subtree again.
void InstallThemeBase(QApplication& qapp, std::string_view name, float scale);
void InstallThemeSheet(QApplication& qapp, std::string_view name, float scale);

// Stores the choice in the App, installs it and rebuilds the main frame.
void ApplyTheme(App& app, std::string name, float scale);

// The dialog's content: the theme select and the scale slider.
struct ThemeChoice {
  std::string theme;  // "" when no option is selected
  double scale = 1.0;
};
// Builds the content for the App's current settings; `choice` follows the controls.
QWidget* BuildThemeDialogContent(const std::string& theme_name, float scale, std::shared_ptr<ThemeChoice> choice);
// "Uygula": save ui_theme and ui_scale, apply, log.
void ApplyThemeChoice(App& app, const ThemeChoice& choice);
// "Tema ve Ölçek" over the main window, "Uygula" / "Vazgeç".
void ShowThemeDialog(App& app);

// Slider steps: 0.8 .. 1.6 by 0.05.
int ScaleToSlider(double scale);
double SliderToScale(int position);
// "Ölçek: 1,25": the scale with a decimal comma.
QString ScaleLabel(double scale);
// The word shown for a stored theme name ("dark" -> "Koyu"); any other text unchanged.
std::string ThemeLabel(const std::string& theme_name);

}  // namespace zorvet::ui
