// The test framework, which every test file includes, parsed once into a precompiled header.
#pragma once

#include <gtest/gtest.h>
