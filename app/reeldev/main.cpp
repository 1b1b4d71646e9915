// reeldev: the local development server. The configuration server, the content server with
// fault injection, the time endpoint and a "Date" site, the event-report and log endpoints, and
// a TCP game server. See app/reeldev/README.md.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/reeldev/ConfigRoutes.h"
#include "app/reeldev/ContentRoutes.h"
#include "app/reeldev/DevConfig.h"
#include "app/reeldev/DevServer.h"
#include "app/reeldev/Envelope.h"
#include "app/reeldev/GameServer.h"
#include "app/reeldev/PaymentConfig.h"
#include "app/reeldev/PaymentRoutes.h"
#include "app/reeldev/ReportRoutes.h"
#include "app/reeldev/TimeRoutes.h"
#include "app/reeldev/startup/StartupLines.h"
#include "engine/base/Debug.h"
#include "engine/base/Settings.h"

namespace {

using engine::Settings;

// Returns -1 when start-up may go on, otherwise the exit code. The file is read first and the
// assignments are applied over it, so --set wins.
int LoadSettings(const std::string& configPath, const std::vector<std::string>& assignments) {
  if (!configPath.empty()) {
    std::string err;
    if (!std::filesystem::is_regular_file(configPath)) {
      std::fprintf(stderr, "reeldev: config file %s not found\n", configPath.c_str());
      return 2;
    }
    if (!Settings::LoadFile(configPath, &err)) {
      std::fprintf(stderr, "reeldev: cannot read %s: %s\n", configPath.c_str(), err.c_str());
      return 2;
    }
    // Files named in the config file are relative to the file itself.
    std::filesystem::path dir = std::filesystem::absolute(configPath).parent_path();
    // With the file at /srv/dev/reeldev.toml, a path value "../data" becomes "/srv/data". This
    // runs before the assignments, so a relative path given with --set is left as typed.
    for (const auto& [key, value] : Settings::All())
      if (DevConfig::IsPathKey(key) && !value.empty() && std::filesystem::path(value).is_relative())
        Settings::Set(key, (dir / value).lexically_normal().string());
  }
  for (const auto& a : assignments)
    if (!Settings::SetFromAssignment(a)) {
      std::fprintf(stderr, "reeldev: --set expects key=value, got '%s'\n", a.c_str());
      return 2;
    }
  return -1;
}

}  // namespace

// Settles the configuration, blocks the stop signals, builds the route groups, binds the ports,
// announces them, and then waits for a signal. Exit code 2 means bad arguments or configuration, 1
// a port that could not be bound, and 0 a normal stop or a request for help.
int main(int argc, char** argv) {
  CLI::App cli{"reeldev: local development server for reelhost"};
  std::string configPath, host, logFile;
  // -1 marks an option that was not given, since 0 is a valid request for a free port.
  int port = -1, tcpPort = -1;
  std::vector<std::string> assignments;
  cli.add_option("--config", configPath, "configuration file (TOML)");
  cli.add_option("--host", host, "address to listen on (default 127.0.0.1)");
  cli.add_option("--port", port, "HTTP port; 0 picks a free one")->check(CLI::Range(0, 65535));
  cli.add_option("--tcp-port", tcpPort, "TCP game server port (starts it); 0 picks a free one")
      ->check(CLI::Range(0, 65535));
  cli.add_option("--set", assignments, "override a setting: section.key=value");
  cli.add_option("--log-file", logFile, "also append every log line to this file");
  // cli.exit prints the message or help text and returns 0 for help; its other codes are folded
  // into 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) { return cli.exit(e) == 0 ? 0 : 2; }
  if (int rc = LoadSettings(configPath, assignments); rc >= 0) return rc;
  // The dedicated options are written last, so they beat both the file and --set. Only those
  // actually given are written, which keeps configured values intact.
  if (!host.empty()) Settings::Set("server.host", host);
  if (port >= 0) Settings::Set("server.port", std::to_string(port));
  if (tcpPort >= 0) Settings::Set("tcp.port", std::to_string(tcpPort));
  if (!logFile.empty()) Settings::Set("log.file", logFile);

  DevConfig config;
  std::string error;
  if (!DevConfig::FromSettings(config, &error)) {
    std::fprintf(stderr, "reeldev: %s\n", error.c_str());
    return 2;
  }
  for (auto t : {engine::LogType::Log, engine::LogType::Warning, engine::LogType::Error})
    engine::Debug::SetStackTraceMode(t, engine::StackTraceMode::None);
  if (auto f = Settings::GetString("log.file"); !f.empty()) engine::Debug::SetLogFile(f);

  // Signals are taken by sigwait below; every thread started from here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed raises SIGPIPE, which would end the process by
  // default; ignored, the write just fails with an error.
  signal(SIGPIPE, SIG_IGN);

  // Declared before http because ReportRoutes keeps a reference to it: locals are destroyed in
  // reverse order, so the envelope outlives the server and its routes.
  Envelope envelope(config.envelope);
  DevServer http(config.host);
  http.Add(std::make_unique<ConfigRoutes>(config.startup, envelope, config.timeOffsetSeconds));
  // Without a content root the group is not added at all; a warning further down says so.
  if (!config.content.root.empty()) http.Add(std::make_unique<ContentRoutes>(config.content, config.admin));
  http.Add(std::make_unique<TimeRoutes>(TimeRoutesConfig{config.timePath, config.timeMillis, config.timeOffsetSeconds,
                                                         config.datePath, config.dateOffsetSeconds}));
  ReportRoutesConfig reports;
  reports.capacity = config.reportCapacity;
  reports.admin = config.admin;
  // The envelope clock of the log endpoint uses the offset of the time endpoint, so a client that
  // takes its time from there agrees with it.
  reports.clockOffsetSeconds = config.timeOffsetSeconds;
  http.Add(std::make_unique<ReportRoutes>(reports, envelope));
  PaymentConfig payment;
  if (!PaymentConfig::FromSettings(payment, &error)) {
    std::fprintf(stderr, "reeldev: %s\n", error.c_str());
    return 2;
  }
  if (payment.enabled) {
    // A null result means the routes could not be set up, with the reason in error; payment
    // support that is enabled but unusable stops the start.
    auto routes = PaymentRoutes::Create(payment, &error);
    if (!routes) {
      std::fprintf(stderr, "reeldev: %s\n", error.c_str());
      return 2;
    }
    http.Add(std::move(routes));
  }

  // Binding comes before the announcement because port 0 is resolved here: the value returned is
  // the port to print, not config.port.
  int httpPort = http.Bind(config.port);
  if (httpPort < 0) {
    std::fprintf(stderr, "reeldev: cannot listen on %s:%d\n", config.host.c_str(), config.port);
    return 1;
  }
  // Stays null when the game server is off, which the later steps test before they use it.
  std::unique_ptr<GameServer> game;
  int gamePort = -1;
  if (config.tcp.enabled) {
    game = std::make_unique<GameServer>(config.tcp);
    gamePort = game->Bind(config.host, config.tcp.port);
    if (gamePort < 0) {
      std::fprintf(stderr, "reeldev: cannot listen for the game server on %s:%d\n", config.host.c_str(),
                   config.tcp.port);
      return 1;
    }
  }
  // An IPv6 address needs brackets in a URL so that its colons are not taken for the port
  // separator: "::1" with port 8080 prints as [::1]:8080.
  std::string urlHost = config.host.find(':') != std::string::npos ? "[" + config.host + "]" : config.host;
  std::printf("%s%s:%d\n", reeldev::kListeningLine, urlHost.c_str(), httpPort);
  if (game) std::printf("%s%s:%d\n", reeldev::kTcpServerLine, config.host.c_str(), gamePort);
  // Standard output is fully buffered when it is a pipe, so without the flush a parent program
  // reading these lines could wait indefinitely.
  std::fflush(stdout);
  if (config.content.root.empty()) engine::Debug::LogWarning("reeldev->no content.root: the content server is off");
  if (config.startup.bundle.empty() && config.startup.devices.empty())
    engine::Debug::LogWarning("reeldev->no startup.bundle: the configuration endpoint refuses every request");

  // Set by the HTTP thread once Run has returned. The shutdown loop needs it because join alone
  // would block without a chance to repeat Stop.
  std::atomic<bool> httpDone{false};
  std::thread httpThread([&http, &httpDone] {
    http.Run();
    httpDone = true;
  });
  if (game) game->Start();

  int sig = 0;
  // Needs the signals blocked, as done above; otherwise their default action would end the process
  // before the orderly stop below.
  sigwait(&stopSignals, &sig);
  engine::Debug::Log("reeldev->stopping on signal " + std::to_string(sig));
  if (game) game->Stop();
  // A stop that lands before the listen loop has started is lost: repeat it until the loop ends.
  while (true) {
    http.Stop();
    if (httpDone) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The thread uses http and httpDone by reference, so it must finish before they go out of scope;
  // destroying a thread that is still joinable would also terminate the program.
  httpThread.join();
  return 0;
}
