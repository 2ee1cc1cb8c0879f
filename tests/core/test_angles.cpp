#include <gtest/gtest.h>

#include "core/angles.h"

using namespace varnolix;

TEST(Angles, DegreesToDMS) {
  EXPECT_EQ(DegreesToDMS(30.5), (TDMS{30, 30, 0}));
}
