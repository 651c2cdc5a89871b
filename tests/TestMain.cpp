// Main of every test program: gives the tests the environment they are written
// for (null platform, a private user folder and cache, headless SDL) unless the caller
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
    // The GL device keeps linked programs in the cache folder: tests keep
    // theirs beside their user folder, never in the caller's own cache.
    setenv("XDG_CACHE_HOME", VOST_TEST_USER_ROOT "/cache", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
