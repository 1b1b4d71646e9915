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

void RegisterNetSocketsLua(engine::lua::Api& api) {
  using R = BinaryReader;
  api.Class<R>("BinaryReader", "Reads little-endian values from an owned byte buffer, as the usual binary reader does: bytes, integers, IEEE floats, length-prefixed UTF-8 strings.")
      .StaticMethod("New", [](std::optional<std::string> bytes) { return std::make_shared<R>(bytes.value_or("")); }, "New.", {"bytes"})
      .Property("position", &R::position, &R::SetPosition, "The position.")
      .Property("length", &R::length, "The length.")
      .Method("ReadByte", &R::ReadByte, "Reads byte.")
      .Method("ReadSByte", &R::ReadSByte, "Reads s byte.")
      .Method("ReadBoolean", &R::ReadBoolean, "Reads boolean.")
      .Method("ReadInt16", &R::ReadInt16, "Reads int16.")
      .Method("ReadUInt16", &R::ReadUInt16, "Reads u int16.")
      .Method("ReadInt32", &R::ReadInt32, "Reads int32.")
      .Method("ReadUInt32", &R::ReadUInt32, "Reads u int32.")
      .Method("ReadInt64", &R::ReadInt64, "Reads int64.")
      // Lua integers are signed 64-bit: values from 2^63 come out wrapped, as string.unpack gives them.
      .Method("ReadUInt64", [](R& r) { return std::bit_cast<int64_t>(r.ReadUInt64()); }, "Reads u int64.")
      .Method("ReadSingle", &R::ReadSingle, "Reads single.")
      .Method("ReadDouble", &R::ReadDouble, "Reads double.")
      .Method("ReadBytes", &R::ReadBytes, "Reads bytes: exactly count bytes (count < 0 or past the end throws).", {"count"})
      .Method("ReadString", &R::ReadString, "A 7-bit encoded length (at most 5 bytes), then that many bytes of UTF-8.")
      .Method("ReadToEnd", &R::ReadToEnd, "Every unread byte.");

  api.Class<NetMsg>("NetMsg", "One queued socket event: the socket's name, an event code (SocketClient::Message, Connect, Exception, Disconnect) and, for a message, a reader over its bytes.").Field("socketName", &NetMsg::socketName, "The socket name.").Field("id", &NetMsg::id, "The id.").Field("msg", &NetMsg::msg, "The message.");

  using S = SocketClient;
  api.Class<S>("SocketClient", "One named TCP connection of the scripts.")
      .StaticMethod("New", [] { return std::make_shared<S>(); }, "New.")
      .StaticProperty("Message", [] { return S::Message; }, "The message.")
      .StaticProperty("Connect", [] { return S::Connect; }, "The connect.")
      .StaticProperty("Exception", [] { return S::Exception; }, "The exception: connect failed, read failed, write while not connected.")
      .StaticProperty("Disconnect", [] { return S::Disconnect; }, "The peer closed the connection.")
      .StaticProperty("MAX_READ", [] { return S::MAX_READ; }, "The max read: size of one read.")
      .Field("socketName", &S::socketName, "The socket name: registry name, reported with every event.")
      .Field("idType", &S::idType, "The id type: free text for the scripts.")
      .Field("CallBack", &S::CallBack, "The callback.", {"id", "reader"})
      .Property("connected", &S::connected, "The client exists and is connected.")
      .Method("OnRegister", &S::OnRegister, "An empty receive buffer and its reader.")
      .Method("ConnectServer", &S::ConnectServer, "Asynchronous connect; drops any previous connection. Starts with a fresh receive buffer.", {"host", "port"})
      .Method("ConnectServerIPAddress", &S::ConnectServerIPAddress, "The same for an IPv4 address as an integer, first octet in the lowest byte.", {"address", "port"})
      .Method("WriteMessage", [](S& s, int32_t id, int32_t subid, std::optional<std::string> bytes) {
        s.WriteMessage(id, subid, bytes.value_or(std::string()));
      }, "One frame; a body over SocketFrame::kMaxBody is refused with an error line.", {"id", "subid", "bytes"})
      .Method("Close", &S::Close, "Closes the connection and the receive buffer.");

  using N = NetworkManager;
  api.Class<N>("NetworkManager", "The host's network service: named TCP sockets and their queued events.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &N::Instance, "The instance.")
      // Read-only views: the registry changes through AddSocket/DelSocket, the queue through AddEvent.
      .Property("sockets", [](const N& n) { return n.sockets; }, "The sockets.")
      .Property("netMsgs", [](const N& n) {
        std::lock_guard lock(N::flag);
        return std::vector<NetMsg>(n.netMsgs.begin(), n.netMsgs.end());
      }, "The net messages.")
      .Method("AddSocket", &N::AddSocket, "Adds socket.", {"socketName", "CallBack(id, reader)"})
      .Method("DelSocket", &N::DelSocket, "Del socket.", {"socketName"})
      .Method("DelAllSocket", &N::DelAllSocket, "Del all socket.")
      .Method("GetSocket", &N::GetSocket, "Returns the socket.", {"socketName"})
      .Method("SendConnect", &N::SendConnect, "Sends connect.", {"socketName", "host", "port"})
      .Method("SendConnectIPAddress", &N::SendConnectIPAddress, "Sends connect IP address.", {"socketName", "address", "port"})
      .Method("SendMessage", [](N& n, const std::string& name, int32_t id, int32_t subid, std::optional<std::string> bytes) {
        n.SendMessage(name, id, subid, bytes.value_or(std::string()));
      }, "Sends message.", {"socketName", "id", "subid", "bytes"})
      .StaticMethod("GetReader", &N::GetReader, "Returns the reader.", {"bytes"})
      .StaticMethod("AddEvent", &N::AddEvent, "Adds event.", {"socketName", "id", "msg"})
      .Method("PumpEvents", &N::PumpEvents, "Delivers every queued socket event to its socket's callback (on the fixed step).");
}
