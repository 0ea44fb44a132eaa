/*
 * Hands tests the build-time driver folder held in GLS_TEST_DRIVER_DIR.
 */
#include "glsTestDrivers.h"

const char* GetTestDriverFolder() { return GLS_TEST_DRIVER_DIR; }
