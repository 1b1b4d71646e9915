/*
 * Serves the current time as plain text and as a Date header, each shifted by its own configured
 * offset.
 */
#include "app/reeldev/TimeRoutes.h"

#include "app/reeldev/DevClock.h"

namespace {

// Rounds down below zero too, where plain division would round towards it: -1 gives -1 and -1500
// gives -2.
int64_t FloorSeconds(int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

}  // namespace

void TimeRoutes::Register(httplib::Server& server) {
  server.Get(Exact(config_.timePath), [this](const httplib::Request& req, httplib::Response& res) {
    bool millis = config_.millis;
    // Overrides the configured unit for this request; an absent or different value keeps it.
    std::string unit = req.get_param_value("unit");
    if (unit == "ms") millis = true;
    else if (unit == "s") millis = false;
    int64_t now = DevClock::NowMillis(config_.timeOffsetSeconds);
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::to_string(millis ? now : FloorSeconds(now)), "text/plain");
  });
  server.Get(Exact(config_.datePath), [this](const httplib::Request&, httplib::Response& res) {
    int64_t now = DevClock::NowMillis(config_.dateOffsetSeconds);
    res.set_header("Date", DevClock::HttpDate(FloorSeconds(now)));
    res.set_header("Cache-Control", "no-store");
    res.set_content("<!doctype html><title>reeldev</title><p>reeldev</p>\n", "text/html");
  });
}
