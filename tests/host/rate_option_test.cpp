// --rate's value: frames a second as an exact fraction, or nothing for what no one means.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/host_options.hpp"

namespace {

struct RateCase {
  std::string text;
  // Empty when ParseRate has to refuse the text.
  std::optional<pc::RefreshRate> rate;
};

class RateOption : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateOption, ParsesFramesASecond) {
  const auto rate = host::ParseRate(GetParam().text);
  // Stops the test on a mismatch, so that the parameter's rate may be read below whenever the
  // parsed one is there.
  ASSERT_EQ(rate.has_value(), GetParam().rate.has_value());
  if (rate) {
    // Both parts are compared as they stand, so the fraction must stay unreduced: 59.94 is
    // 5994/100, not 2997/50.
    EXPECT_EQ(rate->numerator, GetParam().rate->numerator);
    EXPECT_EQ(rate->denominator, GetParam().rate->denominator);
  }
}

// The limits are tested from both sides: 1 and 1000 pass, 0.5 and 1001 do not. Two decimals pass,
// four are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RateOption,
    ::testing::Values(RateCase{"60", pc::RefreshRate{60, 1}},
                      RateCase{"59.94", pc::RefreshRate{5994, 100}},
                      RateCase{"30000/1001", pc::RefreshRate{30000, 1001}},
                      RateCase{"1", pc::RefreshRate{1, 1}},
                      RateCase{"1000", pc::RefreshRate{1000, 1}}, RateCase{"0", std::nullopt},
                      RateCase{"1001", std::nullopt}, RateCase{"0.5", std::nullopt},
                      RateCase{"59.9401", std::nullopt}, RateCase{"60/0", std::nullopt},
                      RateCase{"60.", std::nullopt}, RateCase{"-60", std::nullopt},
                      RateCase{"sixty", std::nullopt}, RateCase{"", std::nullopt},
                      RateCase{"99999999999", std::nullopt}));

}  // namespace
