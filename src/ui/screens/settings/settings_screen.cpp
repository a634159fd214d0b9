/*
 * Builds the settings page as two stacked cards and ties it to the settings store. The constructor
 * reads the stored values once; BuildSignatureCard turns kSettingFields into one grid per section
 * and records each line edit under its key in entries_, while BuildLocationsCard only displays
 * folder paths. Saving runs the other way: Values() gathers the texts through entries_,
 * SaveSettings writes them, and Replay passes its result to the context. entries_ holds plain
 * pointers, so it is good only as long as the built card is.
 */
#include "ui/screens/settings/settings_screen.hpp"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/paths.hpp"
#include "core/paths.hpp"
#include "ui/screens/feedback_replay.hpp"
#include "ui/screens/form_fields.hpp"
#include "ui/shell/page_context.hpp"
#include "ui/shell/components.hpp"
#include "ui/shell/design.hpp"
#include "ui/shell/util.hpp"
#include "ui/shell/widgets.hpp"

namespace zorvet::ui {

namespace {

// A path wraps at any character: it has no spaces to wrap at.
class PathLabel : public QLabel {
 public:
  // Plain text keeps characters such as < or & in a path from being read as rich text. The size
  // policy must announce height-for-width, or layouts would not ask heightForWidth() and a wrapped
  // path would get the height of its hint.
  PathLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  // Measures with the flags paintEvent draws with, so lines break at the same places. The 1 << 20
  // height keeps the text from being limited downwards, and a width of 0 is raised to 1. A path
  // 600 pixels long takes three lines at width 240.
  int heightForWidth(int width) const override {
    return fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), kFlags, text()).height();
  }
  QSize sizeHint() const override { return {240, heightForWidth(240)}; }
  // One line high and narrow, so a long path never forces the window to stay wide.
  QSize minimumSizeHint() const override { return {60, fontMetrics().height()}; }

 protected:
  // QLabel's own painting would break at words only, so the text is drawn here in the palette's
  // text colour.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), kFlags, text());
  }

 private:
  static constexpr int kFlags = Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop;
};

}  // namespace

SettingsScreen::SettingsScreen(PageContext& app, QWidget* parent) : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("settingsScreen"));
  // The cards in place before they are filled, each field made in its box:
  // each level a filled widget is added to walks all of it again.
  auto* column = Column(this, 0);
  // The values are a temporary that ends with this call, so nothing BuildSignatureCard stores may
  // keep a reference to them.
  BuildSignatureCard(column, ReadSettings(app.RecordStore()));
  column->addWidget(TransparentSpacer(12));
  BuildLocationsCard(column);
}

void SettingsScreen::BuildSignatureCard(QVBoxLayout* column, const SettingValues& stored) {
  const Palette p = app_.Palette();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("İmza ve Rapor Bilgileri"),
                                QStringLiteral("Bu bilgiler Excel ve PDF çıktılarındaki imza bloklarına basılır."));
  QWidget* body = box->parentWidget();
  // Consecutive fields of one section form that section.
  std::string_view section;
  std::vector<FormField> fields;
  // Must run before `section` moves on, because the grid is titled with the section its fields
  // came from. The empty check covers the first field, when nothing has been gathered yet. Only
  // the last section of kSettingFields gets three columns.
  auto flush = [&] {
    if (fields.empty()) return;
    const int columns = section == kSettingFields.back().section ? 3 : 2;
    box->addWidget(TitledFormGrid(p, Q(section), columns, fields, body));
    fields.clear();
  };
  for (const SettingField& f : kSettingFields) {
    if (f.section != section) {
      flush();
      section = f.section;
    }
    // The maker refers to `stored`, so it has to run while this method does. A key absent from
    // `stored` makes at() throw.
    fields.push_back({Q(f.label), QString(), [this, &f, &stored](QWidget* at) -> QWidget* {
                        QLineEdit* e = NamedEntry(f.key, stored.at(std::string(f.key)), "", at);
                        entries_[std::string(f.key)] = e;
                        return e;
                      }});
  }
  // The loop flushes only on a change of section, so the last one is still waiting here.
  flush();
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(
      ActionBar({PrimaryButton(QStringLiteral("Ayarları Kaydet"), "documentSave", [this] { Save(); })}, body));
}

void SettingsScreen::BuildLocationsCard(QVBoxLayout* column) {
  const Palette p = app_.Palette();
  const config::Paths& paths = app_.Folders();
  QVBoxLayout* box = PlacedCard(column, p, QStringLiteral("Veri Konumları"),
                                QStringLiteral("Kullanıcı verileri bu klasörlerde tutulur"));
  QWidget* grid = NewAdaptiveGrid({}, 2, 12, 300, box->parentWidget());
  box->addWidget(grid);
  // The path is turned into text here and copied into the maker; `p` and `grid` are used only
  // during the calls below.
  auto location = [&p, grid](const char* caption, const char* name, const std::filesystem::path& path) {
    grid->layout()->addWidget(FieldWithHint(p,
                                            {QString::fromUtf8(caption), QString(),
                                             [caption, name, text = Q(core::ShownPath(path))](QWidget* at) -> QWidget* {
                                               auto* value = new PathLabel(text, at);
                                               value->setObjectName(QString::fromUtf8(name));
                                               value->setAccessibleDescription(QString::fromUtf8(caption));
                                               return value;
                                             }},
                                            grid));
  };
  location("Veritabanı", "locationDatabase", paths.DBPath);
  location("Raporlar", "locationExports", paths.ExportDir);
  location("Arşiv", "locationArchive", paths.HistoryReportDir);
  location("Yedekler", "locationBackups", paths.UserDataRoot);
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar({NewButton(QStringLiteral("Veri Klasörünü Aç"), "folderOpen", [this] { OpenDataFolder(); })},
                           box->parentWidget()));
}

SettingValues SettingsScreen::Values() const {
  SettingValues out;
  // Reads the edits as they stand, saved or not; the key is the one SaveSettings receives.
  for (const auto& [key, e] : entries_) out[key] = Text(e);
  return out;
}

void SettingsScreen::Save() { Replay(app_, SaveSettings(app_.RecordStore(), Values())); }

void SettingsScreen::OpenDataFolder() {
  // Only a failure is told.
  if (auto opened = OpenWithSystem(app_.Desktop(), app_.Folders().UserDataRoot); !opened.ok()) {
    app_.ShowError(opened.error());
  }
}

SettingsScreen* ShowSettingsScreen(PageContext& app) {
  auto* page = new SettingsScreen(app, app.PageParent(false));
  app.SetContent(Destination::Settings, page);
  return page;
}

}  // namespace zorvet::ui
