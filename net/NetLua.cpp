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
  api.Class<R>("BinaryReader")
      .StaticMethod("New", [](std::optional<std::string> bytes) { return std::make_shared<R>(bytes.value_or("")); }, {"bytes"})
      .Property("position", &R::position, &R::SetPosition)
      .Property("length", &R::length)
      .Method("ReadByte", &R::ReadByte)
      .Method("ReadSByte", &R::ReadSByte)
      .Method("ReadBoolean", &R::ReadBoolean)
      .Method("ReadInt16", &R::ReadInt16)
      .Method("ReadUInt16", &R::ReadUInt16)
      .Method("ReadInt32", &R::ReadInt32)
      .Method("ReadUInt32", &R::ReadUInt32)
      .Method("ReadInt64", &R::ReadInt64)
      // Lua integers are signed 64-bit: values from 2^63 come out wrapped, as string.unpack gives them.
      .Method("ReadUInt64", [](R& r) { return std::bit_cast<int64_t>(r.ReadUInt64()); })
      .Method("ReadSingle", &R::ReadSingle)
      .Method("ReadDouble", &R::ReadDouble)
      .Method("ReadBytes", &R::ReadBytes, {"count"})
      .Method("ReadString", &R::ReadString)
      .Method("ReadToEnd", &R::ReadToEnd)
      .Method("Assign", [](R& r, const std::string& bytes) { r.Assign(bytes); }, {"bytes"});

  api.Class<NetMsg>("NetMsg").Field("socketName", &NetMsg::socketName).Field("id", &NetMsg::id).Field("msg", &NetMsg::msg);

  using S = SocketClient;
  api.Class<S>("SocketClient")
      .StaticMethod("New", [] { return std::make_shared<S>(); })
      .StaticProperty("Message", [] { return S::Message; })
      .StaticProperty("Connect", [] { return S::Connect; })
      .StaticProperty("Exception", [] { return S::Exception; })
      .StaticProperty("Disconnect", [] { return S::Disconnect; })
      .StaticProperty("MAX_READ", [] { return S::MAX_READ; })
      .Field("socketName", &S::socketName)
      .Field("idType", &S::idType)
      .Field("CallBack", &S::CallBack)
      .Property("connected", &S::connected)
      .Property("queuedMessages", [](const S& s) { return static_cast<int64_t>(s.queuedMessages()); })
      .Method("OnRegister", &S::OnRegister)
      .Method("ConnectServer", &S::ConnectServer, {"host", "port"})
      .Method("ConnectServerIPAddress", &S::ConnectServerIPAddress, {"address", "port"})
      .Method("WriteMessage", [](S& s, int32_t id, int32_t subid, std::optional<std::string> bytes) {
        s.WriteMessage(id, subid, bytes.value_or(std::string()));
      }, {"id", "subid", "bytes"})
      .Method("Close", &S::Close);

  using N = NetworkManager;
  api.Class<N>("NetworkManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &N::Instance)
      // Read-only views: the registry changes through AddSocket/DelSocket, the queue through AddEvent.
      .Property("sockets", [](const N& n) { return n.sockets; })
      .Property("netMsgs", [](const N& n) {
        std::lock_guard lock(N::flag);
        std::vector<NetMsg> out;
        for (const auto& m : n.netMsgs) {
          if (!m.frames) {
            out.push_back(m);
            continue;
          }
          for (size_t i = m.first, at = m.offset; i < m.frames->count; ++i, at += m.frames->FrameLength(at))
            out.push_back(NetMsg{m.socketName, m.id, std::make_shared<BinaryReader>(std::string(m.frames->Message(at))), nullptr, 0, 0});
        }
        return out;
      })
      .Property("queuedEventCount", [](const N& n) { return static_cast<int64_t>(n.QueuedEventCount()); })
      .Method("AddSocket", &N::AddSocket, {"socketName", "CallBack"})
      .Method("DelSocket", &N::DelSocket, {"socketName"})
      .Method("DelAllSocket", &N::DelAllSocket)
      .Method("GetSocket", &N::GetSocket, {"socketName"})
      .Method("SendConnect", &N::SendConnect, {"socketName", "host", "port"})
      .Method("SendConnectIPAddress", &N::SendConnectIPAddress, {"socketName", "address", "port"})
      .Method("SendMessage", [](N& n, const std::string& name, int32_t id, int32_t subid, std::optional<std::string> bytes) {
        n.SendMessage(name, id, subid, bytes.value_or(std::string()));
      }, {"socketName", "id", "subid", "bytes"})
      .StaticMethod("GetReader", &N::GetReader, {"bytes"})
      .StaticMethod("AddEvent", &N::AddEvent, {"socketName", "id", "msg"})
      .Method("PumpEvents", &N::PumpEvents);
}
