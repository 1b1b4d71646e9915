#pragma once
namespace engine::lua {
class Api;
}
// PoolManager, NewSpawnPool, SinglePool and the timed helpers for the scripts.
void RegisterPoolLua(engine::lua::Api& api);
