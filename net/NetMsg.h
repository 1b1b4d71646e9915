#pragma once
// One queued socket event: the socket's name, an event code (SocketClient::Message, Connect,
// Exception, Disconnect) and, for a message, a reader over its bytes. A connection queues the
// messages of one read as one event with `frames` (and no reader): they are delivered one by
// one, from `first` (at byte `offset`) on, through the connection's reader.
#include <cstdint>
#include <memory>
#include <string>

#include "net/BinaryReader.h"
#include "net/FrameBatch.h"

struct NetMsg {
  std::string socketName;
  int32_t id = 0;
  std::shared_ptr<BinaryReader> msg;
  std::shared_ptr<FrameBatch> frames;
  size_t first = 0;   // frames of `frames` delivered already
  size_t offset = 0;  // where the next one starts
  // Messages this event stands for.
  size_t count() const { return frames ? frames->count - first : 1; }
};
