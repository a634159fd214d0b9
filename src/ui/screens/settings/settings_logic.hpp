#pragma once
// The settings page without widgets: the thirteen signature and report
// settings, their defaults, and their save.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "store/store.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

struct SettingField {
  std::string_view key, section, label, default_value;
};

// In page order: five signature sections of a name and a title, then the
// default administration texts.
inline constexpr std::array<SettingField, 13> kSettingFields = {{
    {"prepared_by", "TANZİM EDEN", "Adı Soyadı", ""},
    {"prepared_title", "TANZİM EDEN", "Unvanı", "Gerçekleştirme Görevlisi"},
    {"realization_officer", "GERÇEKLEŞTİRME GÖREVLİSİ", "Adı Soyadı", ""},
    {"realization_title", "GERÇEKLEŞTİRME GÖREVLİSİ", "Unvanı", "Destek Hizmetleri Müdürü"},
    {"spending_officer", "HARCAMA YETKİLİSİ", "Adı Soyadı", ""},
    {"spending_title", "HARCAMA YETKİLİSİ", "Unvanı", "Harcama Yetkilisi"},
    {"purchase_officer", "SATIN ALMA GÖREVLİSİ", "Adı Soyadı", ""},
    {"purchase_officer_title", "SATIN ALMA GÖREVLİSİ", "Unvanı", "Satın Alma Personeli"},
    {"contractor_official", "YÜKLENİCİ YETKİLİSİ", "Adı Soyadı", ""},
    {"contractor_official_title", "YÜKLENİCİ YETKİLİSİ", "Unvanı", "Yüklenici"},
    {"idare_name", "VARSAYILAN İDARE BİLGİLERİ", "İdare Adı", ""},
    {"department_name", "VARSAYILAN İDARE BİLGİLERİ", "Müdürlük", ""},
    {"report_place", "VARSAYILAN İDARE BİLGİLERİ", "Rapor Düzenleme Yeri", ""},
}};

using SettingValues = std::map<std::string, std::string, std::less<>>;

// Every key's stored text, or its default when the key was never stored (a
// stored empty text stays empty).
SettingValues ReadSettings(store::Store& store);
// Stores each of the thirteen keys trimmed, stopping at the first failure.
// A key missing from the values is stored empty.
Feedbacks SaveSettings(store::Store& store, const SettingValues& values);

}  // namespace zorvet::ui
