#pragma once
// The modal message box: a title style, a text, an optional close button and up to three
// buttons. Made on first use from the built-in template "public/Prefabs/uis/message_box"; lives
// until CloseClick. The host's connection-lost dialog.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/Text.h"
#include "engine/core/Behaviour.h"

class MessageBox : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;
  static constexpr const char* kTemplate = "public/Prefabs/uis/message_box";
  ~MessageBox() override;
  static MessageBox* Instance();
  static MessageBox* Existing() { return instance; }

  engine::Ref<engine::classic::Button> quit;
  engine::Ref<engine::classic::Text> msgText;
  engine::Ref<engine::GameObject> bg_box;
  std::vector<engine::Ref<engine::GameObject>> titleList;
  std::array<engine::Ref<engine::classic::Button>, 3> buttonList;
  std::array<engine::Ref<engine::classic::Text>, 3> textList;

  // A title index outside titleList is logged and no title changes. The listeners an earlier
  // Init added are removed first, so a tap runs only the newest callback.
  void Init(int title, const std::string& msg, bool isShowBtnQuit,
            const std::optional<std::string>& btnText0 = std::nullopt, Callback CallBack0 = nullptr,
            const std::optional<std::string>& btnText1 = std::nullopt, Callback CallBack1 = nullptr,
            const std::optional<std::string>& btnText2 = std::nullopt, Callback CallBack2 = nullptr);
  // Forgets the box and takes it off screen at once; the object goes at the next frame, so a
  // button whose callback closes the box finishes its click safely.
  void CloseClick();

  void Awake() override;
  void OnDestroy() override;

 private:
  static MessageBox* instance;
  std::array<int, 3> added_{0, 0, 0};
};

void RegisterMessageBoxComponent();
