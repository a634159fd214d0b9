#pragma once
// The status a statement, a draft, a work file or a price-difference work
// carries until it is taken further. Stored data: the text never changes,
// and the SQL binds it or is built from it rather than spelling it again.
namespace zorvet::core {

inline constexpr const char* kStatusDraft = "Taslak";

}  // namespace zorvet::core
