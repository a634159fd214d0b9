#pragma once
// The main window's one frame: the dark header with icon, clock and
// breadcrumb; the navigation column with its open-file line; the content
// area; the status line with the operation log; and the main menu. The frame
// object lives as long as the App; a rebuild (theme change) replaces every
// frame widget but keeps the page shown and the navigation's open groups.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include "ui/shell/destination.hpp"
#include "ui/shell/theme.hpp"

class QMainWindow;
class QMenuBar;

namespace zorvet::ui {

class TappableRow;

// What the frame needs of the App.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual Palette FramePalette() const = 0;
  // The navigation shows the fuel group only for fuel work.
  virtual bool FrameFuelWork() = 0;
  // The active work file's number; "" when there is none.
  virtual std::string FrameOpenFileNo() = 0;
  // Opens what a navigation row or menu item names.
  virtual void FrameOpen(Destination where) = 0;
  // PageContext::AfterFirstPaint.
  virtual void FrameAfterFirstPaint(QObject* context, std::function<void()> fn) = 0;
};

class MainFrame : public QObject {
 public:
  MainFrame(QMainWindow* win, FrameHost& host);
  ~MainFrame() override;

  // Builds every frame widget and the main menu into the window.
  void Build();
  // build() again and reopen the page shown (the dashboard when what was
  // shown is no page).
  void RebuildInterface();

  // Shows a page at its natural height in the shared scrolling area.
  void SetContent(Destination where, std::string_view title, QWidget* page);
  // Shows a page stretched over the content area (tables, tabs).
  void SetContentFixed(Destination where, std::string_view title, QWidget* page);
  // The widget to build the next page under: its place in the frame, kept
  // hidden until SetContent (fixed: SetContentFixed) shows the page built in
  // it, so the finished page is never moved. Null before build().
  QWidget* PageHolder(bool fixed);
  // A plain page for a destination without an opener.
  void ShowPlaceholder(Destination where);

  void RefreshLeftNav();
  void ApplyNavStatus();
  Destination ActivePage() const { return active_; }
  const std::map<std::string, bool>& NavExpanded() const { return nav_expanded_; }

  void SetStatusText(const QString& text);
  void SetLogText(const QString& text);
  void SetClockText(const QString& text);

  // The widgets tests and the App look at (null before build()).
  QLabel* StatusLabel() const { return status_label_; }
  QLabel* Breadcrumb() const { return breadcrumb_; }
  QLabel* ClockLabel() const { return clock_label_; }
  QLabel* NavStatusLabel() const { return nav_status_; }
  // Made once the window has painted: it starts folded away.
  QPlainTextEdit* LogBox() const { return log_box_; }
  QWidget* NavColumn() const { return nav_column_; }
  QWidget* CurrentPage() const { return page_; }
  QScrollArea* SharedScroll() const { return shared_scroll_; }

 protected:
  // Keeps the active row in view when the rows or their scrolling area change size.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildHeader(const Palette& p);
  QWidget* BuildLeftNav(const Palette& p);
  QWidget* BuildStatusBar(const Palette& p);
  QMenuBar* BuildMenu();
  void MakeLogBox(QWidget* holder);
  void InstallPage(Destination where, std::string_view title, QWidget* page, bool fixed);
  void ToggleGroup(const std::string& group);
  // Deletes the holder no page was shown from.
  void DropHolder();
  // The rows follow the page shown; rebuilt only when the rows themselves change.
  void MarkActiveNav();
  // Scrolls the navigation so that the active row is wholly in view.
  void KeepActiveNavInView();

  QMainWindow* win_;
  FrameHost& host_;
  Destination active_ = Destination::Dashboard;
  std::map<std::string, bool> nav_expanded_;
  // What the navigation rows were last built for.
  Destination nav_active_ = Destination::Dashboard;
  bool nav_fuel_ = false;

  QPointer<QStackedWidget> nav_host_;
  QPointer<QStackedWidget> content_host_;
  QPointer<QScrollArea> shared_scroll_;
  QPointer<QWidget> nav_column_;
  QPointer<QScrollArea> nav_scroll_;
  bool nav_keep_queued_ = false;  // a look at the active row waits for the layout
  struct NavRow {
    Destination where;
    bool sub;
    QPointer<TappableRow> row;
  };
  std::vector<NavRow> nav_rows_;  // of the nav built last
  QPointer<QWidget> page_;
  // PageHolder's margin box and what goes into the content stack for it (the
  // box itself, or the fixed page's own scroll area).
  QPointer<QWidget> held_;
  QPointer<QWidget> held_outer_;
  bool held_fixed_ = false;
  QPointer<QLabel> status_label_;
  QPointer<QLabel> breadcrumb_;
  QPointer<QLabel> clock_label_;
  QPointer<QLabel> nav_status_;
  QPointer<QPlainTextEdit> log_box_;
  QString log_text_;  // what the log box is to show, kept until it is made
};

}  // namespace zorvet::ui
