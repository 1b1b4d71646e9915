#pragma once
// The social network: the operation set and callback shapes the scripts use; not connected, so
// no callback is raised and the login state stays false.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

namespace sdk {

class FacebookSdkManager : public engine::Behaviour {
 public:
  using OnFBLoginSucced = std::function<void(const std::string& result)>;
  using OnFBLoginFaild = std::function<void(bool isCancel, const std::string& errorInfo)>;
  using OnFBShareLinkSucced = std::function<void(const std::string& postId)>;
  using OnFBShareLinkFaild = std::function<void(bool isCancel, const std::string& errorInfo)>;
  using OnGotFBMyInfo = std::function<void(const std::string& resultJsonStr)>;
  using OnGotFBFriendInGame = std::function<void(const std::string& resultJsonStr)>;
  using OnFBInvitedSucceed = std::function<void(const std::string& resultJsonStr)>;

  ~FacebookSdkManager() override;
  // The recorded manager; when none lives, the one it is read on.
  FacebookSdkManager* Instance();
  static FacebookSdkManager* RecordedInstance();
  static inline std::optional<std::string> appLinkUrl;  // nothing sets it

  void Init() {}
  void FBLogin(OnFBLoginSucced, OnFBLoginFaild) {}
  void FBLogOut() {}
  bool FBIsLoggedIn() const { return false; }
  void FBShareLink(const std::string&, const std::string&, const std::string&, const std::string&, OnFBShareLinkSucced,
                   OnFBShareLinkFaild) {}
  void GetMyInfo(OnGotFBMyInfo) {}
  void GetFBFriendInGame(OnGotFBFriendInGame) {}
  void GetFBFriendInvitable() {}
  void FBGetAPPLinkUrl() {}

  void Awake() override;

 private:
  static FacebookSdkManager* instance;
};

}  // namespace sdk
