#pragma once
// The fuel prices card of the companies and contracts page: B and A1 of the
// two official fuels, saved as the general setting and, for an active work,
// as that contract's fuel items.
#include <map>
#include <optional>
#include <string>

#include <QWidget>

#include "store/contracts.hpp"
#include "ui/screens/contracts/fuel_logic.hpp"

class QLineEdit;

namespace zorvet::ui {

class PageContext;

class FuelPricesCard : public QWidget {
 public:
  FuelPricesCard(PageContext& app, const std::optional<store::Contract>& active, QWidget* parent = nullptr);

  FuelPriceEntries Entries() const;
  void Save();
  void FillDefaults();

 private:
  PageContext& app_;
  std::map<std::string, std::pair<QLineEdit*, QLineEdit*>> entries_;
};

}  // namespace zorvet::ui
