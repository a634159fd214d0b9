#include "ui/shell/accent_room.hpp"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>

namespace zorvet::ui {

namespace {

constexpr char kAddedTop[] = "accentRoomTop";
constexpr char kAddedBottom[] = "accentRoomBottom";

// Adds the room of the label's font to its margins, replacing what an earlier
// font added, so margins the page set stay as they were.
void KeepRoom(QLabel* label) {
  const QMargins room = AccentRoom(label->font());
  const int old_top = label->property(kAddedTop).toInt();
  const int old_bottom = label->property(kAddedBottom).toInt();
  if (room.top() == old_top && room.bottom() == old_bottom) return;
  QMargins m = label->contentsMargins();
  m.setTop(std::max(0, m.top() - old_top) + room.top());
  m.setBottom(std::max(0, m.bottom() - old_bottom) + room.bottom());
  label->setProperty(kAddedTop, room.top());
  label->setProperty(kAddedBottom, room.bottom());
  label->setContentsMargins(m);
}

class AccentRoomFilter final : public QObject {
 public:
  explicit AccentRoomFilter(QObject* owner) : QObject(owner) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::FontChange) return false;
    if (auto* label = qobject_cast<QLabel*>(watched)) KeepRoom(label);
    return false;
  }
};

}  // namespace

QMargins AccentRoom(const QFont& font) {
  // Every label asks on its polish, and a page has few fonts; UI thread only.
  static QHash<QFont, QMargins> known;
  if (auto it = known.constFind(font); it != known.constEnd()) return *it;
  const QFontMetrics fm(font);
  int top = 0;
  int bottom = 0;
  for (QChar c : QStringLiteral("İÖÜĞÂÎÛÇŞ")) {
    const QRect ink = fm.boundingRect(c);
    top = std::max(top, -ink.top() - fm.ascent());
    bottom = std::max(bottom, ink.bottom() + 1 - fm.descent());
  }
  return *known.insert(font, QMargins(0, top, 0, bottom));
}

void InstallAccentRoom(QApplication& qapp, QObject* owner) { qapp.installEventFilter(new AccentRoomFilter(owner)); }

}  // namespace zorvet::ui
