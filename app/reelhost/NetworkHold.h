#pragma once
// Stepped runs: the virtual clock waits for the network. Before each frame, the requests and
// socket connects in flight are given real time (up to `capSeconds`) to end, so that a stepped
// run's results do not depend on the network's latency or the machine's load.
void HoldClockForNetwork(double capSeconds);
