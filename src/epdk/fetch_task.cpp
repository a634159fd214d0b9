#include <fmt/format.h>

#include "epdk/client.hpp"

namespace zorvet::epdk {

std::shared_ptr<Queue<FetchResult>> Client::FetchDaysAsync(std::stop_token stop, std::vector<core::Date> days,
                                                           std::shared_ptr<Queue<FetchProgress>> progress) {
  auto result = std::make_shared<Queue<FetchResult>>(1);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  auto work = [this, stop, days = std::move(days), progress, result, finished](std::stop_token own) {
    // Stopped by the caller, or by the client going away.
    std::stop_source merged;
    std::stop_callback on_own(own, [&merged] { merged.request_stop(); });
    std::stop_callback on_caller(stop, [&merged] { merged.request_stop(); });
    result->TryPush(RunRange(merged.get_token(), days, progress.get()));
    if (progress) progress->Close();
    result->Close();
    finished->store(true);
  };
  std::lock_guard lock(tasks_mu_);
  tasks_.remove_if([](const Task& t) { return t.finished->load(); });
  tasks_.push_back(Task{std::jthread(std::move(work)), finished});
  return result;
}

FetchResult Client::RunRange(std::stop_token stop, const std::vector<core::Date>& days,
                             Queue<FetchProgress>* progress) {
  FetchResult out;
  auto owned = TakeSession();  // one pool for the whole range, kept for the next fetch
  HttpSession& session = *owned;
  const int total = static_cast<int>(days.size());
  for (int i = 0; i < total; ++i) {
    if (stop.stop_requested()) {
      out.Errors.emplace_back(kCancelledText);
      break;
    }
    const core::Date& day = days[i];
    auto [prices, failure] = FetchDayOutcome(stop, day, session);
    FetchProgress message{day, i + 1, total, {}, std::nullopt, {}};
    if (prices.ok()) {
      message.Message = fmt::format("{}: {} kayıt alındı.", core::FormatTRDate(day), prices->size());
      // The days of a range have about as many prices each: room for the rest
      // is made once, rather than every price so far copied at each doubling.
      if (out.Prices.capacity() - out.Prices.size() < prices->size()) {
        out.Prices.reserve(out.Prices.size() + prices->size() * static_cast<std::size_t>(total - i));
      }
      out.Prices.insert(out.Prices.end(), prices->begin(), prices->end());
      message.Prices = std::move(prices.value());
    } else {
      ++out.ErrorCount;
      message.Message = fmt::format("{}: {}", core::FormatTRDate(day), prices.error().Text());
      out.Errors.push_back(message.Message);
      message.Err = prices.error();
      if (failure == PostFailure::Refused || failure == PostFailure::Throttled) {
        // No later day could be answered: they are not asked, and count as failed.
        out.End = failure == PostFailure::Refused ? EndReason::Refused : EndReason::Throttled;
        out.EndText = prices.error().Text();
        out.ErrorCount += total - i - 1;
        if (progress != nullptr) progress->Push(std::move(message), stop);
        break;
      }
    }
    if (progress != nullptr) progress->Push(std::move(message), stop);
  }
  out.Offline = total > 0 && out.ErrorCount == total;
  KeepSession(std::move(owned));
  return out;
}

}  // namespace zorvet::epdk
