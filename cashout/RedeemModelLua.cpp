/*
 * Publishes the cash-out model to Lua under the "SRedeem." prefix by describing C++ enums, classes
 * and static functions to an engine::lua::Api. RegisterRedeemModelLua is the single entry point
 * and runs six helpers in turn: enums, constants, configuration, player records, UI cards, then
 * the static rules. No cash-out rule is worked out here: bindings hand over member and function
 * pointers, or small lambdas that reshape a value where the C++ form does not suit a script. Those
 * lambdas mostly copy containers, turn pointers into values or optionals, and pick one signature.
 * The helpers share no state apart from the api they are given.
 */
#include "cashout/RedeemModelLua.h"

#include <map>

#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemInputConfig.h"
#include "cashout/SRedeemPayApps.h"
#include "cashout/SRedeemView.h"

namespace SRedeem {

namespace {

// Binds a member under its own name: .F(I, id, "...") becomes .Field("id", &I::id, "...").
// Renaming the C++ member therefore renames the script's field as well, and scripts using the old
// name stop finding it. The macro is undefined after the last helper, so that so short a name does
// not reach later code.
#define F(T, name, doc) Field(#name, &T::name, doc)

// Copies a StringMap into a std::map, the form passed to and from scripts. The result comes out in
// key order, not in the order of the source, and shares nothing with it: changing the copy leaves
// the model as it was until the whole map is assigned back.
std::map<std::string, std::string> ToMap(const StringMap& m) { return {m.begin(), m.end()}; }

// Replaces the contents instead of merging. Without the clear, a key that the script removed from
// its table would survive in the model. An empty map empties the target.
void SetMap(StringMap& out, const std::map<std::string, std::string>& m) {
  out.clear();
  for (const auto& [k, v] : m) out[k] = v;
}

// Pairs script names with C++ enumerators, not with numbers, so renumbering an enum in C++ needs
// no change here. The names are typed by hand: a misspelt string still compiles and merely
// publishes another name, and a new enumerator stays unknown to scripts until it is added to its
// list.
void RegisterEnums(engine::lua::Api& api) {
  api.Enum<ResultCode>("SRedeem.ResultCode", "Result of a cash-out operation.",
                       {{"Ok", ResultCode::Ok},
                        {"Error", ResultCode::Error},
                        {"Invalid", ResultCode::Invalid},
                        {"NotEnoughGold", ResultCode::NotEnoughGold},
                        {"NotEnoughCash", ResultCode::NotEnoughCash},
                        {"NotEnoughAmazonCard", ResultCode::NotEnoughAmazonCard},
                        {"NetworkError", ResultCode::NetworkError},
                        {"NotEnough", ResultCode::NotEnough},
                        {"NotEnoughRedeemTask", ResultCode::NotEnoughRedeemTask},
                        {"NotEnoughPrefix", ResultCode::NotEnoughPrefix},
                        {"NotEnoughAd", ResultCode::NotEnoughAd},
                        {"NotEnoughDay", ResultCode::NotEnoughDay},
                        {"RedeemIsFailure", ResultCode::RedeemIsFailure},
                        {"RedeemRepeatLimit", ResultCode::RedeemRepeatLimit},
                        {"NotEnoughChip", ResultCode::NotEnoughChip}});
  // Activation, verification and processing each have a running state and a finish state. A script
  // that wants to know whether a step is over has to compare with the finish name or a later
  // state, not just test that the running one has ended, since Failure and Expire are states as
  // well.
  api.Enum<SRedeemState>("SRedeem.SRedeemState", "State of a cash-out record, from activation to payout or failure.",
                         {{"Invalid", SRedeemState::Invalid},
                          {"Activating", SRedeemState::Activating},
                          {"ActivateFinish", SRedeemState::ActivateFinish},
                          {"Verifying", SRedeemState::Verifying},
                          {"VerifyFinish", SRedeemState::VerifyFinish},
                          {"Processing", SRedeemState::Processing},
                          {"ProcessFinish", SRedeemState::ProcessFinish},
                          {"Submitting", SRedeemState::Submitting},
                          {"Failure", SRedeemState::Failure},
                          {"Expire", SRedeemState::Expire}});
  api.Enum<SRedeemMode>(
      "SRedeem.SRedeemMode", "Kind of a cash-out item: normal, automatic payout or limited-time bonus.",
      {{"Normal", SRedeemMode::Normal}, {"AutoCash", SRedeemMode::AutoCash}, {"LimitTime", SRedeemMode::LimitTime}});
  // Count is published like the other enumerators, so a script going through the names meets None
  // and Count beside the three named Ad, Login and Game.
  api.Enum<SRedeemTaskCode>("SRedeem.SRedeemTaskCode", "Kind of task an item asks for before it can be cashed out.",
                            {{"None", SRedeemTaskCode::None},
                             {"Ad", SRedeemTaskCode::Ad},
                             {"Login", SRedeemTaskCode::Login},
                             {"Game", SRedeemTaskCode::Game},
                             {"Count", SRedeemTaskCode::Count}});
  api.Enum<SRedeemPageMode>("SRedeem.SRedeemPageMode", "Layout of a cash-out page.",
                            {{"Normal", SRedeemPageMode::Normal}, {"Mini", SRedeemPageMode::Mini}});
  // This enum is nested in a class that RegisterViews publishes later, so its dotted name reaches
  // the api before the class of the same prefix. Keep that in mind when changing the order of the
  // helpers or how the api resolves names.
  api.Enum<SRedeemTaskShowEntry::TaskState>("SRedeem.SRedeemTaskShowEntry.TaskState",
                                            "Progress of one task of a cash-out card.",
                                            {{"Idle", SRedeemTaskShowEntry::TaskState::Idle},
                                             {"Start", SRedeemTaskShowEntry::TaskState::Start},
                                             {"Finish", SRedeemTaskShowEntry::TaskState::Finish}});
}

// Constants are given as getters without a setter, unlike payAccounts in RegisterRecords, which
// passes both. The lambdas capture nothing, as they read static members.
void RegisterConstants(engine::lua::Api& api) {
  // The mixed spelling of Limit_TIME_FINGER_WAY is that of the C++ member and is part of the
  // published name, so tidying the string alone would break scripts that read it.
  api.Class<SRedeemConfigure>("SRedeem.SRedeemConfigure", "Fixed UI settings.")
      .StaticProperty(
          "SCREEN_ORIENTATION", [] { return SRedeemConfigure::SCREEN_ORIENTATION; },
          "The cash-out UI's screen orientation.")
      .StaticProperty(
          "FINGER_SIZE", [] { return SRedeemConfigure::FINGER_SIZE; }, "Size of the guiding finger.")
      .StaticProperty(
          "COLLECT_TIME_SHOW_WAY", [] { return SRedeemConfigure::COLLECT_TIME_SHOW_WAY; },
          "How the collect-time hint is shown.")
      .StaticProperty(
          "Limit_TIME_FINGER_WAY", [] { return SRedeemConfigure::Limit_TIME_FINGER_WAY; },
          "How the guiding finger of the limited-time bonus is shown.")
      .StaticProperty(
          "NeedToShowCheckStateDialog", [] { return SRedeemConfigure::NeedToShowCheckStateDialog; },
          "Whether a dialog shows the state of a record on a click.")
      .StaticMethod("GetFingerXY",
                    [](double w, double h) {
                      // The pair becomes a two-element list, x first. The braces matter: with
                      // parentheses, std::vector<double>(x, y) would ask for x copies of y.
                      auto [x, y] = SRedeemConfigure::GetFingerXY(w, h);
                      return std::vector<double>{x, y};
                    },
                    "Position of the guiding finger in a container of that size.", {"width", "height"})
      .StaticMethod("CollectTimeInfoShowXY",
                    [](double h) {
                      // This position depends on the container's height alone, while GetFingerXY
                      // takes width and height.
                      auto [x, y] = SRedeemConfigure::CollectTimeInfoShowXY(h);
                      return std::vector<double>{x, y};
                    },
                    "Collect time info show xy: positions for the collect-time and instant-tips objects, from the "
                    "container's size.",
                    {"containerHeight"})
      .StaticMethod("LimitTimeInstantTipsShowXY",
                    [](double w) {
                      // Here just the width goes in, so the argument must not be swapped with the
                      // height that CollectTimeInfoShowXY takes; both are plain numbers and
                      // nothing would report the mix-up.
                      auto [x, y] = SRedeemConfigure::LimitTimeInstantTipsShowXY(w);
                      return std::vector<double>{x, y};
                    },
                    "Position of the early cash-out tip in a container of that height.", {"containerWidth"});
  // The string constants are wrapped in std::string so that the getters return an owned string
  // whatever type the C++ constant has. Scripts that look up an A/B value should take the key from
  // here, so that both languages keep asking for the same one.
  api.Class<SRedeemConstant>("SRedeem.SRedeemConstant",
                             "Cash-out vocabulary: enumerations, cost types, fixed UI settings and constants.")
      .StaticProperty(
          "VERSION", [] { return std::string(SRedeemConstant::VERSION); }, "Version of the cash-out feature.")
      .StaticProperty(
          "AB_SERVER_KEY", [] { return std::string(SRedeemConstant::AB_SERVER_KEY); },
          "A/B key of the cash-out server settings.")
      .StaticProperty(
          "CASH_CONTENT_AB_KEY", [] { return std::string(SRedeemConstant::CASH_CONTENT_AB_KEY); },
          "A/B key of the automatic payout items.")
      .StaticProperty(
          "CASH_LIMIT_AB_KEY", [] { return std::string(SRedeemConstant::CASH_LIMIT_AB_KEY); },
          "A/B key of the automatic payout activity limits.")
      .StaticProperty(
          "PAY_APP_SORT_AB_KEY", [] { return std::string(SRedeemConstant::PAY_APP_SORT_AB_KEY); },
          "A/B key of the pay-app ordering per page.");
}

// Goes from the inside out: one offer, then the configuration that lists the offers, then the
// wrapper that holds the configuration. Parse on the wrapper is the one function here that starts
// from text; the constructors give default objects to be filled field by field.
void RegisterConfig(engine::lua::Api& api) {
  using I = SRedeemItemConfig;
  // By the descriptions, an automatic item for activity 23 gets id 10023, so a configured id in
  // that range could collide with it. An instantList of "1|2|5" offers 1 dollar before any round
  // has collected cash, 2 after one such round, and 5 after two or more. The fields are bound as
  // plain members, so writing one from a script checks neither rule, and showIndex is not
  // renumbered when the list changes.
  api.Class<I>("SRedeem.SRedeemItemConfig", "One cash-out offer.")
      .Constructor<>("A new SRedeemItemConfig.")
      .F(I, id, "Redeem id, unique in the list (automatic items: activity id + 10000).")
      .F(I, mode,
         "Configuration items are Normal; the host sets LimitTime on the limited-time item and AutoCash on items built "
         "from auto-payout entries.")
      .F(I, costType, "Cost type whose balance must reach target.")
      .F(I, cashValue, "Payout in dollars.")
      .F(I, target, "Balance of costType required (and taken) to cash out.")
      .F(I, verifyDay, "Verification days after the tasks; 0 skips verification.")
      .F(I, queueId, "Queue parameter; 0 means no queue (paid at once when processing starts).")
      .F(I, taskList,
         "Unlock tasks, in order; each array is [task code, amount needed] or [task code, amount needed, value type]; "
         "value type 0 (or absent) counts the running total, any other value counts only what was gained since the "
         "task started.")
      .F(I, prefixId, "Redeem id that must have been cashed out before this one (0: none).")
      .F(I, activityId, "Activity id reported to tracking and to the payout service.")
      .F(I, showIndex, "Position in the shown list, 1-based, assigned when the configuration is loaded.")
      .F(I, pageId, "Page of the dialog on which the item shows.")
      .F(I, repeat, "How often it may be cashed out: 0 once, n > 0 n times, negative without limit.")
      .F(I, limitTime, "Seconds of one collection round of the limited-time item; > 0 marks the candidate.")
      .F(I, instantList,
         "Early cash-out amounts (dollars) of the limited-time item, separated by the vertical bar character; the n-th "
         "amount applies after n − 1 rounds that collected cash, the last one to all later rounds; \"0\" or empty for "
         "none.")
      .F(I, returnFactor,
         "Share of the collected cash returned when a limited-time round fails; > 0 switches return mode on.")
      .Method("InstantAmounts", &I::InstantAmounts,
              "Instant amounts: early cash-out amounts of \"instantList\" (dollars).");
  using C = SRedeemConfig;
  // pageIdList and pageModeList belong together by position, so inserting a page in the middle of
  // one means inserting in the other too. With pages 4, 7, 9 and modes Normal, Mini, page 9 has no
  // entry and counts as Normal. PageModeOf takes the page id, here 7, not its position 2.
  api.Class<C>("SRedeem.SRedeemConfig", "The cash-out configuration: items, pages and their modes.")
      .Constructor<>("A new SRedeemConfig.")
      .F(C, itemList, "The cash-out items, in configuration order.")
      .F(C, a, "Queue base size (queue formula).")
      .F(C, r, "Queue spread: share of the base that varies with the record's random ratio.")
      .F(C, s, "Queue decay exponent per day.")
      .F(C, f, "Queue step per queueId.")
      .F(C, pageIdList, "The dialog's page ids, in tab order.")
      .F(C, pageModeList, "SRedeemPageMode of each page, parallel to pageIdList (missing entries mean Normal).")
      .F(C, needCoinType, "Cost type used by automatic items that require coins.")
      .Method("PageModeOf", &C::PageModeOf, "Page mode of a page id; pages without an entry are Normal.", {"pageId"});
  // Parse is wrapped in a lambda that fixes the parameter as a string and returns by value. The
  // redeem field can be nil even after parsing, so a script has to test it before reaching for the
  // items.
  api.Class<SRedeemMainFieldConfig>("SRedeem.SRedeemMainFieldConfig", "The core configuration's \"redeem\" member.")
      .Constructor<>("A new SRedeemMainFieldConfig.")
      .Field("redeem", &SRedeemMainFieldConfig::redeem, "The \"redeem\" member; nil when missing or unreadable.")
      .StaticMethod("Parse", [](const std::string& text) { return SRedeemMainFieldConfig::Parse(text); },
                    "Reads the core configuration text.", {"text"});
}

// Publishes the player's state first, then the limited-time rounds, then the automatic-payout
// lists and the entries made from them. Most of it is bound as bare members, so the care these
// structures need, such as ids that do not repeat or counts that match lists, rests with whoever
// writes to them.
void RegisterRecords(engine::lua::Api& api) {
  using R = SRedeemRecordData;
  // Writing a field changes that field alone. Setting state from a script does not fill in the
  // start time that goes with it, and createTime and createTime1 are two separate members although
  // they are described as holding the same value. redeemId leads back to the offer, while
  // cashValue, costType, target and others are fields of the record itself. limitBonusId is 0
  // unless the record pays a limited-time round.
  api.Class<R>("SRedeem.SRedeemRecordData", "One cash-out record: amount, account, state and times.")
      .Constructor<>("A new SRedeemRecordData.")
      .F(R, id, "Record id (from globalRecordId).")
      .F(R, createTime1, "Creation time (start of Activating).")
      .F(R, createTime2, "Start of Verifying.")
      .F(R, createTime3, "Start of Processing.")
      .F(R, createTime4, "Time the automatic payout was confirmed.")
      .F(R, queueRatio, "Random value in [0, 1) drawn when processing starts (queue formula).")
      .F(R, redeemId, "The item's id.")
      .F(R, cashValue, "Payout in dollars (for a limited-time record: the cash collected in that round).")
      .F(R, state, "Current state.")
      .F(R, failedTime, "Time the automatic payout was refused.")
      .F(R, createTime, "Creation time (same value as createTime1).")
      .F(R, activityId, "The item's activityId.")
      .F(R, cashApp, "Pay-app name (the PayApp's Name).")
      .F(R, account, "Account to pay.")
      .F(R, userName, "Account holder name (may be null).")
      .F(R, costType, "The item's cost type.")
      .F(R, target, "The item's target (the amount taken).")
      .F(R, redState, "Red-dot state (above).")
      .F(R, mode, "The item's mode.")
      .F(R, verifyDay, "The item's verification days.")
      .F(R, queueId, "The item's queue parameter.")
      .F(R, showWay, "Kept, always 0.")
      .F(R, limitBonusId, "Id of the limited-time round this record pays (0 for other records).")
      .F(R, taskList, "Task progress (below), null when the item has no tasks.");
  using D = SRedeemData;
  // The three name maps go through ToMap and SetMap, so reading one yields a copy. To change one
  // account, read the table, alter it and assign the whole table back: assigning a table with just
  // app A when A and B were stored drops B. globalRecordId is bound directly; lowering it would
  // let ids that are already in recordList be given out again.
  api.Class<D>("SRedeem.SRedeemData", "The player's cash-out state.")
      .Constructor<>("A new SRedeemData.")
      .F(D, recordList, "All records; the end of the list is the most recent (the history shows it from the end).")
      .F(D, allAdPlay, "Ads watched, total (task code Ad).")
      .F(D, loginDay, "Login days counted (task code Login).")
      .F(D, closeGuide, "Guide-closed flag kept for the UI.")
      .F(D, accountEditCount, "Number of account submissions.")
      .F(D, globalRecordId, "Last record id given out; ids start at 1 and never repeat.")
      .Property(
          "payAccounts", [](D& d) { return ToMap(d.payAccounts); },
          [](D& d, const std::map<std::string, std::string>& m) { SetMap(d.payAccounts, m); },
          "Pay-app name to the account typed by the player.")
      .Property(
          "payUseNames", [](D& d) { return ToMap(d.payUseNames); },
          [](D& d, const std::map<std::string, std::string>& m) { SetMap(d.payUseNames, m); },
          "Pay-app name to the account holder name.")
      .Property(
          "pageAppNames", [](D& d) { return ToMap(d.pageAppNames); },
          [](D& d, const std::map<std::string, std::string>& m) { SetMap(d.pageAppNames, m); },
          "The page app names: page id in decimal -> pay-app name.");
  api.Class<SRedeemItemExtraData>("SRedeem.SRedeemItemExtraData", "Extra state of one cash-out item.")
      .Constructor<>("A new SRedeemItemExtraData.")
      .F(SRedeemItemExtraData, enoughRed, "The enough red.")
      .F(SRedeemItemExtraData, cashOutRed, "The cash out red.");
  // The explicit reference return passes on the stored entry itself; without it the lambda would
  // return a copy, and a flag set on that copy would be lost. Because a missing entry is created,
  // merely asking for redeem id 7 can add one to the data.
  api.Class<SRedeemExtraData>("SRedeem.SRedeemExtraData", "Per-item extra state of the cash-out records, by redeem id.")
      .Constructor<>("A new SRedeemExtraData.")
      .Method("Item", [](SRedeemExtraData& d, int redeemId) -> SRedeemItemExtraData& { return d.Item(redeemId); },
              "The entry of a redeem id, created when missing.", {"redeemId"});
  using B = SRedeemLimitBonusItemData;
  // cashValue has a getter and no setter, because it is derived. To change the amount of a round,
  // write rewardValue, and mind the unit: that field is described as cash atoms, while cashValue
  // is in dollars.
  api.Class<B>("SRedeem.SRedeemLimitBonusItemData", "One round of the limited-time bonus.")
      .Constructor<>("A new SRedeemLimitBonusItemData.")
      .F(B, bonusId, "The bonus id.")
      .F(B, state, "The state.")
      .F(B, startTime, "The start time.")
      .F(B, rewardValue, "The reward value: cash atoms.")
      .F(B, endTime, "The end time.")
      .F(B, limitTime, "The limit time.")
      .F(B, returnState, "The return state.")
      .F(B, instantCash, "The instant cash.")
      .Property("cashValue", &B::cashValue, "The cash value: dollars collected (derived.");
  using L = SRedeemLimitBonusData;
  // curItem returns a reference for the same reason as SRedeemExtraData's Item, and reading it may
  // create the round, so it is not a pure query. finishItemList and cashOutCount are separate
  // members: adding a round to the list from a script does not raise the count.
  api.Class<L>("SRedeem.SRedeemLimitBonusData", "The stored record of the limited-time bonus: its rounds.")
      .Constructor<>("A new SRedeemLimitBonusData.")
      .F(L, globalId, "Last round id given out.")
      .F(L, guide, "Guide step of the bonus, kept for the UI.")
      .F(L, firstLoginTime, "Game time of the first round's start; 0 before.")
      .F(L, finishItemList, "Finished rounds that collected cash, oldest first.")
      .F(L, allowStartGuide, "The start guide may be shown (0/1).")
      .F(L, cashOutCount, "Number of finished rounds that collected cash.")
      .Property(
          "curItem", [](L& d) -> SRedeemLimitBonusItemData& { return d.CurItem(); },
          "The current round (created on first access).");
  using AI = SAutoCashAbItemEntry;
  // The script sees the members' snake_case names here, since F publishes them unchanged, whereas
  // the merged SAutoCashItemEntry uses camelCase. The same value is activity_id on this type and
  // activityId on that one.
  api.Class<AI>("SRedeem.SAutoCashAbItemEntry", "One payout amount offered in one country.")
      .Constructor<>("A new SAutoCashAbItemEntry.")
      .F(AI, activity_id, "The activity id.")
      .F(AI, amount, "The amount.")
      .F(AI, country, "The country.")
      .F(AI, currency_code, "The currency code.");
  using AL = SAutoCashAbLimitEntry;
  // Shares activity_id with the offer entries above, which is the field that ties an activity's
  // conditions to its amounts. This type has no country or amount of its own.
  api.Class<AL>("SRedeem.SAutoCashAbLimitEntry", "Conditions of an activity.")
      .Constructor<>("A new SAutoCashAbLimitEntry.")
      .F(AL, activity_id, "The activity id.")
      .F(AL, prefix_activity_id, "The prefix activity id.")
      .F(AL, task_list, "The task list.")
      .F(AL, need_coin, "The need coin.")
      .F(AL, need_chip, "The need chip.")
      .F(AL, page_id, "The page id.");
  // Parse can come back with nothing when the text is unusable, so a script should test the result
  // before reading itemList or limitList. An object from the constructor is a way to build the
  // lists by hand.
  api.Class<SRedeemAutoCashAbData>("SRedeem.SRedeemAutoCashAbData",
                                   "The automatic-payout A/B values: items and activity limits per country.")
      .Constructor<>("A new SRedeemAutoCashAbData.")
      .F(SRedeemAutoCashAbData, itemList, "The item list.")
      .F(SRedeemAutoCashAbData, limitList, "The limit list.")
      .StaticMethod("Parse", [](const std::string& text) { return SRedeemAutoCashAbData::Parse(text); },
                    "Reads an A/B text value; invalid JSON or wrong types are logged and give nothing.", {"text"});
  // The version separates a cache that was never filled from one that was parsed and turned out
  // empty, which autoCash alone could not show.
  api.Class<SAutoCashAbCacheData>("SRedeem.SAutoCashAbCacheData", "The stored copy of the automatic-payout A/B values.")
      .Constructor<>("A new SAutoCashAbCacheData.")
      .F(SAutoCashAbCacheData, autoCash, "The auto cash.")
      .F(SAutoCashAbCacheData, version, "The version: 0: never parsed, 1: parsed and cached.");
  using AE = SAutoCashItemEntry;
  // Carries the fields of both lists in one entry: country, currency and amount as in the item
  // list; prefix, tasks, coin, chip and page as in the limit list. redeemId and prefixRedeemId
  // appear in neither and are added to it, so offers and records can refer to an automatic item by
  // redeem id. Writing activityId does not update redeemId.
  api.Class<AE>("SRedeem.SAutoCashItemEntry", "Built in memory from the two A/B lists, never saved.")
      .Constructor<>("A new SAutoCashItemEntry.")
      .F(AE, activityId, "The activity id.")
      .F(AE, prefixActivityId, "The prefix activity id.")
      .F(AE, country, "The country.")
      .F(AE, currencyCode, "The currency code.")
      .F(AE, amount, "The amount.")
      .F(AE, taskList, "The task list: saved as null when empty.")
      .F(AE, needCoin, "The need coin.")
      .F(AE, redeemId, "The redeem id.")
      .F(AE, prefixRedeemId, "The prefix redeem id.")
      .F(AE, pageId, "The page id.")
      .F(AE, needChip, "The need chip.");
}

// Publishes what the UI draws. Cards hold numbers next to ready-made texts, all as separate
// members, so a script that changes a number has to replace its text as well. The ids on a card
// are the way back to the offer, the record and the round behind it.
void RegisterViews(engine::lua::Api& api) {
  using T = SRedeemTaskShowEntry;
  // The names for the state of a task are those of the nested TaskState enum from RegisterEnums,
  // not those of SRedeemState, which also has its own running and finish names.
  api.Class<T>("SRedeem.SRedeemTaskShowEntry", "One task of a cash-out card as the UI shows it.")
      .Constructor<>("A new SRedeemTaskShowEntry.")
      .F(T, taskCode, "The task code.")
      .F(T, curValue, "The current value.")
      .F(T, needValue, "The need value.")
      .F(T, valueType, "The value type.")
      .F(T, state, "The state.")
      .Method("GetTaskCodeText", &T::GetTaskCodeText, "The UI's coloured text for that key (through TextHook).",
              {"srcText"})
      .Method("TaskCodeTextKey", &T::TaskCodeTextKey,
              "Task code text key: language key of the task's text: \"TaskCodeText\" + the task code's name.");
  using S = SRedeemShowEntry;
  // finalId is read through a getter and cannot be assigned here; use it to tell cards apart,
  // since redeemId alone can be shared by several records of a repeatable offer.
  // limitBonusInstantState is a bare number from 0 to 2 with no enum published for it. taskList
  // keeps one slot per task, so its positions can be matched with the offer's own list.
  api.Class<S>("SRedeem.SRedeemShowEntry", "One cash-out card.")
      .Constructor<>("A new SRedeemShowEntry.")
      .F(S, redeemId, "The redeem id.")
      .F(S, recordId, "The record id.")
      .F(S, cashValueText, "The cash value text: texts made by the reward adapter.")
      .F(S, costType, "The cost type.")
      .F(S, pageId, "The page id.")
      .F(S, state, "The state.")
      .F(S, mode, "The mode.")
      .F(S, targetCollectText, "The target collect text.")
      .F(S, returnCollectText, "The return collect text.")
      .F(S, returnPText, "The return p text.")
      .F(S, curCollectText, "The current collect text.")
      .F(S, targetCollect, "The target collect.")
      .F(S, curCollect, "The current collect.")
      .F(S, collectPercent, "The collect percent.")
      .F(S, showRedState, "The show red state.")
      .F(S, verifyTimeStr, "The verify time text.")
      .F(S, queueNumber, "The queue number.")
      .F(S, taskList, "One slot per task")
      .F(S, payAppName, "The pay app name.")
      .F(S, payAccount, "The pay account.")
      .F(S, acid, "The acid.")
      .F(S, showIndex, "The show index.")
      .F(S, currentTaskCode, "The current task code.")
      .F(S, isPrefixRedeemOk, "The is prefix redeem ok.")
      .F(S, prefixRewardText, "The prefix reward text.")
      .F(S, limitBonusId, "The limit bonus id.")
      .F(S, limitBonusState, "The limit bonus state.")
      .F(S, limitBonusLeftTimeStr, "The limit bonus left time text.")
      .F(S, limitTimeStr, "The limit time text.")
      .F(S, allowShowZeroTips, "The allow show zero tips.")
      .F(S, limitBonusInstantCashStr, "The limit bonus instant cash text.")
      .F(S, limitBonusInstantState, "The limit bonus instant state: 0 none, 1 not reached, 2 reached.")
      .F(S, limitReturnState, "The limit return state.")
      .Property("finalId", &S::finalId, "The card's unique key.")
      .Method(
          "GetCurDoingTask",
          [](S& s) -> std::optional<SRedeemTaskShowEntry> {
            // Points at a task held elsewhere, or is null when no task is in progress.
            const auto* t = s.GetCurDoingTask();
            // Copies the task, so what the script receives stays valid after the card has gone,
            // but changes to it do not reach the card. A null pointer becomes an empty optional
            // instead of being dereferenced.
            return t ? std::optional<SRedeemTaskShowEntry>(*t) : std::nullopt;
          },
          "The first task in state Start, or null.")
      .Method("TrackClick", &S::TrackClick, "Reports a click on the card with its result.", {"code"});
  using P = SLockPointShowEntry;
  // Holds data and no methods: collectPercent is an ordinary field and does not follow when a
  // script writes currentCollect or targetCollect.
  api.Class<P>("SRedeem.SLockPointShowEntry", "Progress toward the nearest normal item.")
      .Constructor<>("A new SLockPointShowEntry.")
      .F(P, redeemId, "The redeem id.")
      .F(P, costType, "The cost type.")
      .F(P, cashValue, "The cash value.")
      .F(P, collectPercent, "The collect percent.")
      .F(P, cashSymbol, "The cash symbol.")
      .F(P, currentCollect, "The current collect.")
      .F(P, targetCollect, "The target collect.")
      .F(P, cashValueText, "The cash value text: texts made by the reward adapter.")
      .F(P, currentCollectText, "The current collect text.")
      .F(P, targetCollectText, "The target collect text.");
  using LR = SLimitReturnShowEntry;
  // Here too the values are independent fields; needValue is not recomputed from cashValue and
  // targetValue when one of them is written.
  api.Class<LR>("SRedeem.SLimitReturnShowEntry", "Return-mode hint of the limited-time bonus.")
      .Constructor<>("A new SLimitReturnShowEntry.")
      .F(LR, cashValue, "The cash value.")
      .F(LR, targetValue, "The target value.")
      .F(LR, timeStr, "The time text.")
      .F(LR, needValue, "The need value.");
}

// Publishes four classes through static members alone, with no constructor, so scripts call them
// like modules. Functions are bound by address where that names a single function; a lambda is
// used where a signature has to be chosen or a value converted. A function pointer does not carry
// C++ default arguments, so the parameter names listed are what a script is expected to pass.
void RegisterRules(engine::lua::Api& api) {
  using C = SRedeemCalc;
  // Records and rounds come in as pointers, which leaves room for a missing one. Test for negative
  // results before showing a countdown: -1 means the network time is unknown, while 0 means that
  // no time is left. In GetQueueNumberStr a plain number is a record id, not a queue position. By
  // the description of FormatSeconds, 90,061 seconds read "1D 01:01:01", while exactly 86,400 stay
  // "24:00:00". showQueueNumberLog is bound by address, so setting it from a script flips the C++
  // switch itself.
  api.Class<C>("SRedeem.SRedeemCalc",
               "Queue position, verification and round countdowns of the cash-out cards, and their texts.")
      .StaticField("showQueueNumberLog", &C::showQueueNumberLog,
                   "The show queue number log: with logging on, each queue computation is logged.")
      .StaticProperty("isNetworkOk", &C::isNetworkOk, "Whether the network time is known.")
      .StaticMethod("GetQueueNumber", [](const SRedeemRecordData* r) { return C::GetQueueNumber(r); },
                    "Returns the queue number: queue position (>= 1), or -1: no record, not Processing, no queue, no "
                    "network or no configuration.",
                    {"recordData"})
      .Overloads(
          "GetQueueNumberStr", "A record's queue position as text.",
          {engine::lua::overload([](int n) { return C::GetQueueNumberStr(n); }, {"recordId"}),
           engine::lua::overload([](const SRedeemRecordData* r) { return C::GetQueueNumberStr(r); }, {"recordData"})})
      .StaticMethod("GetVerifyLeftTime", [](const SRedeemRecordData* r) { return C::GetVerifyLeftTime(r); },
                    "Seconds left of a record's verification: -1 without network, 0 when missing or not verifying.",
                    {"recordData"})
      .StaticMethod("GetVerifyLeftTimeStr", [](const SRedeemRecordData* r) { return C::GetVerifyLeftTimeStr(r); },
                    "The time left of a record's verification as text.", {"recordData"})
      .StaticMethod(
          "GetLimitBonusLeftCollectTime",
          [](const SRedeemLimitBonusItemData* d, int64_t t) { return C::GetLimitBonusLeftCollectTime(d, t); },
          "Seconds left of a limited-time round: -1 without network, the whole round when it has not started.",
          {"itemData", "totalLimitTime"})
      .StaticMethod(
          "GetLimitBonusLeftCollectTimeStr",
          [](const SRedeemLimitBonusItemData* d, int64_t t) { return C::GetLimitBonusLeftCollectTimeStr(d, t); },
          "The time left of a limited-time round as text.", {"itemData", "totalTime"})
      .StaticMethod("FormatSeconds", &C::FormatSeconds, "Format seconds: \"1D 01:01:01\", \"24:00:00\", \"00:00:59\".",
                    {"seconds"})
      .StaticMethod("CalcFinalId", &C::CalcFinalId, "The unique key of a card from its item, record and round.",
                    {"redeemId", "recordId", "limitBonusId"})
      .StaticMethod(
          "ParseAppSortAbContent",
          [] {
            // Builds a table of plain arrays because the parsed result holds its lists behind
            // pointers. Each list is copied, so a script may reorder its own without touching the
            // source. The lists must not be null, as they are dereferenced unchecked.
            std::map<int, currency::PayAppArray> out;
            for (const auto& [page, list] : C::ParseAppSortAbContent()) out[page] = *list;
            return out;
          },
          "The A/B pay-app ordering per page (\"withdrawal_method_sort\").")
      .StaticMethod("LogDebug", [](const std::string& text) { C::LogDebug(text); },
                    "Writes a debug line of the cash-out feature.", {"value"});

  using E = SRedeemEventTrack;
  // By the descriptions, the track id tells the kinds of offer apart by its first letter: round 3
  // of the limited-time item gives "F3", an automatic item of activity 23 gives "T23", and an
  // ordinary offer with id 7 gives "L7". A limited-time item without a round therefore does not
  // get an "F" id, so pass limitBonusId whenever there is one.
  api.Class<E>("SRedeem.SRedeemEventTrack",
               "Analytics events of the cash-out feature, sent through sdk::SdkTrack::Track512Commit.")
      .StaticMethod("Track", &E::Track, "Track: EventKey with value 1 = the track id.",
                    {"redeemId", "eventKey", "limitBonusId"})
      .StaticMethod("TrackWith", &E::TrackWith, "Track with: EventKey with value 1 = the track id, value 2 = arg.",
                    {"redeemId", "eventKey", "arg", "limitBonusId"})
      .StaticMethod("Redeem_C", &E::Redeem_C, "Redeem c: \"redeem_c\" with the track id and the click state code.",
                    {"redeemId", "limitBonusId", "limitBonusState", "state", "code", "taskCode", "returnState"})
      .StaticMethod("OpenRedeemDialog", &E::OpenRedeemDialog,
                    "Open redeem dialog: \"redeem_s\": the cash-out dialog opened.")
      .StaticMethod("TrackCancelInput", &E::TrackCancelInput,
                    "Track cancel input: \"c_enter_mail\" with \"1\" and \"2\" (cancelTag != 0) or limitBonusEditTag.",
                    {"cancelTag"})
      .StaticProperty("limitBonusEditTag", &E::limitBonusEditTag,
                      "The limit bonus edit tag: 1 once the player has submitted an account, else 0.")
      .StaticMethod("RedeemIdToTrackId", &E::RedeemIdToTrackId,
                    "Redeem id to track id: \"F\" + round id (limited-time item with a round), \"T\" + activity id "
                    "(automatic item with an activity), else \"L\" + redeem id.",
                    {"redeemId", "limitBonusId"})
      .StaticMethod("GetStateTrackId", &E::GetStateTrackId,
                    "Returns the state track id: click state code; -1 when nothing applies.",
                    {"redeemId", "limitBonusState", "state", "code", "taskCode", "returnState"});

  // The two lookups differ for an unknown country: the CountryPayApps function falls back to the
  // "0" row, while the countryPayApps table just holds the rows that exist, so indexing it with
  // such a code finds nothing. The function also ignores ASCII case, which the table's keys do
  // not.
  api.Class<SRedeemPayApps>("SRedeem.SRedeemPayApps",
                            "Pay apps offered per cash-out page: the A/B ordering, the country list of pages with "
                            "automatic-payout items, else the currency's default ordering.")
      .StaticProperty(
          "countryPayApps",
          [] {
            // Copies the rows out from behind their pointers, so the script gets a table of its
            // own, sorted by country code.
            std::map<std::string, currency::PayAppArray> out;
            for (const auto& [k, list] : SRedeemPayApps::countryPayApps()) out[k] = *list;
            return out;
          },
          "The country pay apps: country -> pay apps for automatic-payout pages.")
      .StaticMethod("CountryPayApps", [](const std::string& code) { return *SRedeemPayApps::CountryPayApps(code); },
                    "The row of a country code (ASCII case ignored), else the \"0\" row.", {"countryCode"});

  using IC = SRedeemInputConfig;
  // Scripts never handle the C++ instance: the prefix table is read from it inside the getter and
  // copied by ToMap. GetPrefixNumber wants the key exactly as stored, unlike CountryPayApps, so a
  // code in the wrong case yields an empty string.
  api.Class<IC>("SRedeem.SRedeemInputConfig",
                "Account input rules of the payout form: telephone dial prefixes and the format check.")
      .StaticProperty(
          "telPrefixNumbers", [] { return ToMap(IC::instance().telPrefixNumbers); },
          "The tel prefix numbers: country code -> dial prefix, in insertion order.")
      .StaticMethod("GetPrefixNumber", &IC::GetPrefixNumber, "The prefix under exactly that key, \"\" when none.",
                    {"code"})
      .StaticProperty("currentPrefixNumber", &IC::currentPrefixNumber,
                      "The prefix of the current currency's country (upper-cased).")
      .StaticMethod("VerifyTextFormat",
                    [](const std::optional<std::string>& str, const currency::PayApp* app) {
                      // The text is optional so that a script may pass nil; it is then judged as
                      // an empty string instead of failing in the conversion. The app pointer is
                      // handed on as it is, null included.
                      return IC::VerifyTextFormat(str.value_or(""), app);
                    },
                    "Whether the account text may be submitted for the pay app (false for a null app).",
                    {"str", "payApp"})
      .StaticMethod("GetDigitString", &IC::GetDigitString, "The digits of a text, in order.", {"str"})
      .StaticMethod("GetDigitCount", &IC::GetDigitCount, "How many digits a text holds.", {"text"})
      .StaticMethod("IsFullDigitStr", &IC::IsFullDigitStr, "Whether a text is digits only.", {"str"})
      .StaticMethod("IsValidTelChar",
                    [](const std::string& c, const currency::PayApp* app) {
                      // Lua has no character type, so a string comes in and must be exactly one
                      // byte long. The length is tested first, so "" never reaches c[0]; "12" and
                      // a character that takes two bytes in UTF-8 are refused as well.
                      return c.size() == 1 && IC::IsValidTelChar(c[0], app);
                    },
                    "Whether a character may appear in a telephone number.", {"c", "payApp"})
      .StaticMethod("IsValidCPF", &IC::IsValidCPF, "Whether a text is a valid Brazilian CPF number.", {"text"});
}

#undef F

}  // namespace

// Call it with the api that the scripts will use, before they refer to an SRedeem name. Enums come
// first, ahead of the classes that work with them. There is no guard against a second call on the
// same api, so the caller has to see to it that one is enough.
void RegisterRedeemModelLua(engine::lua::Api& api) {
  RegisterEnums(api);
  RegisterConstants(api);
  RegisterConfig(api);
  RegisterRecords(api);
  RegisterViews(api);
  RegisterRules(api);
}

}  // namespace SRedeem
