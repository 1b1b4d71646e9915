#pragma once
// The Lua binding in one include.
#include "engine/lua/Api.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/State.h"
