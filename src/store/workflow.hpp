#pragma once
// The workflow of a work file: the steps from the official price query to
// the closed file, computed anew from the stored rows on every call.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.hpp"
#include "store/store.hpp"

namespace zorvet::store {

struct WorkflowStep {
  std::string Key;  // "epdk", "pricediff", "hakedis", "workitems" or "close"
  int Order = 0;
  std::string Title;
  std::string Detail;
  std::string State;  // "Tamamlandı", "Sırada" or "Bekliyor"
  bool Done = false;
  bool Current = false;
};

struct WorkflowState {
  int64_t FileID = 0;
  std::string FileNo;
  std::string WorkName;
  std::string CompanyName;
  std::string HakedisType;
  std::string Status;
  bool IsLocked = false;
  bool UsesFuel = false;
  std::vector<WorkflowStep> Steps;
  std::string NextHakedisNo;
  std::string LastHakedisNo;
  int RecordCount = 0;
  int ChainIssues = 0;
  std::string ChainFirstNote;

  // (steps done, steps).
  std::pair<int, int> Progress() const;
};

// Absent when the file does not exist; only loading the file can fail, any
// other failed read leaves its step or field at its default.
core::Result<std::optional<WorkflowState>> GetWorkflowState(Store& store, int64_t file_id);

}  // namespace zorvet::store
