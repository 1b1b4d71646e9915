/*
 * Wraps the HTTP server that the route modules share. The constructor sets socket options, logging
 * and error answers; then modules are added, Bind opens the port and Run blocks until Stop is
 * called from elsewhere.
 */
#include "app/reeldev/DevServer.h"

#include <sys/socket.h>

#include "engine/base/Debug.h"

DevServer::DevServer(std::string host) : host_(std::move(host)) {
  // The library's default also sets SO_REUSEPORT, which lets a second server share a busy port.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    // Lets a restarted server bind again while old connections of the port are still in TIME_WAIT.
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // One request a connection: an idle keep-alive connection would hold its worker, and so the
  // shutdown, for the keep-alive time.
  server_.set_keep_alive_max_count(1);
  server_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    // An answer sent through a content provider has an empty body, so its announced length is
    // logged instead.
    size_t size = res.content_length_ > 0 ? res.content_length_ : res.body.size();
    engine::Debug::Log("DevServer->" + req.method + " " + RouteModule::Printable(req.path) + " " +
                       std::to_string(res.status) + " " + std::to_string(size));
  });
  server_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Fills in a plain text just where the route left none, so JSON errors from the modules
    // survive.
    if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain");
  });
  server_.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown exception";
    try {
      // Rethrowing is the way to reach the message; it goes to the log, while the client sees a
      // bare 500.
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) { what = e.what(); } catch (...) {
    }
    engine::Debug::LogError("DevServer->" + req.method + " " + RouteModule::Printable(req.path) + " failed: " + what);
    res.status = 500;
    res.set_content("500\n", "text/plain");
  });
}

// Stops before the members go: modules_ is destroyed ahead of server_, whose handlers point into
// the modules.
DevServer::~DevServer() { Stop(); }

void DevServer::Add(std::unique_ptr<RouteModule> module) {
  module->Register(server_);
  // Handlers capture the module's address, which moving the unique_ptr doesn't change.
  modules_.push_back(std::move(module));
}

int DevServer::Bind(int port) {
  if (port == 0) return server_.bind_to_any_port(host_);
  return server_.bind_to_port(host_, port) ? port : -1;
}

void DevServer::Run() { server_.listen_after_bind(); }

void DevServer::Stop() { server_.stop(); }
