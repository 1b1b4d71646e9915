/*
 * Publishes the loading and transition screens to Lua and, in a separate function, sets up their
 * native side. RegisterLoadingLua binds five classes. Where a C++ method has overloads, default
 * arguments or a coroutine result, a lambda stands between: it picks the overload, fills in the
 * default or starts the routine on the component. RegisterLoadingScreens registers the template
 * types and then installs the restart steps and the downloaders' UI.
 */
#include "ui/LoadingLua.h"

#include <optional>

#include "ui/Curtain.h"
#include "ui/DownloadScreens.h"
#include "ui/GameLoading.h"
#include "ui/LoadingView.h"
#include "ui/MessageBox.h"
#include "ui/Restart.h"
#include "ui/SceneLoadManager.h"

using Opt = std::optional<std::string>;
using Cb = std::function<void()>;

// std::optional parameters mark what a script may leave out: they tell "not given" apart from
// false, 0 or an empty string, which a plain bool, float or string could not.
void RegisterLoadingLua(engine::lua::Api& api) {
  using L = LoadingView;
  // Field binds a data member by pointer with no method in between, while Property and
  // StaticProperty go through a getter. The two movers are coroutines, so their lambdas hand the
  // routine to StartCoroutine on the same screen; bound directly, they would only return a routine
  // object to the script.
  api.Class<L>("LoadingView",
               "The hot-update loading screen: named phases report fractions, the bar shows their average and creeps "
               "toward 95 %, endCallback runs once when loading is complete.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &L::Instance, "The live loading screen, or nil.")
      .Field("progress", &L::progress, "The bar; its width shows the progress.")
      .Field("vText", &L::vText, "The value text (optional).")
      .Field("styledText", &L::styledText, "A second value text (optional).")
      .Field("endCallback", &L::endCallback, "Called once when loading is complete.")
      .Field("delay", &L::delay, "0.5; scripts only.")
      .Field("curNum", &L::curNum, "Highest phase average reached, 0 to 1.")
      .Field("loadCount", &L::loadCount, "Number of phases (refreshed every frame).")
      .Field("loadNum", &L::loadNum, "Each phase's fraction by name.")
      .Field("isMoving", &L::isMoving, "A step mover runs.")
      .Field("isExecFakeProgress", &L::isExecFakeProgress, "The automatic creep has started.")
      .Property("progressValue", &L::progressValue, "The fraction shown.")
      .Method("SetLoadingGroups", &L::SetLoadingGroups, "Registers the phases of a \"|\"-separated list at 0.",
              {"loadingGroups"})
      .Method("SetProgress", &L::SetProgress, "Reports a phase's fraction.", {"flag", "num"})
      .Method("CheckFlag", &L::CheckFlag, "Whether the phase is registered.", {"flag"})
      .Method("SetValue",
              [](L& l, float num, std::optional<float> time, Cb cb) {
                // One Lua name covers two C++ overloads, and the presence of time decides between
                // them: SetValue(0.5, 0, cb) takes the first branch, since 0 counts as given, and
                // SetValue(0.5) the second. The callback is passed on only together with a time.
                if (time) l.SetValue(num, *time, std::move(cb));
                else l.SetValue(num);
              },
              "Queues a bar step (without time: 2 s, ending the loading at 1).", {"num", "time", "callback"})
      .Method("SendEvent", &L::SendEvent, "Calls endCallback.")
      .Method("SetValueText", &L::SetValueText, "Sets the value text on both text fields that exist.", {"val"})
      .Method(
          "ProgressMovingForFake", [](L& l) { l.StartCoroutine(l.ProgressMovingForFake()); },
          "Starts the waiting mover (paces the queued steps while the bar creeps).")
      .Method(
          "ProgressMoving", [](L& l) { l.StartCoroutine(l.ProgressMoving()); },
          "Starts the animating mover (tweens the bar to each queued step).")
      .Method("Hide", &L::Hide, "Deactivates the screen.")
      .Method("Del", &L::Del, "Removes the screen through the UI node manager.");

  using G = GameLoading;
  // Reading Instance from Lua can create the overlay, and gives nil when the template cannot be
  // built. Existing() is not bound, so scripts cannot ask here without creating. Reading
  // ImgLoading may likewise search for the spinner and log a warning.
  api.Class<G>("GameLoading", "The blocking in-game overlay with an optional spinner.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &G::Instance, "The overlay, made from its built-in template on first use.")
      .Field("countdown", &G::countdown, "Scripts only.")
      .Property("ImgLoading", &G::ImgLoading, "The spinner node.")
      .Method("Show",
              [](G& g, std::optional<bool> useLoading, std::function<void(std::string)> cb) {
                // A bound call does not see C++ default arguments, so value_or(true) repeats the
                // default declared in GameLoading.h; change both together. Only an explicit false
                // hides the spinner. The callback is converted to Show's std::function type, and
                // an empty one stays empty, so Show still skips it.
                g.Show(useLoading.value_or(true), std::move(cb));
              },
              "Shows the overlay (the spinner exactly when useLoading, default true); calls actionCallback with \"on "
              "action callback!\".",
              {"useLoading", "actionCallback(text)"})
      .Method("Hide", &G::Hide, "Hides the overlay.")
      .Method("ShowContral", [](G& g, std::optional<bool> useLoading) { g.ShowContral(useLoading.value_or(true)); },
              "Shows or hides the spinner only.", {"useLoading"})
      .Method("CheckShowLoadingPic", &G::CheckShowLoadingPic, "Does nothing.")
      .Method("Clear", &G::Clear, "Does nothing.");

  using C = Curtain;
  // These methods are bound straight to their members. A member pointer carries no default
  // arguments, so a method that gains one needs a wrapper like the one for GameLoading's Show.
  api.Class<C>("Curtain", "The full-screen curtain of transitions, with close and open animations.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &C::Instance, "The curtain, made under the UI root on first use.")
      .Field("canvas", &C::canvas, "Its drawing layer.")
      .Field("isClose", &C::isClose, "Whether it was last closed.")
      .Method("Show", &C::Show, "Draws it above all UI (order 50).")
      .Method("Hide", &C::Hide, "Draws it below everything (order -1).")
      .Method("Open", &C::Open, "Plays \"open\".")
      .Method("Close", &C::Close, "Plays \"close\".")
      .Method("IsClose", &C::IsClose, "Whether it was last closed.")
      .Method("IsAnimating", &C::IsAnimating, "Whether a clip still plays.");

  using S = SceneLoadManager;
  api.Class<S>("SceneLoadManager", "Scene switching, reporting \"SceneLoading\" to the loading screen.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &S::Instance, "The scene switcher (made on first use).")
      .Method("ChangeScene",
              [](S& s, const std::string& group, const std::string& sceneName, Cb cb) {
                // cb is this call's own copy, so it is moved on instead of being copied again.
                s.ChangeScene(group, sceneName, std::move(cb));
              },
              "Loads a scene from the group's bundles or the build; callback after an asynchronous load.",
              {"group", "sceneName", "callback"})
      .Method("SceneLoading",
              [](S& s, const std::string& group, const std::string& sceneName, Cb cb) {
                // The result of StartCoroutine is dropped, so the script gets no handle to stop
                // the load or wait on it, only its callback.
                s.StartCoroutine(s.SceneLoading(group, sceneName, std::move(cb)));
              },
              "The routine ChangeScene starts.", {"group", "sceneName", "callback"});

  using M = MessageBox;
  api.Class<M>("MessageBox", "The modal message box: title style, text, optional close button, up to three buttons.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &M::Instance, "The box, made from its built-in template on first use.")
      .Field("quit", &M::quit, "The close button.")
      .Field("msgText", &M::msgText, "The message text.")
      .Field("bg_box", &M::bg_box, "The box's background.")
      .Method(
          "Init",
          [](M& m, int title, const std::string& msg, bool quit, Opt t0, Cb c0, Opt t1, Cb c1, Opt t2, Cb c2) {
            // Buttons are pairs of text and callback matched by position, so a script passes nil
            // to skip a slot: Init(1, "Retry?", false, "Yes", nil, "No") sets texts 0 and 1 and
            // leaves the first button without a callback.
            m.Init(title, msg, quit, t0, std::move(c0), t1, std::move(c1), t2, std::move(c2));
          },
          "Shows the title style, the message, the close button when asked and a button for each text given.",
          {"title", "msg", "isShowBtnQuit", "btnText0", "CallBack0", "btnText1", "CallBack1", "btnText2", "CallBack2"})
      .Method("CloseClick", &M::CloseClick, "Closes the box.");
}

// Has to run before a screen is first requested: GameLoading::Instance(), for one, builds its
// object from a template and fails when that yields no GameLoading component. SceneLoadManager
// gets no template type here.
void RegisterLoadingScreens() {
  RegisterLoadingViewComponent();
  RegisterGameLoadingComponent();
  RegisterCurtainComponent();
  RegisterMessageBoxComponent();
  restart::Install();
  // Installs only the forwarding object; the screens themselves are looked up when a downloader
  // calls it.
  DownloadScreens::Install();
}
