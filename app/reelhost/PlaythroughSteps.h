/*
 * Holds the Lua half of a playthrough as one string: the global step functions a script calls, and
 * the start and tick functions the C++ side calls. The script lives in a coroutine, and steps that
 * have to wait yield from it, so that the game can run a frame before the next tick resumes them
 * at the same place. Each step first goes through begin, which counts it and records its name and
 * arguments for the failure text. A failed step raises a Lua error, which ends the coroutine and
 * comes back from the tick as "failed:" and the message.
 */
#pragma once
// The step library of a playthrough, written on the runner's primitives (passed as arguments).
namespace playthrough {

// Error level 3 in fail blames the script line that called the step, so fail must be called
// directly from a step function, not from a helper. wait allows 1e-9 s, so that rounding in summed
// frame times does not cost an extra frame. drag reads the clock after the touch-down frame: 0.5 s
// at 0.25 s a frame moves at t = 0, 0.5 and 1, and a duration of 0 still gives one move, at the
// end point. locate and find return the reason in y's place when x is nil. __playthrough_start
// must come before the first tick.
inline constexpr const char* kSteps = R"LUA(
local now, findNode, anytext, touch, typein, key, shotAt, measure = ...
local frame = coroutine.yield
local step, what = 0, ""
-- A playthrough reads no files and runs no commands.
io, os, debug, package, dofile, loadfile, load, require = nil, nil, nil, nil, nil, nil, nil, nil

-- x, y and text of a shown node, or nil and why.
local function find(path)
  local found = findNode(path)
  if type(found) == "string" then return nil, found end
  return found.x, found.y, found.text
end
local function shot(name)
  local why = shotAt(name)
  if why ~= "" then return nil, why end
  return true
end

local function begin(name, ...)
  step = step + 1
  local args = {}
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    args[#args + 1] = type(v) == "string" and string.format("%q", v) or tostring(v)
  end
  what = name .. "(" .. table.concat(args, ", ") .. ")"
end
-- Input injected in a frame is delivered at the start of the next one and handled in its
-- Update: a step that gave input returns one frame after that.
local function settle()
  frame()
  frame()
end
local function fail(msg) error(string.format("step %d, %s: %s", step, what, msg), 3) end

-- A node path or a point {x, y} in screen pixels; x, y or nil and why.
local function locate(target)
  if type(target) == "table" then return target[1] or target.x, target[2] or target.y end
  if type(target) ~= "string" then return nil, "expects a node path or a point {x, y}" end
  local x, y, why = find(target)
  if x == nil then return nil, y end
  return x, y
end

function wait(seconds)
  begin("wait", seconds)
  if type(seconds) ~= "number" or seconds < 0 then fail("expects seconds of game time (0 or more)") end
  local untilTime = now() + seconds
  while now() < untilTime - 1e-9 do frame() end
end

function wait_for(target, timeout)
  begin("wait_for", target, timeout)
  timeout = timeout or 10
  local last
  local untilTime = now() + timeout
  while true do
    local x, why = locate(target)
    if x ~= nil then return end
    last = why
    if now() >= untilTime then fail(string.format("not shown within %g s (%s)", timeout, last)) end
    frame()
  end
end

function wait_text(text, timeout)
  begin("wait_text", text, timeout)
  timeout = timeout or 10
  local untilTime = now() + timeout
  while not anytext(text) do
    if now() >= untilTime then fail(string.format("no visible text contains %q within %g s", text, timeout)) end
    frame()
  end
end

local function tapAt(x, y)
  touch(0, x, y)
  frame()
  touch(2, x, y)
  settle()
end

function tap(target, y)
  if type(target) == "number" then
    begin("tap", target, y)
    if type(y) ~= "number" then fail("expects a node path or x, y") end
    return tapAt(target, y)
  end
  begin("tap", target)
  local x, ny = locate(target)
  if x == nil then fail(ny) end
  tapAt(x, ny)
end

function drag(from, to, seconds)
  begin("drag", from, to, seconds)
  local x1, y1 = locate(from)
  if x1 == nil then fail("from: " .. y1) end
  local x2, y2 = locate(to)
  if x2 == nil then fail("to: " .. y2) end
  seconds = seconds or 0.3
  touch(0, x1, y1)
  frame()
  local start = now()
  repeat
    local t = seconds > 0 and math.min(1, (now() - start) / seconds) or 1
    touch(1, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)
    frame()
  until t >= 1
  touch(2, x2, y2)
  settle()
end

function type_text(text)
  begin("type_text", text)
  if type(text) ~= "string" then fail("expects a string") end
  typein(text)
  settle()
end

function press(name)
  begin("press", name)
  if type(name) ~= "string" then fail("expects a key name such as \"Return\"") end
  key(name)
  settle()
end

function expect(target)
  begin("expect", target)
  local x, why = locate(target)
  if x == nil then fail(why) end
end

function expect_gone(target)
  begin("expect_gone", target)
  if locate(target) ~= nil then fail("the node is shown") end
end

-- expect_text(text): some visible node's text contains it; expect_text(path, text): that node's.
function expect_text(path, text)
  if text == nil then
    begin("expect_text", path)
    if not anytext(path) then fail("no visible text contains " .. string.format("%q", path)) end
    return
  end
  begin("expect_text", path, text)
  local x, y, shown = find(path)
  if x == nil then fail(y) end
  if not string.find(shown, text, 1, true) then fail(string.format("the node shows %q", shown)) end
end

-- The text a node shows now (for comparisons written in the playthrough).
function text_of(path)
  begin("text_of", path)
  local x, y, shown = find(path)
  if x == nil then fail(y) end
  return shown
end

function check(ok, message)
  begin("check")
  if not ok then fail(message or "the check failed") end
end

function screenshot(name)
  begin("screenshot", name)
  local ok, why = shot(name)
  if not ok then fail(why) end
  frame()
end

-- measure_frames(true): the run's frame report (--frame-report) counts the frames from here on,
-- dropping those before the first call; measure_frames(false) stops counting.
function measure_frames(on)
  begin("measure_frames", on)
  if type(on) ~= "boolean" then fail("expects true or false") end
  measure(on)
end

function step_count() return step end

-- The runner's side: the playthrough as a coroutine, resumed once a frame.
local co
function __playthrough_start(chunk) co = coroutine.create(chunk) end
function __playthrough_tick()
  local ok, err = coroutine.resume(co)
  if not ok then return "failed:" .. tostring(err) end
  if coroutine.status(co) == "dead" then return "passed" end
  return "running"
end
)LUA";

}  // namespace playthrough
