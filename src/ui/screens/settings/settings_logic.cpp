/*
 * Reads and saves the signature and report settings by walking one field table, so a field added
 * there is covered by both without a change here.
 */
#include "ui/screens/settings/settings_logic.hpp"

#include "core/text.hpp"
#include "store/settings.hpp"

namespace zorvet::ui {

SettingValues ReadSettings(store::Store& store) {
  SettingValues out;
  for (const auto& f : kSettingFields)
    out.emplace(std::string(f.key), store::GetAppSetting(store, f.key, f.default_value));
  return out;
}

Feedbacks SaveSettings(store::Store& store, const SettingValues& values) {
  Feedbacks out;
  for (const auto& f : kSettingFields) {
    auto it = values.find(f.key);
    std::string value = it == values.end() ? std::string() : core::TrimSpace(it->second);
    // Keys are stored one by one in table order, so those before a failing one have already been
    // handed to the store.
    if (auto saved = store::SaveAppSetting(store, f.key, value); !saved.ok()) {
      out.Error(saved.error().Text());
      return out;
    }
  }
  out.Log("İmza ve rapor ayarları kaydedildi.");
  out.Info("Ayarlar kaydedildi.");
  return out;
}

}  // namespace zorvet::ui
