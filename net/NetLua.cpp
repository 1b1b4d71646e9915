// Sockets in the script API: NetworkManager's socket registry, SocketClient, NetMsg, BinaryReader.
#include "net/NetLua.h"
#include <bit>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/lua/Lua.h"
#include "net/BinaryReader.h"
#include "net/NetMsg.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"

// Scripts see one event a message, although the queue may hold all the frames of a socket read in
// a single NetMsg. That difference is hidden here: the batch fields of NetMsg are not bound, and
// netMsgs unpacks them into separate entries. A change to how batches are laid out or partly
// delivered therefore has to be followed in that getter too.
void RegisterNetSocketsLua(engine::lua::Api& api) {
  using R = BinaryReader;
  // New treats nil as an empty buffer, so a ReadByte on such a reader throws std::out_of_range.
  // Both New and Assign leave the reader with its own copy of the bytes, independent of the Lua
  // string they came from. ReadUInt64 keeps all 64 bits and changes only the sign reading: eight
  // 0xFF bytes arrive in Lua as -1, and 2^63 arrives as the lowest negative integer.
  api.Class<R>("BinaryReader",
               "Reads little-endian values from an owned byte buffer, as the usual binary reader does: bytes, "
               "integers, IEEE floats, length-prefixed UTF-8 strings.")
      .StaticMethod("New", [](std::optional<std::string> bytes) { return std::make_shared<R>(bytes.value_or("")); },
                    "A reader over the bytes.", {"bytes"})
      .Property("position", &R::position, &R::SetPosition, "The read position in bytes.")
      .Property("length", &R::length, "Length of the buffer in bytes.")
      .Method("ReadByte", &R::ReadByte, "Reads an unsigned byte.")
      .Method("ReadSByte", &R::ReadSByte, "Reads a signed byte.")
      .Method("ReadBoolean", &R::ReadBoolean, "Reads a byte as a flag (non-zero: true).")
      .Method("ReadInt16", &R::ReadInt16, "Reads a signed 16-bit integer.")
      .Method("ReadUInt16", &R::ReadUInt16, "Reads an unsigned 16-bit integer.")
      .Method("ReadInt32", &R::ReadInt32, "Reads a signed 32-bit integer.")
      .Method("ReadUInt32", &R::ReadUInt32, "Reads an unsigned 32-bit integer.")
      .Method("ReadInt64", &R::ReadInt64, "Reads a signed 64-bit integer.")
      // Lua integers are signed 64-bit: values from 2^63 come out wrapped, as string.unpack gives them.
      .Method(
          "ReadUInt64", [](R& r) { return std::bit_cast<int64_t>(r.ReadUInt64()); },
          "Reads an unsigned 64-bit integer.")
      .Method("ReadSingle", &R::ReadSingle, "Reads a 32-bit IEEE float.")
      .Method("ReadDouble", &R::ReadDouble, "Reads a 64-bit IEEE float.")
      .Method("ReadBytes", &R::ReadBytes, "Reads bytes: exactly count bytes (count < 0 or past the end throws).",
              {"count"})
      .Method("ReadString", &R::ReadString, "A 7-bit encoded length (at most 5 bytes), then that many bytes of UTF-8.")
      .Method("ReadToEnd", &R::ReadToEnd, "Reads every unread byte.")
      .Method("Assign", [](R& r, const std::string& bytes) { r.Assign(bytes); },
              "Starts reading these bytes from their beginning.", {"bytes"});

  // msg is a shared handle to a BinaryReader and is null unless one was given. frames, first and
  // offset stay on the C++ side, since an event taken from the queue with frames has no reader of
  // its own.
  api.Class<NetMsg>("NetMsg",
                    "One queued socket event: the socket's name, an event code (SocketClient::Message, Connect, "
                    "Exception, Disconnect) and, for a message, a reader over its bytes.")
      .Field("socketName", &NetMsg::socketName, "Name of the socket the event belongs to.")
      .Field("id", &NetMsg::id, "The event code (message, connect, exception or disconnect).")
      .Field("msg", &NetMsg::msg, "Server error text or failure message.");

  using S = SocketClient;
  // New only constructs a client and hands it over with shared ownership, so it lives at least as
  // long as the script holds it. It does not go through AddSocket, which is the way into the
  // manager's registry. The event codes are exposed so that a CallBack can compare its id with
  // them by name.
  api.Class<S>("SocketClient", "One named TCP connection of the scripts.")
      .StaticMethod(
          "New", [] { return std::make_shared<S>(); }, "A new, unconnected socket client.")
      .StaticProperty(
          "Message", [] { return S::Message; }, "Event code of a received message.")
      .StaticProperty(
          "Connect", [] { return S::Connect; }, "Event code of a completed connect.")
      .StaticProperty(
          "Exception", [] { return S::Exception; },
          "The exception: connect failed, read failed, write while not connected.")
      .StaticProperty(
          "Disconnect", [] { return S::Disconnect; }, "The peer closed the connection.")
      .StaticProperty(
          "MAX_READ", [] { return S::MAX_READ; }, "The max read: size of one read.")
      .StaticProperty(
          "liveCount", [] { return static_cast<int64_t>(S::liveCount()); },
          "Socket clients alive now, in the registry or not (each may hold a connection).")
      .Field("socketName", &S::socketName, "The socket name: registry name, reported with every event.")
      .Field("idType", &S::idType, "The id type: free text for the scripts.")
      .Field("CallBack", &S::CallBack, "Told every event of the socket: its code and, for a message, a reader.",
             {"id", "reader"})
      .Property("connected", &S::connected, "The client exists and is connected.")
      .Property(
          "queuedMessages", [](const S& s) { return static_cast<int64_t>(s.queuedMessages()); },
          "Messages received and not yet delivered.")
      .Method("OnRegister", &S::OnRegister, "An empty receive buffer and its reader.")
      .Method("ConnectServer", &S::ConnectServer,
              "Asynchronous connect; drops any previous connection. Starts with a fresh receive buffer.",
              {"host", "port"})
      .Method("ConnectServerIPAddress", &S::ConnectServerIPAddress,
              "The same for an IPv4 address as an integer, first octet in the lowest byte.", {"address", "port"})
      .Method("WriteMessage",
              [](S& s, int32_t id, int32_t subid, std::optional<std::string> bytes) {
                // A nil body becomes an empty string, so a script can send a message that consists
                // of its two ids alone.
                s.WriteMessage(id, subid, bytes.value_or(std::string()));
              },
              "One frame; a body over SocketFrame::kMaxBody is refused with an error line.", {"id", "subid", "bytes"})
      .Method("Close", &S::Close, "Closes the connection and the receive buffer.");

  using N = NetworkManager;
  // The sockets getter returns the container by value, so adding or removing entries in the result
  // leaves the registry as it was. The clients in it are still the real ones: closing one closes
  // the live connection.
  api.Class<N>("NetworkManager", "The host's network service: named TCP sockets and their queued events.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &N::Instance, "The live NetworkManager.")
      // Read-only views: the registry changes through AddSocket/DelSocket, the queue through AddEvent.
      .Property(
          "sockets", [](const N& n) { return n.sockets; }, "The named sockets.")
      .Property(
          "netMsgs",
          [](const N& n) {
            // Held for the whole walk, because the entries and their batches must not change while
            // offsets into them are being followed. The mutex is recursive, so a thread that
            // already holds it can read this property.
            std::lock_guard lock(N::flag);
            // A snapshot with one entry for each waiting message. With a connect event and a batch
            // of three frames of which one is delivered, the queue has two events and this list
            // has 1 + 2 = 3 entries.
            std::vector<NetMsg> out;
            for (const auto& m : n.netMsgs) {
              if (!m.frames) {
                // This copy shares its reader with the queued event, so reading from it also moves
                // the position that the later delivery will see.
                out.push_back(m);
                continue;
              }
              // Starts at the first undelivered frame and steps by each frame's full length,
              // header included. For frames of 12 and 8 bytes from offset 0, the messages are
              // bytes 4 to 11 and 16 to 19, with at going 0, 12, 20. Each message gets a new
              // reader over its own copy, so a script can read it without disturbing the batch or
              // the connection's reader.
              for (size_t i = m.first, at = m.offset; i < m.frames->count; ++i, at += m.frames->FrameLength(at))
                out.push_back(NetMsg{m.socketName, m.id,
                                     std::make_shared<BinaryReader>(std::string(m.frames->Message(at))), nullptr, 0,
                                     0});
            }
            return out;
          },
          "Socket events waiting to be delivered, one entry a message.")
      .Property(
          "queuedEventCount", [](const N& n) { return static_cast<int64_t>(n.QueuedEventCount()); },
          "Queued socket events (a batch of messages counts once).")
      .Method("AddSocket", &N::AddSocket, "Adds a named socket whose events go to CallBack.",
              {"socketName", "CallBack(id, reader)"})
      .Method("DelSocket", &N::DelSocket, "Closes and removes the named socket.", {"socketName"})
      .Method("DelAllSocket", &N::DelAllSocket, "Closes and removes every socket.")
      .Method("GetSocket", &N::GetSocket, "The named socket, or nil.", {"socketName"})
      .Method("SendConnect", &N::SendConnect, "Connects the named socket to a host and port.",
              {"socketName", "host", "port"})
      .Method("SendConnectIPAddress", &N::SendConnectIPAddress,
              "Connects the named socket to an IPv4 address given as an integer.", {"socketName", "address", "port"})
      .Method("SendMessage",
              [](N& n, const std::string& name, int32_t id, int32_t subid, std::optional<std::string> bytes) {
                // As with WriteMessage, nil stands for an empty body.
                n.SendMessage(name, id, subid, bytes.value_or(std::string()));
              },
              "Sends one frame on the named socket.", {"socketName", "id", "subid", "bytes"})
      .StaticMethod("GetReader", &N::GetReader, "A reader over the bytes.", {"bytes"})
      .StaticMethod("AddEvent", &N::AddEvent, "Queues a socket event for delivery.", {"socketName", "id", "msg"})
      .Method("PumpEvents", &N::PumpEvents,
              "Delivers every queued socket event to its socket's callback (on the fixed step).");
}
