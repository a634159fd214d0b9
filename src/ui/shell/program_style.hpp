#pragma once
// The program's widget style: Fusion, with standard icons that are not drawn
// at once read from disk the first time they are drawn.
class QStyle;

namespace zorvet::ui {

// A new style for QApplication::setStyle, which takes it over.
QStyle* NewProgramStyle();

}  // namespace zorvet::ui
