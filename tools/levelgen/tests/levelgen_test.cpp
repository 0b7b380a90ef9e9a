#include <gtest/gtest.h>
TEST(Levelgen, Placeholder) {}
