-- The demo's cash-out configuration: the core configuration's "redeem" member and the A/B
-- values of the automatic payouts.
local M = {}

-- When true the cash-out is left to the player through the UI: the demo's automatic player
-- neither saves an account nor cashes out. Off (the default), the headless run tells its
-- cash-out story. A start-up script turns it on by setting the global "demoCashOutUI" first.
M.uiInCharge = rawget(_G, "demoCashOutUI") == true

-- Core configuration: two pages, normal items with tasks, verification days and a queue, a
-- prefix item, a limited-time item and a coin item on the mini page.
M.redeemConfig = [==[{
  "redeem": {
    "a": 300, "r": 0.2, "s": 0.5, "f": 0.05, "needCoinType": 2,
    "pageIdList": [1, 2], "pageModeList": [0, 1],
    "itemList": [
      {"id": 1, "costType": 1, "cashValue": 0.2, "target": 0.2, "verifyDay": 0, "queueId": 0,
       "taskList": [[1, 1]], "activityId": 1, "pageId": 1, "repeat": 0},
      {"id": 2, "costType": 1, "cashValue": 0.5, "target": 0.5, "verifyDay": 0, "queueId": 2,
       "taskList": [[3, 150]], "prefixId": 1, "activityId": 2, "pageId": 1, "repeat": 0},
      {"id": 5, "costType": 1, "cashValue": 0.3, "target": 0.3, "verifyDay": 1, "queueId": 0,
       "taskList": [[1, 2]], "prefixId": 2, "activityId": 5, "pageId": 1, "repeat": 0},
      {"id": 3, "costType": 1, "cashValue": 1, "target": 1, "limitTime": 180, "instantList": "0.05|0.1",
       "returnFactor": 0.5, "activityId": 3, "pageId": 1, "repeat": -1},
      {"id": 4, "costType": 2, "cashValue": 0.1, "target": 500, "verifyDay": 0, "queueId": 0,
       "activityId": 4, "pageId": 2, "repeat": 3}
    ]
  }
}]==]

-- A short limited-time round for playing one through: set by a start-up script (the global
-- "demoLimitRound"). The cash page holds only the limited-time item in return mode: a round ends
-- once it holds $0.30 (its cash-out), or after 30 seconds short of that, when its cash is taken
-- back and half of it can be returned.
M.limitRound = rawget(_G, "demoLimitRound") == true
if M.limitRound then
  M.redeemConfig = [==[{
  "redeem": {
    "a": 300, "r": 0.2, "s": 0.5, "f": 0.05, "needCoinType": 2,
    "pageIdList": [1, 2], "pageModeList": [0, 1],
    "itemList": [
      {"id": 3, "costType": 1, "cashValue": 0.3, "target": 0.3, "limitTime": 30, "returnFactor": 0.5,
       "activityId": 3, "pageId": 1, "repeat": -1},
      {"id": 4, "costType": 2, "cashValue": 0.1, "target": 500, "verifyDay": 0, "queueId": 0,
       "activityId": 4, "pageId": 2, "repeat": 3}
    ]
  }
}]==]
end

-- Automatic payouts for the player's country (the desktop bridge reports "US").
M.abValues = {
  real_withdrawl = '[{"activity_id": 501, "amount": 0.3, "country": "US", "currency_code": "USD"}]',
  real_withdrawal_limit = '[{"activity_id": 501, "prefix_activity_id": 0, "task_list": [[1, 2]],'
    .. ' "need_coin": 0, "need_chip": 0, "page_id": 2}]',
}

return M
