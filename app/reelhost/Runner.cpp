/*
 * Turns command-line flags and settings into a program ready for its frame loop, and winds it down
 * afterwards. AddRunnerOptions binds the flags to RunnerOptions. PrepareRunner then registers the
 * script API, serves the two documentation flags, locks the data folder, applies settings, sets up
 * screen, input and audio, and queues the managers that the start scene will create. It and
 * PrepareScreen share one convention: -1 means carry on, anything else is the exit code.
 * FinishRunner closes the reports and the last screenshot first, while the renderer is still up,
 * and then shuts the subsystems down.
 */
#include "Runner.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "cashout/RedeemModelLua.h"
#include "cashout/RedeemPayoutLua.h"
#include "cashout/RedeemPresenterLua.h"
#include "cashout/ui/RedeemCardLua.h"
#include "DataFolder.h"
#include "DevServerLauncher.h"
#include "FrameReport.h"
#include "NetworkHold.h"
#include "Playthrough.h"
#include "StartupReport.h"
#include "Watch.h"
#include "app/reeldev/startup/StartupLines.h"
#include "content/DownloadManager.h"
#include "currency/CurrencyLua.h"
#include "content/LoadManager.h"
#include "engine/base/Debug.h"
#include "engine/base/Paths.h"
#include "engine/base/Settings.h"
#include "engine/base/Clock.h"
#include "engine/audio/AudioLua.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/classic_ui/ClassicLua.h"
#include "engine/classic_ui/ComponentTypes.h"
#include "engine/classic_ui/EventSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputLua.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UiLua.h"
#include "framework/dialog/DialogLua.h"
#include "framework/dialog/SDialogManager.h"
#include "cashout/ui/RedeemDialogLua.h"
#include "cashout/ui/RedeemInfoDialogsLua.h"
#include "cashout/ui/RedeemUILua.h"
#include "engine/render/RenderLua.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/lua/Lua.h"
#include "framework/master/MasterLua.h"
#include "host/GameMaster.h"
#include "host/StartScene.h"
#include "lua/LuaManager.h"
#include "lua/ScriptApi.h"
#include "net/NetHttpLua.h"
#include "net/api/NetApiLua.h"
#include "net/NetLua.h"
#include "net/NetworkManager.h"
#include "ui/TweenLua.h"
#include "ui/DebugControlLua.h"
#include "ui/LoadingLua.h"
#include "ui/PoolLua.h"
#include "ui/SoundLua.h"
#include "ui/UIManager.h"
#include "ui/UIManagerLua.h"
#include "ui/PoolManager.h"
#include "ui/Restart.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/RectTransform.h"
#include "ui/WidgetLua.h"
#include "ui/SoundManager.h"
#include "ui/WidgetTypes.h"
#include "sdk/SdkLua.h"
#include "sdk/ad/AdLua.h"
#include "sdk/bridge/android/RegisterAndroidBridge.h"
#include "sdk/managers/ManagersLua.h"
#include "sdk/track/SdkServicesLua.h"

namespace {
bool g_failOnScriptError = false;
// At file scope because PrepareRunner starts it and FinishRunner stops it, with the whole frame
// loop in between.
DevServerLauncher g_devServer;

// The payment public key reeldev logs at start.
std::string PublicKeyFromLog(const std::string& logPath) {
  // A log that cannot be opened leaves the text empty instead of raising an error; the caller
  // tests the resulting key for emptiness.
  std::ifstream in(logPath);
  std::stringstream text;
  text << in.rdbuf();
  return reeldev::PaymentPublicKeyXml(text.str());
}

// With reeldev.start the runner brings its own development server and points the client at it.
bool StartDevServer() {
  using engine::Settings;
  std::string binary = Settings::GetString("reeldev.binary", DevServerLauncher::DefaultBinary());
  std::string config = Settings::GetString("reeldev.config");
  // PrepareRunner has already locked the data folder when this runs, so the log lands in a folder
  // this run holds.
  std::string log = (std::filesystem::path(engine::Paths::PersistentDataPath()) / "reeldev.log").string();
  if (!g_devServer.Start(binary, config, log)) return false;  // without a config: reeldev's defaults
  // An address is filled in only where the settings have none, so a configured host, start-up
  // address or content address wins over the local server. All three derive from the one url the
  // server reports.
  if (!Settings::Has("sdk.test_host")) Settings::Set("sdk.test_host", g_devServer.url());
  if (!Settings::Has("startup.config_url")) Settings::Set("startup.config_url", g_devServer.url());
  if (!Settings::Has("content.url")) Settings::Set("content.url", g_devServer.url() + "/cdn/");
  // The log is read once, straight after Start, and only when no key was configured. A log without
  // a key costs a warning; the server still counts as started.
  if (!Settings::Has("net.api.public_key_xml")) {
    std::string key = PublicKeyFromLog(log);
    if (key.empty()) engine::Debug::LogWarning("reelhost->reeldev logged no payment public key");
    else Settings::Set("net.api.public_key_xml", key);
  }
  return true;
}
}  // namespace

// The parser keeps references to the fields of o and writes to them while parsing, so o must
// outlive the parse. A flag that is not given leaves its field at the default, which is how the
// later steps recognise it: an empty string means the feature is off.
void AddRunnerOptions(CLI::App& cli, RunnerOptions& o) {
  cli.add_option("--lua-api", o.luaApiFile, "write the script API as Lua language-server annotations to FILE and exit");
  cli.add_option(
      "--lua-api-doc", o.luaApiDocDir,
      "write the script API reference as Markdown pages (index.md and one page per namespace) to DIR and exit");
  cli.add_option("--enter-gate", o.enterGateFile,
                 "run this Lua file as the start-up script instead of the built-in one");
  cli.add_flag("--fail-on-script-error", o.failOnScriptError, "end the run with exit code 1 on any Lua error");
  cli.add_flag("--window", o.window, "open a desktop window (accelerated renderer, software as fallback)");
  cli.add_option("--screen", o.screen, "screen size in pixels, WxH (default 720x1280, portrait)");
  cli.add_option("--screenshot", o.screenshot, "write the last frame as PNG to FILE");
  // Both values arrive as strings in one vector, the interval first and the folder second;
  // PrepareScreen converts and checks the interval.
  cli.add_option("--screenshot-every", o.screenshotEvery, "write a frame every SECONDS of game time into DIR")
      ->expected(2)
      ->type_name("SECONDS DIR");
  cli.add_option("--playthrough", o.playthrough, "play the steps of this Lua file; a failed step ends the run with 1");
  cli.add_option("--playthrough-out", o.playthroughOut,
                 "folder of the playthrough's screenshots (default: playthrough/ in the data folder)");
  cli.add_flag("--watch", o.watch,
               "reload the Lua world when a script under the project's HostLua/Lua/ changes (a script that does "
               "not compile is refused and shown; the running world stays)");
  cli.add_flag("--draw-every-frame", o.drawEveryFrame,
               "headless: draw every frame offscreen as a window would (for frame-time figures)");
  cli.add_option("--frame-report", o.frameReport,
                 "write the frame times (frames, longest, 99th percentile, median in ms) to FILE at the end");
  cli.add_option("--startup-report", o.startupReport,
                 "write when the first frame and each --startup-mark were drawn to FILE; the run ends once all are");
  cli.add_option("--startup-mark", o.startupMarks,
                 "LABEL=NODE: note the first drawn frame that shows this node path (repeatable)");
}

namespace {
// The screen, the window and the screenshots; an exit code on a bad value, else -1.
int PrepareScreen(const RunnerOptions& o) {
  if (!o.screen.empty()) {
    int w = 0, h = 0;
    // x receives the separator and rest catches anything after the height. "720x1280" yields 720,
    // 'x', 1280 and nothing more, so it passes; "720x1280p" leaves 'p' in rest and is refused.
    char x = 0, rest = 0;
    std::istringstream in(o.screen);
    // SetSize stands last in the chain, so it sees only a fully parsed pair, and its own refusal
    // of a size ends in the same message.
    if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || (in >> rest) || !engine::Screen::SetSize(w, h)) {
      std::cerr << "reelhost: --screen expects WxH with sides from 1 to 8192, got '" << o.screen << "'\n";
      return 2;
    }
  }
  auto& render = engine::render::RenderSystem::Get();
  render.Install();
  engine::Input::Install();
  engine::classic::EventSystem::Install();
  // A touch on a package-toolkit node (drawn above) does not reach the classic UI below it.
  engine::classic::EventSystem::SetTouchBlocker([](engine::Vector2 screen) {
    // Asked before inst(), so that touches go straight to the classic UI as long as no package UI
    // exists.
    if (!engine::ui::GRoot::exists()) return false;
    engine::ui::GRoot* root = engine::ui::GRoot::inst();
    engine::ui::GObject* hit = root->HitTestAt(root->ScreenToRoot(screen));
    // A hit on the root itself means that no node lay under the finger, so the touch is let
    // through; only a hit on something below the root blocks it.
    return hit != nullptr && hit != root;
  });
  engine::tween::TweenEngine::Get().Install();
  // Told before Install, so the choice is already known when the audio system sets itself up.
  engine::audio::AudioSystem::Get().SetWindowed(o.window);
  engine::audio::AudioSystem::Get().Install();
  if (o.screenshotEvery.size() == 2) {
    // Stays 0 when stod throws, so text that is no number fails the same range test as a zero or
    // negative interval.
    double every = 0;
    try {
      every = std::stod(o.screenshotEvery[0]);
    } catch (const std::exception&) {}
    // Written as a negated comparison because NaN compares false with everything and would slip
    // past "every <= 0". stod also reads "inf", which the second half refuses.
    if (!(every > 0) || !std::isfinite(every)) {
      std::cerr << "reelhost: --screenshot-every expects a positive number of seconds, got '" << o.screenshotEvery[0]
                << "'\n";
      return 2;
    }
    render.CaptureEvery(every, o.screenshotEvery[1]);
    engine::Debug::Log("reelhost->a frame every " + o.screenshotEvery[0] + " s of game time into " +
                       o.screenshotEvery[1]);
  }
  // Comes last, so a bad size or interval ends the run before a window has appeared.
  if (o.window) {
    std::string error;
    if (!render.OpenWindow("reelhost", error)) {
      std::cerr << "reelhost: --window: " << error << "\n";
      return 2;
    }
  }
  return -1;
}

// The UI node manager with the classic UI's root canvas (720 × 1280 reference) and its input
// mask (hidden) under the bootstrap object; it is the HTTP layer's wait mask.
void AddUIManager(engine::GameObject& root) {
  auto canvas = engine::GameObject::Create("UIRoot", &root);
  canvas->AddComponent<engine::classic::RectTransform>();
  canvas->AddComponent<engine::classic::Canvas>();
  canvas->AddComponent<engine::classic::CanvasScaler>()->SetReferenceResolution({720, 1280});
  auto mask = engine::GameObject::Create("uiMask", canvas.get());
  auto* rt = mask->AddComponent<engine::classic::RectTransform>();
  // Anchors in opposite corners together with a zero size delta stretch the mask over the whole
  // canvas, whatever size the canvas takes.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  // Black at 96 of 255, about 38 percent opacity, so the screen stays visible beneath the mask.
  mask->AddComponent<engine::classic::Image>()->SetColor(engine::render::Color::Rgba(0, 0, 0, 96));
  mask->SetActive(false);
  auto* manager = root.AddComponent<UIManager>();
  manager->root = engine::Ref<engine::GameObject>(canvas);
  manager->uiMask = engine::Ref<engine::GameObject>(mask);
  // An existing pool is kept; adding a second component would leave two pools side by side.
  if (PoolManager::Instance() == nullptr) root.AddComponent<PoolManager>();
}
}  // namespace

// The order of the steps matters. Registrars come first because the documentation flags print what
// has been registered, the data folder is locked before this function puts anything into it, and
// the managers are queued last, so a refused option leaves none of them queued.
int PrepareRunner(const RunnerOptions& o) {
  AddScriptApiRegistrars();
  engine::lua::Api::AddRegistrar("net.sockets", &RegisterNetSocketsLua);
  engine::lua::Api::AddRegistrar("net.http", &RegisterNetHttpLua);
  engine::lua::Api::AddRegistrar("net.api", &RegisterNetApiLua);
  engine::lua::Api::AddRegistrar("sdk", &RegisterSdkLua);
  engine::lua::Api::AddRegistrar("sdk.managers", &RegisterSdkManagersLua);
  engine::lua::Api::AddRegistrar("master", &RegisterMasterLua);
  engine::lua::Api::AddRegistrar("sdk.services", &RegisterSdkServicesLua);
  engine::lua::Api::AddRegistrar("sdk.ad", &RegisterSdkAdLua);
  engine::lua::Api::AddRegistrar("currency", &currency::RegisterCurrencyLua);
  engine::lua::Api::AddRegistrar("cashout.model", &SRedeem::RegisterRedeemModelLua);
  engine::lua::Api::AddRegistrar("cashout.payout", &RegisterRedeemPayoutLua);
  engine::lua::Api::AddRegistrar("cashout.presenter", &RegisterRedeemPresenterLua);
  engine::lua::Api::AddRegistrar("cashout.cards", &RegisterRedeemCardLua);
  engine::lua::Api::AddRegistrar("engine.render", &engine::render::RegisterRenderLua);
  engine::lua::Api::AddRegistrar("engine.input", &engine::RegisterInputLua);
  engine::lua::Api::AddRegistrar("ui.tween", &ui::RegisterTweenLua);
  engine::lua::Api::AddRegistrar("engine.ui", &engine::ui::RegisterUiLua);
  engine::lua::Api::AddRegistrar("engine.classic", &engine::classic::RegisterClassicLua);
  engine::classic::RegisterComponentTypes();
  engine::lua::Api::AddRegistrar("dialog", &RegisterDialogLua);
  engine::lua::Api::AddRegistrar("cashout.ui", &RegisterRedeemUILua);
  engine::lua::Api::AddRegistrar("cashout.dialogs", &RegisterRedeemDialogLua);
  engine::lua::Api::AddRegistrar("cashout.infodialogs", &RegisterRedeemInfoDialogsLua);
  engine::lua::Api::AddRegistrar("engine.audio", &engine::audio::RegisterAudioLua);
  engine::lua::Api::AddRegistrar("ui.sound", &RegisterSoundLua);
  engine::lua::Api::AddRegistrar("ui.debug", &RegisterDebugControlLua);
  RegisterDebugControlComponent();
  RegisterWidgetTypes();
  engine::lua::Api::AddRegistrar("ui.pool", &RegisterPoolLua);
  engine::lua::Api::AddRegistrar("ui.manager", &RegisterUIManagerLua);
  engine::lua::Api::AddRegistrar("ui.widgets", &RegisterWidgetLua);
  engine::lua::Api::AddRegistrar("ui.loading", &RegisterLoadingLua);
  RegisterLoadingScreens();  // the loading furniture, the downloaders' screens, the restart
  Master::SDialogManager::InstallRestartCleanup();  // open dialogs end with the old world
  restart::AddDisposer(&RemoveScriptPresenterListeners);  // so do the scripts' presenter listeners
  sdk::bridge::android::RegisterAndroidBridge();  // chosen when the platform is Android
  // Must follow the registrations above, or the annotations would lack those functions. It returns
  // before the data folder is locked, so writing documentation neither needs nor takes the lock.
  // With both documentation flags given, this one wins and the pages are not written.
  if (!o.luaApiFile.empty()) {
    std::ofstream out(o.luaApiFile);
    if (!out) {
      std::cerr << "reelhost: cannot write " << o.luaApiFile << "\n";
      return 2;
    }
    engine::lua::Api::Get().WriteAnnotations(out);
    return 0;
  }
  if (!o.luaApiDocDir.empty()) {
    // The error code keeps create_directories from throwing. Its value is not examined: whether
    // the folder is usable shows below, in whether any page was written.
    std::error_code ec;
    std::filesystem::create_directories(o.luaApiDocDir, ec);
    auto pages = engine::lua::Api::Get().WriteReference(o.luaApiDocDir);
    if (pages.empty()) {
      std::cerr << "reelhost: cannot write the reference into " << o.luaApiDocDir << "\n";
      return 2;
    }
    // Gaps in the reference are listed on the error stream but do not fail the run; the exit code
    // stays 0.
    for (const std::string& missing : engine::lua::Api::Get().MissingDocs())
      std::cerr << "reelhost: the script API reference lacks: " << missing << "\n";
    std::cout << "reelhost: wrote " << pages.size() << " pages of the script API reference to " << o.luaApiDocDir
              << " (start at index.md)\n";
    return 0;
  }
  if (!o.enterGateFile.empty()) {
    // On some platforms an input stream opens a folder without complaint and then reads nothing,
    // which would pass for an empty script, so folders are ruled out first.
    std::error_code ec;
    if (std::filesystem::is_directory(o.enterGateFile, ec)) {
      std::cerr << "reelhost: --enter-gate: " << o.enterGateFile << " is a folder, not a Lua file\n";
      return 2;
    }
    std::ifstream in(o.enterGateFile, std::ios::binary);
    if (!in) {
      std::cerr << "reelhost: cannot read " << o.enterGateFile << "\n";
      return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // An empty file is accepted as a script that does nothing; the comment line keeps the text
    // given to GameMaster from being empty.
    if (text.empty()) text = "-- empty start-up script\n";
    // Lua takes a chunk name that begins with "@" as a file name, so its error messages show this
    // path and the line in it.
    GameMaster::SetBuiltInEnterGate(text, "@" + o.enterGateFile);
  }
  const std::string dataDir = engine::Paths::PersistentDataPath();
  // Everything below that uses the data folder, such as the clock note, the development server's
  // log and the default playthrough folder, relies on this lock. Without it the run stops here.
  if (auto error = LockDataFolder(dataDir)) {
    std::cerr << "reelhost: " << *error << "\n";
    return 2;
  }
  NoteClockKind(dataDir, engine::Clock::IsVirtual());
  g_failOnScriptError = o.failOnScriptError;
  if (g_failOnScriptError) {
    // The handler picks out Lua errors by their dynamic type and asks the loop to end with 1. For
    // other exceptions it does nothing, so they do not change the exit code here.
    engine::Application::SetExceptionHandler([](const std::exception& e) {
      if (dynamic_cast<const engine::lua::LuaError*>(&e) != nullptr) engine::Application::Instance().Quit(1);
    });
  }
  // Downloaded bundles hold code: with the team's public key set, only signed bundles open.
  std::string publicKey = engine::Settings::GetString("content.public_key");
  if (!publicKey.empty()) {
    // A key that is set but malformed stops the run. Falling back to the branch below would drop
    // the signature check although the settings asked for it.
    if (!engine::AssetBundle::SetContentPublicKey(publicKey)) {
      std::cerr << "reelhost: content.public_key is not a valid Ed25519 public key\n";
      return 2;
    }
  } else {
    engine::Debug::LogWarning(
        "reelhost->no content public key set: bundles are checked by their authenticated encryption only");
  }
  // A slow machine on demand: real time slept in every frame (checks that a stepped run does
  // not depend on the machine's speed).
  if (int64_t ms = engine::Settings::GetInt("run.frame_sleep_ms", 0); ms > 0)
    engine::Application::Instance().AddFrameHook([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  // Applies to a virtual clock only, since such a clock advances by steps while network replies
  // take real time. It is on unless run.network_hold switches it off, with 30 seconds where no
  // other number is set.
  if (engine::Clock::IsVirtual() && engine::Settings::GetBool("run.network_hold", true))
    HoldClockForNetwork(engine::Settings::GetDouble("run.network_hold_seconds", 30));
  // Runs before the managers are queued, so the addresses and the key it adds to the settings are
  // in place by the time the start scene builds them.
  if (engine::Settings::GetBool("reeldev.start") && !StartDevServer()) {
    std::cerr << "reelhost: reeldev.start is set but the development server did not start\n";
    return 2;
  }
  if (int screen = PrepareScreen(o); screen >= 0) return screen;
  engine::render::RenderSystem::Get().SetDrawEveryFrame(o.drawEveryFrame);
  if (!o.frameReport.empty()) frames::Start(o.frameReport);
  if (!o.startupReport.empty()) {
    // All marks are parsed before startup::Start is called, so one malformed mark ends the run
    // without a frame hook having been installed.
    std::vector<startup::Mark> marks;
    for (const std::string& text : o.startupMarks) {
      startup::Mark mark;
      std::string error;
      if (!startup::ParseMark(text, mark, error)) {
        std::cerr << "reelhost: --startup-mark " << error << "\n";
        return 2;
      }
      marks.push_back(std::move(mark));
    }
    startup::Start(o.startupReport, std::move(marks));
  } else if (!o.startupMarks.empty()) {
    // Marks have nowhere to be written without a report file, so giving them alone is a usage
    // error instead of being silently ignored.
    std::cerr << "reelhost: --startup-mark needs --startup-report\n";
    return 2;
  }
  if (o.watch) watch::Start(LuaManager::ProjectDataPath() + "/HostLua/Lua");
  if (!o.playthrough.empty()) {
    std::string out = o.playthroughOut.empty() ? (std::filesystem::path(dataDir) / "playthrough").string()
                                               : o.playthroughOut;
    std::string error;
    if (!playthrough::Start(o.playthrough, out, error)) {
      std::cerr << "reelhost: --playthrough: " << error << "\n";
      return 2;
    }
  }
  RegisterContentManagers();  // FileMaster and DownloadManager
  // Nothing is created here: these functions are stored and receive the scene's root object later,
  // when the start scene calls them. AddUIManager fits the same shape.
  StartScene::AddManager("LuaManager", [](engine::GameObject& root) { root.AddComponent<LuaManager>(); });
  StartScene::AddManager("LoadManager", [](engine::GameObject& root) { root.AddComponent<LoadManager>(); });
  StartScene::AddManager("NetworkManager", [](engine::GameObject& root) { root.AddComponent<NetworkManager>(); });
  StartScene::AddManager("SoundManager", [](engine::GameObject& root) { root.AddComponent<SoundManager>(); });
  StartScene::AddManager("UIManager", &AddUIManager);
  return -1;
}

// The exit code is threaded through the steps. The playthrough may replace it, while the reports
// and the screenshot only turn a 0 into a 1. A run that ended with 2 therefore stays at 2 when its
// frame report fails, and a run that ended with 0 becomes 1.
int FinishRunner(int exitCode, const RunnerOptions& o) {
  if (!o.playthrough.empty()) exitCode = playthrough::Finish(exitCode);
  // Finish is the left operand, so it runs even when the exit code is already non-zero; swapping
  // the operands would skip the report for failed runs. The same holds for the start-up report
  // below.
  if (!frames::Finish() && exitCode == 0) exitCode = 1;
  if (!startup::Finish() && exitCode == 0) exitCode = 1;
  // Needs the renderer as the loop left it, so it has to come before Reset.
  if (!o.screenshot.empty()) {
    if (engine::render::RenderSystem::Get().CaptureTo(o.screenshot))
      engine::Debug::Log("reelhost->last frame written to " + o.screenshot);
    else if (exitCode == 0) exitCode = 1;
  }
  watch::Stop();
  engine::render::RenderSystem::Get().Reset();
  engine::audio::AudioSystem::Get().Close();  // completes the disk driver's file
  // Called whether or not reeldev.start was set, and last, so the server stays up while the other
  // parts shut down.
  g_devServer.Stop();
  return exitCode;
}
