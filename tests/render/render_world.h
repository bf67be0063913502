#pragma once
// The presentation tests' pieces: a small world of managers, the program's
// one window, pixel read-back and PNG files of our own (all from the test
// support library).

#include <gtest/gtest.h>

#include "pixels.h"
#include "tempfolder.h"
#include "testwindow.h"
#include "testworld.h"

using World = TestWorld;
