// Entry of taplumo_win32_tests.exe. It is linked with -municode, whose start-up
// code calls wmain; GoogleTest's own main is then never used.
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
