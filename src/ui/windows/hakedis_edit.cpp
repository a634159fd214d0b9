// Reopening a saved statement in the hakediş window.
#include <QLineEdit>

#include "ui/shell/page_context.hpp"
#include "ui/windows/hakedis_window.hpp"

namespace zorvet::ui {

// The host is made first because loading and opening both go through it; the window then takes it
// over together with the opened state. Gives nullptr when LoadRecordToEdit finds no record or
// contract, after its message has been shown.
HakedisWindow* OpenHakedisRecord(PageContext& app, int64_t record_id) {
  std::unique_ptr<hakedis::Host> host = MakeAppHost(app);
  auto found = hakedis::LoadRecordToEdit(*host, record_id);
  if (!found) return nullptr;
  auto active = app.ActiveContract();
  // With no active contract the id passed is 0.
  auto file = hakedis::EditingWorkFile(app.RecordStore(), found->contract.ID, active ? active->ID : 0,
                                       [&app] { return app.EnsureActiveFile(); });
  hakedis::Opened opened = hakedis::OpenSavedStatement(*host, *found, std::move(file));
  std::string title = opened.title;
  auto* w = new HakedisWindow(app, std::move(host), std::move(opened));
  w->BuildGroupRowsSoon();
  ShowHakedisWindow(w, app, title);
  return w;
}

}  // namespace zorvet::ui
