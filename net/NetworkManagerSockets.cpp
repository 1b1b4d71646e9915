// NetworkManager: the registry of named sockets and the event pump.
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/core/Application.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"

using engine::Debug;

void NetworkManager::AddSocket(const std::string& socketName, SocketCallback CallBack) {
  if (sockets.count(socketName) != 0) return;  // the first callback stays
  auto client = std::make_shared<SocketClient>();
  client->socketName = socketName;
  client->OnRegister();
  client->CallBack = std::move(CallBack);
  client->SetRegistered(true);
  sockets.emplace(socketName, std::move(client));
}

void NetworkManager::DelSocket(const std::string& socketName) {
  auto it = sockets.find(socketName);
  if (it == sockets.end()) return;
  std::shared_ptr<SocketClient> client = it->second;
  if (client) {
    client->SetRegistered(false);
    client->Close();
  }
  sockets.erase(socketName);  // Close never re-enters the registry, but look the name up again
}

void NetworkManager::DelAllSocket() {
  std::vector<std::string> names;
  names.reserve(sockets.size());
  for (const auto& [name, client] : sockets) names.push_back(name);
  for (const auto& name : names) DelSocket(name);
}

std::shared_ptr<SocketClient> NetworkManager::GetSocket(const std::string& socketName) {
  auto it = sockets.find(socketName);
  return it != sockets.end() ? it->second : nullptr;
}

namespace {
SocketClient& Registered(std::map<std::string, std::shared_ptr<SocketClient>>& sockets, const std::string& name,
                         const char* operation) {
  auto it = sockets.find(name);
  if (it == sockets.end() || !it->second)
    throw std::out_of_range(std::string("NetworkManager->") + operation + ": no socket named '" + name + "'");
  return *it->second;
}
}  // namespace

void NetworkManager::SendConnect(const std::string& socketName, const std::string& host, int32_t port) {
  Registered(sockets, socketName, "SendConnect").ConnectServer(host, port);
}

void NetworkManager::SendConnectIPAddress(const std::string& socketName, int64_t address, int32_t port) {
  Registered(sockets, socketName, "SendConnectIPAddress").ConnectServerIPAddress(address, port);
}

void NetworkManager::SendMessage(const std::string& socketName, int32_t id, int32_t subid, const std::string& bytes) {
  auto it = sockets.find(socketName);
  if (it == sockets.end() || !it->second) return;
  it->second->WriteMessage(id, subid, bytes);
}

std::shared_ptr<BinaryReader> NetworkManager::GetReader(const std::string& bytes) {
  return std::make_shared<BinaryReader>(bytes);
}

void NetworkManager::AddEvent(const std::string& socketName, int32_t id, std::shared_ptr<BinaryReader> msg) {
  std::lock_guard lock(flag);
  if (instance == nullptr) return;  // no manager: nobody would ever deliver it
  instance->netMsgs.push_back(NetMsg{socketName, id, std::move(msg), nullptr, 0, 0});
}

void NetworkManager::AddFrames(const std::string& socketName, std::shared_ptr<FrameBatch> frames) {
  std::lock_guard lock(flag);
  if (instance == nullptr) {
    frames->Delivered(frames->count, frames->bytes.size());  // nobody would ever deliver them
    return;
  }
  NetMsg m{socketName, SocketClient::Message, nullptr, nullptr, 0, 0};
  m.frames = std::move(frames);
  instance->netMsgs.push_back(std::move(m));
}

size_t NetworkManager::QueuedEventCount() const {
  std::lock_guard lock(flag);
  size_t n = 0;
  for (const auto& m : netMsgs) n += m.count();
  return n;
}

size_t NetworkManager::pumpBudget() {
  int64_t v = engine::Settings::GetInt("net.socket_pump_budget", 1000);
  return static_cast<size_t>(v > 0 ? v : 1000);
}

void NetworkManager::PumpEvents() {
  // Events are taken out under the lock and delivered without it: callbacks may close or
  // write (stream lock), and the I/O thread takes the stream lock before `flag`. Events queued
  // meanwhile are delivered in the same call, after the ones taken before them, as long as the
  // budget lasts: a flooding peer cannot hold a frame.
  size_t left = pumpBudget();
  while (!IsDestroyed() && left > 0) {
    struct Item {
      NetMsg msg;
      size_t count;
    };
    std::vector<Item> batch;
    {
      std::lock_guard lock(flag);
      if (netMsgs.empty()) return;
      while (left > 0 && !netMsgs.empty()) {
        NetMsg& front = netMsgs.front();
        size_t take = std::min(front.count(), left);
        left -= take;
        if (front.frames && take < front.count()) {
          batch.push_back({front, take});  // the rest stays queued
          front.first += take;
          front.offset = front.frames->Skip(front.offset, take);
        } else {
          batch.push_back({std::move(front), take});
          netMsgs.pop_front();
        }
      }
    }
    for (size_t b = 0; b < batch.size(); ++b) {
      NetMsg& m = batch[b].msg;
      for (size_t i = 0; i < batch[b].count; ++i) {
        std::string_view message;
        if (m.frames) {
          size_t length = m.frames->FrameLength(m.offset);
          message = m.frames->Message(m.offset);
          m.offset += length;
          m.frames->Delivered(1, length);
        }
        auto it = sockets.find(m.socketName);
        if (it == sockets.end() || !it->second) {
          Debug::LogWarning(m.socketName);
          Debug::LogWarning(std::to_string(m.id));
          continue;
        }
        // Copies: the callback may remove its own socket.
        std::shared_ptr<SocketClient> client = it->second;
        SocketCallback callback = client->CallBack;
        std::shared_ptr<BinaryReader> msg = m.frames ? client->MessageReader(message) : m.msg;
        try {
          if (callback) callback(m.id, msg);
        } catch (const std::exception& e) {
          engine::Application::ReportException(e);
          continue;
        }
        if (msg && msg->position() == 0) Debug::LogError(m.socketName + " 没有解析消息：" + std::to_string(m.id));
        if (IsDestroyed()) {
          // Destroyed by a callback: what was taken out is not delivered.
          for (size_t r = b; r < batch.size(); ++r) {
            NetMsg& rest = batch[r].msg;
            if (!rest.frames) continue;
            size_t n = r == b ? batch[b].count - i - 1 : batch[r].count;
            rest.frames->Delivered(n, rest.frames->Skip(rest.offset, n) - rest.offset);
          }
          return;
        }
      }
    }
  }
}
