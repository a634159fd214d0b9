#include "config/folders.hpp"

namespace zorvet::config {

// The archive layer's restore journal is finished here once that layer
// offers it; a start without such a journal has nothing to complete.
void FinishInterruptedRestore(const std::filesystem::path& user_data_root) {}

}  // namespace zorvet::config
