#pragma once
// Starts the process's JVM with the bridge and test SDK jars.
#include <gtest/gtest.h>

#include "engine/java/Vm.h"

namespace test {

inline void StartTestJvm() { ASSERT_TRUE(engine::java::Vm::StartJvm(REEL_JAVA_CLASS_PATH)); }

}  // namespace test
