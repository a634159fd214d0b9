/*
 * Sends Qt's messages and the program's own lines to one process log, shared through an atomic
 * pointer. Both writers load the pointer once per call and do nothing while it is null.
 */
#include "ui/shell/qt_message_log.hpp"

#include <atomic>
#include <string>

#include <QString>
#include <QtGlobal>

#include "config/process_log.hpp"

namespace zorvet::ui {

namespace {

std::atomic<config::ProcessLog*> g_log{nullptr};

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  config::ProcessLog* log = g_log.load();
  if (!log) return;
  // Debug and info chatter stays out; what Qt reports as a problem goes in.
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  std::string text = "Qt: ";
  // Messages without a category of their own carry "default", which is left out; others read like
  // "Qt: qt.qpa: text".
  if (context.category && std::string_view(context.category) != "default") {
    text += context.category;
    text += ": ";
  }
  text += message.toStdString();
  log->Write(text);
}

}  // namespace

void WriteProcessLog(std::string_view text) {
  if (config::ProcessLog* log = g_log.load()) log->Write(text);
}

void InstallQtMessageLog(config::ProcessLog* log) {
  g_log.store(log);
  qInstallMessageHandler(log ? Handler : nullptr);
}

}  // namespace zorvet::ui
