/*
 * Builds and runs one shared dialog. Instance instantiates the template, whose Awake finds the
 * child nodes by name and sets the static instance; Init then fills in title, text and buttons,
 * and may be called again on the same box. CloseClick gives up the static pointer at once but
 * destroys the object later, so a closed box and its successor can exist side by side.
 */
#include "ui/MessageBox.h"

#include "engine/base/Debug.h"
#include "engine/bundle/ComponentRegistry.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/EventSystem.h"
#include "engine/classic_ui/RectTransform.h"
#include "ui/UIManager.h"

using engine::Debug;

MessageBox* MessageBox::instance = nullptr;

MessageBox::~MessageBox() {
  // A newer box may already be registered when this one goes, so only its own pointer is cleared.
  if (instance == this) instance = nullptr;
}

MessageBox* MessageBox::Instance() {
  if (instance != nullptr) return instance;
  auto asset = engine::Resources::Load(kTemplate);
  if (!asset) {
    Debug::LogError(std::string("MessageBox: no built-in template ") + kTemplate);
    return nullptr;
  }
  auto go = engine::ObjectTemplate::Instantiate(*asset);
  if (!go) return nullptr;
  // Awake sets instance during Instantiate; still null means that no MessageBox woke up, and the
  // copy is destroyed.
  if (instance == nullptr) {
    Debug::LogError(std::string("MessageBox: the template has no MessageBox component: ") + kTemplate);
    engine::Object::Destroy(go.get());
  }
  return instance;
}

void MessageBox::Awake() {
  instance = this;
  engine::GameObject* go = gameObject();
  auto find = [go](const std::string& path) { return go->Find(path); };
  if (!bg_box) bg_box = engine::Ref<engine::GameObject>(find("bg_box"));
  // Without a bg_box node the parts are looked up from the box's own object.
  engine::GameObject* box = bg_box.get() != nullptr ? bg_box.get() : go;
  if (!quit)
    if (auto* q = box->Find("quit"))
      quit = engine::Ref<engine::classic::Button>(q->GetComponent<engine::classic::Button>());
  if (!msgText)
    if (auto* m = box->Find("msgText"))
      msgText = engine::Ref<engine::classic::Text>(m->GetComponent<engine::classic::Text>());
  // Titles are numbered without gaps: Title0, Title1, Title3 gives two entries, as the search
  // stops at Title2.
  if (titleList.empty())
    for (int i = 0; auto* t = box->Find("Title" + std::to_string(i)); ++i) titleList.emplace_back(t);
  for (int i = 0; i < 3; ++i) {
    auto* b = box->Find("Btn" + std::to_string(i));
    if (b == nullptr) continue;
    if (!buttonList[i])
      buttonList[i] = engine::Ref<engine::classic::Button>(b->GetComponent<engine::classic::Button>());
    if (!textList[i])
      if (auto* t = b->Find("Text"))
        textList[i] = engine::Ref<engine::classic::Text>(t->GetComponent<engine::classic::Text>());
  }
  if (auto* q = quit.get()) q->onClick.AddListener([this] { CloseClick(); });
  // The reference resolution of the UI root; a portrait one shows the box at 0.8.
  engine::Vector2 ref{720, 1280};
  if (UIManager* ui = UIManager::Instance())
    if (auto* root = ui->root.get())
      if (auto* scaler = root->GetComponent<engine::classic::CanvasScaler>()) ref = scaler->referenceResolution();
  if (auto* own = go->GetComponent<engine::classic::CanvasScaler>()) own->SetReferenceResolution(ref);
  if (auto* b = bg_box.get()) {
    // The default 720 x 1280 is portrait and gives 0.8; 1280 x 720, or a square, gives 1.
    float s = ref.x < ref.y ? 0.8f : 1.0f;
    b->transform().localScale = {s, s, 1};
  }
}

void MessageBox::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MessageBox::Init(int title, const std::string& msg, bool isShowBtnQuit, const std::optional<std::string>& btnText0,
                      Callback CallBack0, const std::optional<std::string>& btnText1, Callback CallBack1,
                      const std::optional<std::string>& btnText2, Callback CallBack2) {
  if (title >= 0 && title < int(titleList.size())) {
    if (auto* t = titleList[title].get()) t->SetActive(true);
  } else {
    Debug::LogError("MessageBox: no title style " + std::to_string(title) + " (there are " +
                    std::to_string(titleList.size()) + ")");
  }
  if (auto* m = msgText.get()) m->SetText(msg);
  if (auto* q = quit.get()) q->gameObject()->SetActive(isShowBtnQuit);
  const std::optional<std::string>* texts[3] = {&btnText0, &btnText1, &btnText2};
  Callback* callbacks[3] = {&CallBack0, &CallBack1, &CallBack2};
  std::vector<engine::GameObject*> shown;
  for (int i = 0; i < 3; ++i) {
    auto* b = buttonList[i].get();
    if (b == nullptr) continue;
    // added_ holds the listener id from the last Init, 0 for none. Removing by id leaves other
    // listeners of the button in place.
    if (added_[i] != 0) b->onClick.RemoveListener(added_[i]);
    added_[i] = 0;
    // A missing text hides the button; an empty string still shows it, with no caption.
    bool show = texts[i]->has_value();
    b->gameObject()->SetActive(show);
    if (!show) continue;
    if (auto* t = textList[i].get()) t->SetText(**texts[i]);
    if (*callbacks[i]) added_[i] = b->onClick.AddListener(std::move(*callbacks[i]));
    shown.push_back(b->gameObject());
  }
  // The shown buttons sit side by side, centred, at the row the template gives.
  const float step = 200;
  for (size_t k = 0; k < shown.size(); ++k)
    if (auto* rt = engine::classic::RectTransform::Of(shown[k])) {
      engine::Vector2 p = rt->anchoredPosition();
      // Offsets are symmetric about 0: three buttons land at -200, 0 and 200, two at -100 and 100,
      // one at 0. Hidden slots take no room, so slots 0 and 2 alone use -100 and 100.
      rt->SetAnchoredPosition({(float(k) - float(shown.size() - 1) / 2) * step, p.y});
    }
}

void MessageBox::CloseClick() {
  // With the pointer cleared first, an Instance call before the destruction builds a new box
  // instead of returning this one.
  if (instance == this) instance = nullptr;
  gameObject()->SetActive(false);
  engine::classic::EventSystem::DestroyAfter(gameObject(), 0);
}

void RegisterMessageBoxComponent() {
  engine::ComponentRegistry::Register(
      "MessageBox", [](engine::GameObject& go, const nlohmann::json&) { go.AddComponent<MessageBox>(); });
}
