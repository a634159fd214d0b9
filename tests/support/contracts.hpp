#pragma once
// The one way a test makes a contract: the fields it is about set by name,
// saved through the store as the program saves one (the company found or
// created by its name). Everything not set stays blank.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "store/contracts.hpp"
#include "store/store.hpp"
#include "store/workfiles.hpp"

namespace zorvet::testing {

inline constexpr const char* kFuelType = "Akaryakıt Mal Alımı";

class ContractBuilder {
 public:
  ContractBuilder& Company(std::string name) { return Set(c_.CompanyName, std::move(name)); }
  ContractBuilder& Number(std::string number) { return Set(c_.ContractNo, std::move(number)); }
  ContractBuilder& Work(std::string name) { return Set(c_.WorkName, std::move(name)); }
  ContractBuilder& Type(std::string hakedis_type) { return Set(c_.HakedisType, std::move(hakedis_type)); }
  ContractBuilder& Fuel() { return Type(kFuelType); }
  ContractBuilder& VATRate(std::string rate) { return Set(c_.KDVRate, std::move(rate)); }
  ContractBuilder& Status(std::string status) { return Set(c_.Status, std::move(status)); }
  ContractBuilder& Administration(std::string name) { return Set(c_.IdareName, std::move(name)); }
  ContractBuilder& Date(std::string date) { return Set(c_.ContractDate, std::move(date)); }
  ContractBuilder& Amount(std::string amount) { return Set(c_.ContractAmount, std::move(amount)); }
  ContractBuilder& Notes(std::string notes) { return Set(c_.Notes, std::move(notes)); }

  // The contract as filled, not saved.
  const store::Contract& Build() const { return c_; }

  // Saves it; its id, or 0 with the store's error reported as a failure.
  int64_t Add(store::Store& s) const {
    auto id = store::UpsertContract(s, c_);
    if (!id.ok()) {
      ADD_FAILURE() << "contract " << c_.WorkName << ": " << id.error().Text();
      return 0;
    }
    return *id;
  }

  // Saves it and makes it the active contract; its id.
  int64_t AddActive(store::Store& s) const {
    const int64_t id = Add(s);
    auto active = store::SetActiveContract(s, id);
    EXPECT_TRUE(active.ok()) << active.error().Text();
    return id;
  }

  // Saves it and reads it back as a page reads it (ids and company name filled).
  store::Contract AddAndRead(store::Store& s) const {
    auto read = store::GetContract(s, Add(s));
    EXPECT_TRUE(read.ok() && read->has_value());
    return read.ok() && read->has_value() ? **read : c_;
  }

  // Saves it with the work file of the year (made when missing); the file.
  store::WorkFile AddWithFile(store::Store& s, int year = 2026) const {
    auto file = store::EnsureFileForContract(s, Add(s), year);
    if (!file.ok()) {
      ADD_FAILURE() << "work file: " << file.error().Text();
      return {};
    }
    return *file;
  }

 private:
  ContractBuilder& Set(std::string& field, std::string value) {
    field = std::move(value);
    return *this;
  }
  store::Contract c_;
};

}  // namespace zorvet::testing
