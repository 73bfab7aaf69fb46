/*
 * Checks the version string and the banner that repeats it; a new version number has to be entered
 * in both checks.
 */
#include "marl/common/version.h"

#include <gtest/gtest.h>

#include <string>

TEST( VersionTest, BannerIsFramedByRowsOfSixtySixAsterisks )
{
    const std::string banner = marl::copyright();
    const std::string row( 66, '*' );
    // 67 characters are the 66 asterisks and the newline.
    EXPECT_EQ( banner.substr( 0, 67 ), row + "\n" );
    EXPECT_EQ( banner.substr( banner.size() - 67 ), row + "\n" );
    EXPECT_NE( banner.find( "libmarl 3.1.0" ), std::string::npos );
    EXPECT_STREQ( marl::version(), "3.1.0" );
}
