#pragma once
// The rows of the tests' tables of cases: each case is a struct whose member `what` names it,
// and it is printed and named by that alone. A suite takes the printer into its namespace
// (using test_support::PrintTo;), where GoogleTest finds it for its messages and for
// ::testing::PrintToStringParamName().

#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace test_support {

template <typename Case>
concept NamedCase = requires(const Case& c) { std::string_view(c.what); };

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

}  // namespace test_support
