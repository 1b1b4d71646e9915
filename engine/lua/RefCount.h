#pragma once
// The Lua references the host holds now (LuaRef slots alive, over every Lua state, released
// ones included until their last copy goes): a read-only figure for leak checks.
#include <cstddef>

namespace engine::lua {

size_t LiveRefCount();

}  // namespace engine::lua
