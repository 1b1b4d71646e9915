#pragma once
// The Lua source of host.HotUpdate, installed in every Lua state by LuaManager.
extern const char* const kHotUpdateScript;
