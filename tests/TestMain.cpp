// Main of every test program: gives the tests the environment they are written
// for (null platform, a private user folder, headless SDL) unless the caller
// chose otherwise, so a test program also runs on its own outside ctest.
#include <gtest/gtest.h>

#include <cstdlib>

#ifndef VOST_TEST_USER_ROOT
#error "VOST_TEST_USER_ROOT must name the tests' user folder"
#endif

int main(int argc, char** argv)
{
    setenv("VOST_PLATFORM", "null", 0);
    setenv("VOST_USER_ROOT", VOST_TEST_USER_ROOT, 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
