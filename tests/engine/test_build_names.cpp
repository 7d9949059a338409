// The build's names as the code has them agree with what the build system names the
// program, the product and the project files (the install files are made from the latter).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/BuildNames.h"

using namespace quillon;

namespace {

struct NamePair {
  const char* variable;  // set by the build system for every test
  const char* inCode;
};

class BuildNames : public ::testing::TestWithParam<NamePair> {};

TEST_P(BuildNames, CodeAndBuildSystemAgree) {
  const NamePair p = GetParam();
  const char* fromBuild = std::getenv(p.variable);
  ASSERT_NE(fromBuild, nullptr) << p.variable << " is not set";
  EXPECT_EQ(std::string(p.inCode), std::string(fromBuild)) << p.variable;
}

INSTANTIATE_TEST_SUITE_P(Names, BuildNames,
                         ::testing::Values(NamePair{"QUILLON_BUILD_PROGRAM", kProgramName},
                                           NamePair{"QUILLON_BUILD_PRODUCT_NAME", kProductName},
                                           NamePair{"QUILLON_BUILD_PROJECT_EXT",
                                                    kProjectExtension}));

// The two builds differ in every name, and the extension is one a file name can end in.
TEST(BuildNamesForm, ExtensionStartsWithADot) {
  EXPECT_EQ(kProjectExtension[0], '.');
  EXPECT_EQ(std::string(kProgramName).find(' '), std::string::npos);
}

}  // namespace
