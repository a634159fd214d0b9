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
  explicit PathLabel(const QString& text) : QLabel(text) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    return fontMetrics().boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), kFlags, text()).height();
  }
  QSize sizeHint() const override { return {240, heightForWidth(240)}; }
  QSize minimumSizeHint() const override { return {60, fontMetrics().height()}; }

 protected:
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
  auto* column = Column(this, 0);
  column->addWidget(BuildSignatureCard(ReadSettings(app.RecordStore())));
  column->addWidget(TransparentSpacer(12));
  column->addWidget(BuildLocationsCard());
}

QWidget* SettingsScreen::BuildSignatureCard(const SettingValues& stored) {
  const Palette p = app_.Palette();
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  // Consecutive fields of one section form that section.
  std::string_view section;
  std::vector<QWidget*> fields;
  auto flush = [&] {
    if (fields.empty()) return;
    const int columns = section == kSettingFields.back().section ? 3 : 2;
    box->addWidget(TitledFormGrid(p, Q(section), columns, fields));
    fields.clear();
  };
  for (const SettingField& f : kSettingFields) {
    if (f.section != section) {
      flush();
      section = f.section;
    }
    QLineEdit* e = NamedEntry(f.key, stored.at(std::string(f.key)));
    entries_[std::string(f.key)] = e;
    fields.push_back(FieldWithHint(p, Q(f.label), QString(), e));
  }
  flush();
  box->addWidget(TransparentSpacer(12));
  box->addWidget(DividerLine(p));
  box->addWidget(TransparentSpacer(8));
  box->addWidget(ActionBar({PrimaryButton(QStringLiteral("Ayarları Kaydet"), "documentSave", [this] { Save(); })}));
  return PanelCard(p, QStringLiteral("İmza ve Rapor Bilgileri"),
                   QStringLiteral("Bu bilgiler Excel ve PDF çıktılarındaki imza bloklarına basılır."), body);
}

QWidget* SettingsScreen::BuildLocationsCard() {
  const Palette p = app_.Palette();
  const config::Paths& paths = app_.Folders();
  auto location = [&p](const char* caption, const char* name, const std::filesystem::path& path) {
    auto* value = new PathLabel(Q(core::PathText(path)));
    value->setObjectName(QString::fromUtf8(name));
    value->setAccessibleDescription(QString::fromUtf8(caption));
    return FieldWithLabel(p, QString::fromUtf8(caption), value);
  };
  QWidget* grid = NewAdaptiveGrid({location("Veritabanı", "locationDatabase", paths.DBPath),
                                   location("Raporlar", "locationExports", paths.ExportDir),
                                   location("Arşiv", "locationArchive", paths.HistoryReportDir),
                                   location("Yedekler", "locationBackups", paths.UserDataRoot)},
                                  2, 12, 300);
  auto* body = new QWidget;
  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(grid);
  box->addWidget(TransparentSpacer(8));
  box->addWidget(
      ActionBar({NewButton(QStringLiteral("Veri Klasörünü Aç"), "folderOpen", [this] { OpenDataFolder(); })}));
  return PanelCard(p, QStringLiteral("Veri Konumları"), QStringLiteral("Kullanıcı verileri bu klasörlerde tutulur"),
                   body);
}

SettingValues SettingsScreen::Values() const {
  SettingValues out;
  for (const auto& [key, e] : entries_) out[key] = Text(e);
  return out;
}

void SettingsScreen::Save() { Replay(app_, SaveSettings(app_.RecordStore(), Values())); }

void SettingsScreen::OpenDataFolder() {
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
