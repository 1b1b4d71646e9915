#include "Runner.h"

void AddRunnerOptions(CLI::App&, RunnerOptions&) {}

int PrepareRunner(const RunnerOptions&) { return -1; }

int FinishRunner(int exitCode) { return exitCode; }
