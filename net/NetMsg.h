#pragma once
// One queued socket event: the socket's name, an event code (SocketClient::Message, Connect,
// Exception, Disconnect) and, for a message, a reader over its bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "net/BinaryReader.h"

struct NetMsg {
  std::string socketName;
  int32_t id = 0;
  std::shared_ptr<BinaryReader> msg;
};
