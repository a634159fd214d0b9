#pragma once
// The page "Ayarlar": the signature and report settings and where the user
// data lives.
#include <map>
#include <string>

#include <QWidget>

#include "ui/screens/settings/settings_logic.hpp"

class QLineEdit;
class QVBoxLayout;

namespace zorvet::ui {

class PageContext;

class SettingsScreen : public QWidget {
 public:
  explicit SettingsScreen(PageContext& app, QWidget* parent = nullptr);

  SettingValues Values() const;
  void Save();
  void OpenDataFolder();
  QLineEdit* Entry(const std::string& key) const { return entries_.at(key); }

 private:
  // Each card placed in `column` before it is filled.
  void BuildSignatureCard(QVBoxLayout* column, const SettingValues& stored);
  void BuildLocationsCard(QVBoxLayout* column);

  PageContext& app_;
  std::map<std::string, QLineEdit*> entries_;
};

// Builds the page and shows it as its destination; gives the new page.
SettingsScreen* ShowSettingsScreen(PageContext& app);

}  // namespace zorvet::ui
