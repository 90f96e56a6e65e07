/*
 * Checks that an App can be created and stepped one frame.
 */
#include <gtest/gtest.h>
#include "engine/core/engine.h"
TEST(Smoke, Builds) { engine::App app; app.Step(0.016f); SUCCEED(); }
