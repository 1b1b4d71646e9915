#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <thread>

#include "SocketTestSupport.h"
#include "engine/net/TcpConnection.h"

namespace {

// A stepped runner waits for the connects in flight: the count must come back to zero however
// a connect ends, or every later frame would wait for nothing.
TEST(ConnectCount, EveryConnectIsCountedUntilItsHandlerRan) {
  sockettest::Server server([](sockettest::Peer&) {});
  const int before = engine::TcpConnection::ConnectsInFlight();
  for (int port : {server.port(), sockettest::Server::ClosedPort()}) {
    auto conn = engine::TcpConnection::Create();
    std::promise<int> inHandler;
    conn->Connect(std::array<uint8_t, 4>{127, 0, 0, 1}, static_cast<uint16_t>(port),
                  [&](const std::error_code&) { inHandler.set_value(engine::TcpConnection::ConnectsInFlight()); });
    EXPECT_EQ(inHandler.get_future().get(), before + 1) << port;  // still counted while its handler runs
    conn->Close();
  }
  auto conn = engine::TcpConnection::Create();
  std::promise<void> done;
  conn->Connect("localhost", static_cast<uint16_t>(server.port()), [&](const std::error_code&) { done.set_value(); });
  done.get_future().get();
  conn->Close();
  // The handler has returned once the count drops; give the I/O thread that moment.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (engine::TcpConnection::ConnectsInFlight() != before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(engine::TcpConnection::ConnectsInFlight(), before);
}

}  // namespace
