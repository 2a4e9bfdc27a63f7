#pragma once

#include <gtest/gtest.h>

#include "input/scripted_input_source.h"

namespace vell {

// Devices made in these tests read the fixture's scripted source.
class ScriptedInput : public ::testing::Test {
protected:
    ScriptedInput() { SetInputSource(&source); }
    ~ScriptedInput() override { SetInputSource(nullptr); }

    ScriptedInputSource source;
    // Stand-ins for window handles; only compared, never dereferenced.
    int windowObject = 0;
    int otherWindowObject = 0;
    void* const window = &windowObject;
    void* const otherWindow = &otherWindowObject;
};

}  // namespace vell
