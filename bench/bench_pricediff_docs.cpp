// The price-difference workbook and PDF of a full year: 366 lines, two fuels.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "report/pdf.hpp"
#include "report/pricediff_xlsx.hpp"

namespace {

using zorvet::core::Decimal;

// Two rows share each day, one per fuel: i = 0 and 1 fall on 1 January 2026, i = 364 and 365 on 2
// July. Nothing is random, so every run gets the same rows.
std::vector<zorvet::core::PriceDiffRow> YearOfRows() {
  std::vector<zorvet::core::PriceDiffRow> rows;
  const zorvet::core::Date first{2026, 1, 1};
  for (int i = 0; i < 366; ++i) {
    zorvet::core::PriceDiffRow row;
    row.Group.StartDate = first.AddDays(i / 2);
    row.Group.EndDate = row.Group.StartDate;
    row.Group.YakitTipi = i % 2 == 0 ? "Motorin" : "Kurşunsuz Benzin 95 Oktan";
    // Prices rise by a hundredth per row, from 48.50 to 52.15, and litres by 0.37, from 1000.00 to
    // 1135.05, so no two rows carry the same figures.
    row.EpdkGross = Decimal(4850 + i, -2);
    row.Group.EpdkGross = row.EpdkGross;
    row.Liters = Decimal(100000 + 37 * i, -2);
    rows.push_back(row);
  }
  return rows;
}

zorvet::report::PriceDiffOptions Options() {
  return {Decimal(385, -1), Decimal(20, -2), zorvet::report::DefaultPriceDiffSignatures()};
}

// Owns a randomly named folder for one benchmark. The destructor deletes it with its contents, so
// a copy would remove it while the original still uses it.
class OutputFolder {
 public:
  OutputFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("zorvet-bench-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~OutputFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

using Export = zorvet::core::Status (*)(const std::vector<zorvet::core::PriceDiffRow>&, const std::filesystem::path&,
                                        std::string_view, const Decimal&, const zorvet::report::PriceDiffOptions&);

// Passes its arguments on unchanged, which gives the workbook export the exact type of Export; the
// PDF export is registered directly.
zorvet::core::Status Workbook(const std::vector<zorvet::core::PriceDiffRow>& rows, const std::filesystem::path& path,
                              std::string_view firm, const Decimal& b, const zorvet::report::PriceDiffOptions& o) {
  return zorvet::report::ExportPriceDifferenceXLSX(rows, path, firm, b, o);
}

// Rows, options and folder are made before the loop and stay out of the timing. Each pass writes
// to the same path, so later passes find the earlier file there.
void BM_PriceDifferenceDocument(benchmark::State& state, Export write, const char* file) {
  const auto rows = YearOfRows();
  const auto options = Options();
  OutputFolder folder;
  for (auto _ : state) {
    auto status = write(rows, folder / file, "Akar Petrol", Decimal(45), options);
    if (!status.ok()) state.SkipWithError(status.error().Text().c_str());
  }
}
BENCHMARK_CAPTURE(BM_PriceDifferenceDocument, workbook, Workbook, "fiyat_farki.xlsx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PriceDifferenceDocument, pdf, zorvet::report::ExportPriceDifferencePDF, "fiyat_farki.pdf")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
