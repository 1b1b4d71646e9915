-- Start-up script of the frame-time benchmark: the demo game with the cash-out UI in charge, a
-- cash-out configuration of 200 cards on one page, and ten downloads that run all the time (each
-- started again as soon as it ends). The benchmark puts `benchDownload` = {url, hash, length,
-- dir} in front of this file: url is a file server's prefix to which a number is added.
demoCashOutUI = true

local CARDS = 200
local config = require("game.cashout_config")
local items = {}
for i = 1, CARDS do
  local cash = 0.1 * i
  items[i] = string.format('{"id": %d, "costType": 1, "cashValue": %.2f, "target": %.2f, "verifyDay": 0,'
    .. ' "queueId": 0, "taskList": [[1, 1]], "activityId": %d, "pageId": 1, "repeat": 0}', i, cash, cash, i)
end
config.redeemConfig = '{"redeem": {"a": 300, "r": 0.2, "s": 0.5, "f": 0.05, "needCoinType": 2,'
  .. ' "pageIdList": [1], "pageModeList": [0], "itemList": [' .. table.concat(items, ", ") .. ']}}'

require("game.main").Start()

local LINES = 10
local dm = host.DownloadManager.Instance
local started, done, failed = 0, 0, 0
local function download(line)
  started = started + 1
  local key = tostring(started)
  local unit = host.DownLoadFileUnit.New(benchDownload.url .. key, key, "bench",
    benchDownload.dir .. "/line" .. line, benchDownload.hash, benchDownload.length, "")
  dm:DownLoading(unit, function()
    done = done + 1
    download(line)
  end, nil, function()
    failed = failed + 1
    download(line)
  end)
end
for line = 1, LINES do download(line) end
host.GameMaster.Instance:AddOnQuitCallback("bench", function()
  print(string.format("bench downloads: %d started, %d done, %d failed", started, done, failed))
end)
