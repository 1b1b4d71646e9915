/*
 * Holds the two registered pointers without owning them; both read null until a provider
 * registers, so callers must check.
 */
#include "host/ScriptRuntime.h"

namespace {
IScriptRuntime* g_runtime = nullptr;
IEnterGateFetcher* g_fetcher = nullptr;
}  // namespace

IScriptRuntime* ScriptRuntime::Get() { return g_runtime; }
void ScriptRuntime::Set(IScriptRuntime* runtime) { g_runtime = runtime; }
IEnterGateFetcher* ScriptRuntime::Fetcher() { return g_fetcher; }
void ScriptRuntime::SetFetcher(IEnterGateFetcher* fetcher) { g_fetcher = fetcher; }
