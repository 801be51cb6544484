#include "app/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The texts as the user sees them, kept as files that the end-to-end test
// compares with the real binary's output too.
std::string golden(const char* name) {
    std::ifstream file(std::string(NELKO_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::string expectedStandardHelp = golden("standard_help.txt");
const std::string expectedIpListHelp = golden("ip_list_help.txt");

const char* const banner = "\nNelko 1.00.a1 (build date: 2003-07-31)\n";
const char* const bannerWithSuffix = "\nNelko 1.00.a1-02 (build date: 2003-07-31)\n";
const char* const copyright = "Copyright (C) 2026 The Nelko developers\n";

}  // namespace

TEST(HelpScreens, StandardHelpByteForByte) {
    EXPECT_EQ(helpScreenText(standardHelpScreen, false), std::string(banner) + copyright + expectedStandardHelp);
    // Every screen number but 2 selects the standard help.
    EXPECT_EQ(helpText(0), expectedStandardHelp);
    EXPECT_EQ(helpText(3), expectedStandardHelp);
}

TEST(HelpScreens, IpListHelpByteForByte) {
    EXPECT_EQ(helpScreenText(ipListHelpScreen, false), std::string(banner) + copyright + expectedIpListHelp);
}

TEST(HelpScreens, BuildSuffixFollowsTheVersion) {
    EXPECT_EQ(bannerText(true), bannerWithSuffix);
    EXPECT_EQ(helpScreenText(ipListHelpScreen, true), std::string(bannerWithSuffix) + copyright + expectedIpListHelp);
}

TEST(HelpScreens, OneEmptyLineBetweenCopyrightAndText) {
    const std::string screen = helpScreenText(standardHelpScreen, false);
    EXPECT_EQ(screen.rfind("\n", 0), 0u);  // begins with an empty line
    EXPECT_NE(screen.find("developers\n\nSyntax: Nelko"), std::string::npos);
    EXPECT_EQ(screen.back(), '\n');
    EXPECT_EQ(screen.find('%'), std::string::npos);
}
