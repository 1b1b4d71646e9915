#include "lua/HotUpdateScript.h"

// host.HotUpdate.Update{...}: checks a content group against the content server, downloads what
// changed (verified by size and SHA-1, then recorded in the local version file) and loads the
// group's Lua bundles. Written with the downloader's own operations, so a game that needs a
// different order can copy it and change it.
const char* const kHotUpdateScript = R"LUA(
local HotUpdate = {}

-- Splits text at any of the characters of the class `seps`, keeping empty parts.
local function Split(text, seps)
  local out, pos = {}, 1
  while true do
    local s = string.find(text, seps, pos)
    if not s then
      out[#out + 1] = string.sub(text, pos)
      return out
    end
    out[#out + 1] = string.sub(text, pos, s - 1)
    pos = s + 1
  end
end
HotUpdate.Split = Split

-- The entries of a version file after its header: {key, hash, size, entry} each.
function HotUpdate.ParseVersionFile(text)
  local entries = Split(text, "[\n\t]")
  local out = {}
  for i = 2, #entries do
    local entry = entries[i]
    local f = Split(entry, "[|@]")
    if f[1] ~= "" then
      local size = math.tointeger(tonumber(f[3] or ""))
      if f[2] == nil or size == nil or size < 0 then return nil, "bad version entry '" .. entry .. "'" end
      out[#out + 1] = {key = f[1], hash = f[2], size = size, entry = entry}
    end
  end
  return out
end

local function LuaBundlesOf(keys)
  local out = {}
  for _, key in ipairs(keys) do
    if string.match(key, "^[^/]+/lua%.abpack$") then out[#out + 1] = key end
  end
  table.sort(out)
  return out
end

-- opts: group (required), version, ftp (default: DownloadManager.ftp, the content.url setting),
-- luaBundles (default: every "<name>/lua.abpack" of the group), onProgress(fraction, text),
-- onDone(ok, error). One update at a time.
function HotUpdate.Update(opts)
  local dm = host.DownloadManager.Instance
  local lm = host.LuaManager.Instance
  local group = opts.group
  local function Done(ok, err)
    if ok then
      host.engine.Debug.Log("HotUpdate->" .. group .. " ready")
    else
      host.engine.Debug.LogError("HotUpdate->" .. tostring(group) .. ": " .. tostring(err))
    end
    if opts.onDone then opts.onDone(ok, err) end
  end
  if type(group) ~= "string" or group == "" then return Done(false, "no group given") end
  if dm == nil or lm == nil then return Done(false, "no DownloadManager or LuaManager") end
  if opts.ftp then dm.ftp = opts.ftp end
  if opts.version then dm.version = tostring(opts.version) end

  local function Load(keys)
    local names = opts.luaBundles or LuaBundlesOf(keys)
    if #names == 0 then return Done(true) end
    for _, name in ipairs(names) do
      lm:UnloadLuaAB(name)
      lm:AddLoadTask(name)
    end
    local listener = "HotUpdate." .. group
    lm:AddLoadFinishCallback(listener, function()
      if lm.loadTaskCount > 0 then return end
      lm:RemoveLoadFinishCallback(listener)
      for _, name in ipairs(names) do
        if not lm:IsLuaABLoaded(name) then return Done(false, "Lua bundle " .. name .. " did not load") end
      end
      Done(true)
    end)
  end

  local function LocalKeys()
    dm:GetLocalGroupMsg(group)
    local keys = {}
    for key in pairs(dm.localMsgDic[group] or {}) do keys[#keys + 1] = key end
    return keys
  end

  local function OnVersionFile(body)
    local entries, err = HotUpdate.ParseVersionFile(body)
    if not entries then return Done(false, err) end
    if #entries == 0 and body == "" then return Done(false, "empty version file") end
    dm:GetLocalGroupMsg(group)
    local have = dm.localMsgDic[group] or {}
    local keys, units, total = {}, {}, 0
    local base = dm.ftp .. "Android/version_" .. dm.version .. "/"
    for _, e in ipairs(entries) do
      keys[#keys + 1] = e.key
      if have[e.key] ~= e.entry then
        units[#units + 1] = host.DownLoadFileUnit.New(base .. e.key, e.key, group,
          host.StaticData.downloadPath .. "/" .. e.key, e.hash, e.size, e.entry)
        total = total + e.size
      end
    end
    if #units == 0 then
      host.engine.Debug.Log("HotUpdate->" .. group .. " is up to date (version " .. dm.version .. ")")
      return Load(keys)
    end
    if dm.curDownLoadLine > 0 or dm.m_downLoadList.Count > 0 then
      return Done(false, "another download is running")
    end
    host.engine.Debug.Log("HotUpdate->" .. group .. ": " .. #units .. " file(s) to download, version " .. dm.version)
    for _, u in ipairs(units) do dm.m_downLoadList:Enqueue(u) end
    dm.m_downloadSize = dm.m_downloadSize + total
    local groups, current = dm.m_downloadGroupsSize, dm.m_currentGroupsSize
    groups[group], current[group] = total, 0
    dm.m_downloadGroupsSize, dm.m_currentGroupsSize = groups, current
    if opts.onProgress then dm:ChangeDownloadCallback(group, opts.onProgress) end
    dm.allDownloadFinishCallBack = function()
      dm.allDownloadFinishCallBack = nil
      Load(keys)
    end
    for _ = 1, math.min(#units, dm.downLoadLine - dm.curDownLoadLine) do dm:StartDownLoad() end
  end

  local url = dm:GetVersionFileURL(group)
  host.NetworkManager.Instance:Get(url, false, OnVersionFile, function(err)
    if dm:IsHaveLocalGroup(group) then
      host.engine.Debug.LogWarning("HotUpdate->" .. group .. ": no version file (" .. tostring(err) ..
        "), running the content already downloaded")
      Load(LocalKeys())
    elseif opts.luaBundles then
      host.engine.Debug.LogWarning("HotUpdate->" .. group .. ": no version file (" .. tostring(err) ..
        "), loading the packaged Lua bundles")
      Load(opts.luaBundles)
    else
      Done(false, "no version file (" .. tostring(err) .. ") and no local copy")
    end
  end)
end

host.HotUpdate = HotUpdate
)LUA";
