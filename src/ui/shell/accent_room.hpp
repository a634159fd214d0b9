#pragma once
// Room for the accents of capitals. The dots of İ and Ö reach above the
// ascent of several fonts (Liberation Sans among them), so a label exactly
// one line high cuts them and "İşin Adı" reads as "Işin Adı".
#include <QMargins>

class QApplication;
class QFont;
class QObject;

namespace zorvet::ui {

// Pixels the accented capitals (and the cedillas) reach beyond the font's
// ascent and descent; zero where the font holds them.
QMargins AccentRoom(const QFont& font);

// From now on every label of the application keeps that room inside its
// contents margins, following its font. The filter lives as long as `owner`.
void InstallAccentRoom(QApplication& qapp, QObject* owner);

}  // namespace zorvet::ui
