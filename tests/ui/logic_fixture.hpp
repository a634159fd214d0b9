#pragma once
// The pages' plain logic on a temporary store: the store test fixture plus a
// readable form of the feedback a page action gives, and a way to make one
// table refuse writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "store/record_builders.hpp"
#include "ui/screens/page_feedback.hpp"

namespace zorvet::ui {

inline void PrintTo(const Feedback& f, std::ostream* os) {
  static const char* names[] = {"Info", "Warning", "Error", "Status", "Log"};
  *os << names[static_cast<int>(f.kind)] << "(\"" << f.text << "\")";
}

}  // namespace zorvet::ui

namespace zorvet::ui::testing {

using K = FeedbackKind;
using Expected = std::vector<Feedback>;

class LogicTest : public store::testing::RecordTest {
 protected:
  // Every later insert into the table (matching the SQL condition on NEW)
  // fails with "engel".
  void RefuseInserts(const std::string& table, const std::string& when = "1") {
    Sql("CREATE TRIGGER refuse_" + table + std::to_string(++triggers_) + " BEFORE INSERT ON " + table + " WHEN " +
        when + " BEGIN SELECT RAISE(ABORT, 'engel'); END");
  }
  void RefuseUpdates(const std::string& table, const std::string& when = "1") {
    Sql("CREATE TRIGGER refuse_u_" + table + std::to_string(++triggers_) + " BEFORE UPDATE ON " + table + " WHEN " +
        when + " BEGIN SELECT RAISE(ABORT, 'engel'); END");
  }
  std::string Setting(const std::string& key) {
    return SqlOne("SELECT value FROM app_settings WHERE key = '" + key + "'");
  }
  int triggers_ = 0;
};

}  // namespace zorvet::ui::testing
