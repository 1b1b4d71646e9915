#pragma once
namespace engine::lua {
class Api;
}
// StaticData, FileMaster, FileManager, GameEncryption, MD5Helper and AESHelper in the script API.
void RegisterContentLua(engine::lua::Api& api);
