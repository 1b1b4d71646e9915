#include "NetworkHold.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/net/TcpConnection.h"
#include "engine/web/WebRequest.h"

void HoldClockForNetwork(double capSeconds) {
  struct State {
    bool gaveUp = false;  // the cap passed: frames run on until the network is idle again
  };
  auto state = std::make_shared<State>();
  engine::Application::Instance().AddStepHold([capSeconds, state] {
    using clock = std::chrono::steady_clock;
    using engine::TcpConnection;
    using engine::WebRequest;
    const size_t waiting = WebRequest::InFlightCount();
    if (waiting == 0 && TcpConnection::ConnectsInFlight() == 0) {
      state->gaveUp = false;
      return;
    }
    if (state->gaveUp) return;
    // Only what is in flight now is waited for: requests started by callbacks during the hold
    // are the next frame's.
    const uint64_t ended = WebRequest::EndedCount();
    const auto deadline = clock::now() + std::chrono::duration<double>(capSeconds);
    while (true) {
      const bool web = WebRequest::InFlightCount() > 0 && WebRequest::EndedCount() - ended < waiting;
      const bool tcp = TcpConnection::ConnectsInFlight() > 0;
      if (!web && !tcp) return;
      if (clock::now() >= deadline) break;
      if (web) WebRequest::PumpAndWait(5);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state->gaveUp = true;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%g", capSeconds);
    engine::Debug::LogWarning(std::string("reelhost->the network is still busy after ") + secs +
                              " s of real time (run.network_hold_seconds): the stepped clock runs on");
  });
}
