#pragma once
// netpbm's PCX tools as references: a PPM made into PCX by ppmtopcx, and a PCX read back by
// pcxtoppm, each through files in a test's folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ppm.hpp"
#include "tests/support/temp_dir.hpp"

namespace testing_support {

// The PCX file `ppmtopcx OPTIONS` makes of `ppm`.
inline std::vector<uint8_t> Ppmtopcx(const TempDir& dir, const Ppm& ppm,
                                     const std::string& options) {
  const auto in = dir.Write("in.ppm", PpmFile(ppm));
  const auto out = dir.path() / "made.pcx";
  EXPECT_EQ(std::system(("ppmtopcx " + options + " '" + in.string() + "' > '" + out.string() +
                         "' 2>/dev/null")
                            .c_str()),
            0);
  const std::string pcx = Contents(out);
  return {pcx.begin(), pcx.end()};
}

// pcxtoppm's reading of `pcx`.
inline Ppm Pcxtoppm(const TempDir& dir, const std::vector<uint8_t>& pcx) {
  const auto in = dir.Write("read.pcx", pcx);
  return ReadPpmFrom("pcxtoppm '" + in.string() + "'");
}

}  // namespace testing_support
