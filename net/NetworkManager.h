#pragma once
// The host's general network service: form posts (plain or in the encrypted, authenticated
// request envelope), downloads and pictures, the feedback mail, and the registry of named TCP
// connections whose framed messages reach script callbacks on the main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/image/Texture2D.h"
#include "engine/lua/LuaRef.h"
#include "engine/web/WebRequest.h"
#include "net/BinaryReader.h"
#include "net/NetMsg.h"

class SocketClient;

// The response envelope of an envelope post.
struct NetPostResponseData {
  std::string code;
  std::string msg;
  std::string data;
};

class NetworkManager : public engine::Behaviour {
 public:
  using Form = engine::WebForm;
  using TextCallback = std::function<void(const std::string&)>;
  using BytesCallback = std::function<void(const std::string&)>;
  using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
  using SocketCallback = std::function<void(int32_t id, std::shared_ptr<BinaryReader> msg)>;

  NetworkManager();
  ~NetworkManager() override;
  static NetworkManager* Instance();

  std::map<std::string, std::shared_ptr<SocketClient>> sockets;
  std::deque<NetMsg> netMsgs;
  bool isEncrypt = false;
  std::string key;    // AES key of the envelope (setting net.key)
  std::string token;  // session token, set by the scripts
  // Guards netMsgs; the pump takes the queue out under it and runs the callbacks without it.
  static std::recursive_mutex flag;

  // HTTP.
  void PostForm(const std::string& url, const Form& form, TextCallback strCallback = nullptr,
                BytesCallback bytesCallback = nullptr, TextCallback errorCallback = nullptr, bool useLoading = false);
  void PostTab(const std::string& url, const engine::lua::LuaRef& table, TextCallback strCallback = nullptr,
               BytesCallback bytesCallback = nullptr, TextCallback errorCallback = nullptr, bool useLoading = false);
  Form FormToRequestForm(const Form& form);
  // The decrypted payload of a "0" answer; "" for any other code; none when it does not decrypt.
  std::optional<std::string> GetResponseDecryptData(const std::string& jsonText);
  void Get(const std::string& url, bool useLoading, BytesCallback Callback, TextCallback errorCallback = nullptr);
  void GetPic(const std::string& url, bool useLoading, TextureCallback Callback, TextCallback errorCallback = nullptr);
  void SendEmail(const std::string& id, const std::string& body);
  // The mail link SendEmail opens.
  static std::string FeedbackMailUrl(const std::string& id, const std::string& body);

  // Sockets.
  void AddSocket(const std::string& socketName, SocketCallback CallBack);
  void DelSocket(const std::string& socketName);
  void DelAllSocket();
  std::shared_ptr<SocketClient> GetSocket(const std::string& socketName);
  void SendConnect(const std::string& socketName, const std::string& host, int32_t port);
  void SendConnectIPAddress(const std::string& socketName, int64_t address, int32_t port);
  void SendMessage(const std::string& socketName, int32_t id, int32_t subid, const std::string& bytes);
  static std::shared_ptr<BinaryReader> GetReader(const std::string& bytes);
  static void AddEvent(const std::string& socketName, int32_t id, std::shared_ptr<BinaryReader> msg);
  // Queues the messages of one read of a connection as one event.
  static void AddFrames(const std::string& socketName, std::shared_ptr<FrameBatch> frames);
  // Delivers queued socket events to their sockets' callbacks in arrival order (on the fixed
  // step), at most pumpBudget() messages a call; the rest wait for the next.
  void PumpEvents();
  // Messages and events queued (a read's messages count one each).
  size_t QueuedEventCount() const;
  // The setting net.socket_pump_budget (default 1000).
  static size_t pumpBudget();

  // The envelope's shared constants D, A, K (settings net.auth_divisor/addend/insert).
  static int64_t AuthDivisor();
  static int64_t AuthAddend();
  static int AuthInsert();

  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine PostRoutine(std::string url, Form form, TextCallback strCallback, BytesCallback bytesCallback,
                              TextCallback errorCallback);
  engine::Routine GetRoutine(std::string url, BytesCallback callback, TextCallback errorCallback, bool picture,
                             TextureCallback textureCallback);
  bool Disconnected(const TextCallback& errorCallback);
  static NetworkManager* instance;
};
