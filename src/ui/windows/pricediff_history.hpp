#pragma once
// The dialog "Geçmiş Fiyat Farkı Çalışmaları": the saved price-difference
// works of a work file (of every file for 0), newest first, with their
// report state; reopening a work or its archived workbook.
#include <cstdint>
#include <functional>

#include "store/pricediff_history.hpp"

class QWidget;

namespace zorvet::ui {

class PageContext;
class PeriodSelection;

// The dialog's content; null (the error shown) when the list cannot be read.
QWidget* BuildPriceDiffHistoryContent(PageContext& app, int64_t file_id,
                                      std::function<void(const store::PriceDiffHistoryItem&)> chosen);
void ShowPriceDiffHistory(PageContext& app, int64_t file_id,
                          std::function<void(const store::PriceDiffHistoryItem&)> chosen);
// The saved work's period and filter into the shared selection; a blank end
// keeps the selected one, ends that do not read change nothing.
void FollowWork(PeriodSelection& selection, const store::PriceDiffHistoryItem& item);
// Reopens a saved work: the shared period and filter, its file made active,
// then a new price-difference window.
void OpenPriceDiffWork(PageContext& app, const store::PriceDiffHistoryItem& item);

}  // namespace zorvet::ui
