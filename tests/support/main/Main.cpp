/*
 * Isolates the environment before any test runs, after GoogleMock takes its flags.
 */
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    test::isolateEnvironment();
    return RUN_ALL_TESTS();
}
