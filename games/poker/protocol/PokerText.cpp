/*
 * Turns the English wording of the poker table into the text to show, with the English itself as
 * the key. A lookup goes through T, which picks between three sources, and F runs T first and then
 * fills the placeholders of whichever template came back. The Chinese wording sits in one constant
 * list with two readers: Chinese() copies it into a hash map for lookups, while Pairs() hands out
 * the list itself with its order kept. A key missing from the list is no error; it shows in
 * English.
 */
#include "games/poker/protocol/PokerText.h"

#include <unordered_map>

#include "platform/services/Loc.h"

namespace Games::Poker {

namespace {

// English key, Simplified Chinese, in the order the catalogue is built.
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"NO LIMIT HOLD'EM", "无限注德州扑克"},
    {"SMALL BLIND", "小盲"},
    {"BIG BLIND", "大盲"},
    {"CHECK/FOLD", "过牌/弃牌"},
    {"CALL ANY", "跟任何注"},
    {"THE GAME BEGINS", "牌局开始"},
    {"BUY IN", "买入"},
    {"{0} seats", "{0} 个座位"},
    {"SOUND ON", "声音开"},
    {"SOUND OFF", "声音关"},
    {"You need at least {0} coins to sit at this table.", "至少需要 {0} 金币才能在这张桌子入座。"},
    {"CHECK / FOLD", "过牌/弃牌"},
    {"TEXAS HOLD'EM", "德州扑克"},
    {"BACK", "返回"},
    {"TRY AGAIN", "重试"},
    {"Connecting...", "正在连接…"},
    {"Reconnecting...", "正在重新连接…"},
    {"Could not connect.", "无法连接。"},
    {"The table sent an answer that cannot be shown.", "牌桌发来的数据无法显示。"},
    {"Poker needs the game server.", "扑克需要连接游戏服务器。"},
    {"Poker is closed for now.", "扑克暂未开放。"},
    {"CHOOSE A TABLE", "选择牌桌"},
    {"BLINDS", "盲注"},
    {"BUY-IN", "买入"},
    {"PLAYERS", "玩家"},
    {"SEATS", "座位"},
    {"PLAY", "开始"},
    {"Your coins", "你的金币"},
    {"Buy in", "买入"},
    {"SIT DOWN", "入座"},
    {"CANCEL", "取消"},
    {"MIN", "最小"},
    {"MAX", "最大"},
    {"Not enough coins for this table.", "金币不足，无法加入这张桌子。"},
    {"{0} playing", "{0} 人在玩"},
    {"{0} tables", "{0} 张桌子"},
    {"FOLD", "弃牌"},
    {"CHECK", "过牌"},
    {"CALL", "跟注"},
    {"CALL {0}", "跟注 {0}"},
    {"BET", "下注"},
    {"RAISE", "加注"},
    {"BET {0}", "下注 {0}"},
    {"RAISE TO {0}", "加注到 {0}"},
    {"ALL-IN", "全下"},
    {"ALL IN", "全下"},
    {"POT", "底池"},
    {"½ POT", "½ 底池"},
    {"¾ POT", "¾ 底池"},
    {"SB", "小盲"},
    {"BB", "大盲"},
    {"Pot", "底池"},
    {"Side pot", "边池"},
    {"Main pot", "主池"},
    {"Waiting for players ({0}/{1})", "等待玩家（{0}/{1}）"},
    {"Next hand in {0}", "{0} 秒后开始下一局"},
    {"Starting in {0}", "{0} 秒后开始"},
    {"Waiting for the next hand", "等待下一局"},
    {"Your turn", "轮到你了"},
    {"{0} wins {1}", "{0} 赢得 {1}"},
    {"You win {0}", "你赢得 {0}"},
    {"Split pot", "平分底池"},
    {"YOU WIN!", "你赢了！"},
    {"BIG WIN!", "大赢！"},
    {"SPLIT POT!", "平分底池！"},
    {"INSURANCE", "保险"},
    {"You are ahead! {0} cards can beat you.", "你领先！对手有 {0} 张补牌可以反超。"},
    {"Pays {0} to 1", "{0} 赔 1"},
    {"Premium", "保费"},
    {"If one comes you get {0}", "如出补牌你得到 {0}"},
    {"HALF", "一半"},
    {"FULL", "全额"},
    {"Paid from your wallet", "从你的钱包支付"},
    {"BUY", "购买"},
    {"NO THANKS", "不用了"},
    {"{0} is deciding on insurance...", "{0} 正在考虑保险…"},
    {"INSURED {0}", "已投保 {0}"},
    {"INSURANCE +{0}", "保险赔付 +{0}"},
    {"No out: the insurance is not needed", "未出补牌：保险未赔付"},
    {"ROOM {0} · TABLE {1}", "{0}号房 · {1}号桌"},
    {"TABLE {0}", "{0}号桌"},
    {"{0} WINS!", "{0} 获胜！"},
    {"OFFLINE", "离线"},
    {"SITTING OUT", "暂离"},
    {"EMPTY", "空座"},
    {"YOU", "你"},
    {"MENU", "菜单"},
    {"STAND UP", "离座"},
    {"SIT OUT", "暂离"},
    {"I'M BACK", "我回来了"},
    {"ADD COINS", "补充筹码"},
    {"HISTORY", "牌局记录"},
    {"STATISTICS", "统计"},
    {"SOUND", "声音"},
    {"MUTED", "已静音"},
    {"CLOSE", "关闭"},
    {"LEAVE TABLE", "离开牌桌"},
    {"You will leave after this hand.", "本局结束后你将离开。"},
    {"Add coins to your stack", "为你的筹码补充金币"},
    {"ADD", "补充"},
    {"Added. They join your stack after this hand.", "已补充，本局结束后计入你的筹码。"},
    {"Not your turn", "还没轮到你"},
    {"Hands played", "已玩局数"},
    {"Hands won", "获胜局数"},
    {"Played the hand (VPIP)", "主动入池率"},
    {"Raised before the flop", "翻牌前加注率"},
    {"Showdowns won", "摊牌获胜"},
    {"Biggest pot", "最大底池"},
    {"Won or lost", "输赢"},
    {"Best hand", "最佳牌型"},
    {"No hands yet.", "还没有牌局。"},
    {"Table {0}", "第 {0} 桌"},
    {"Hand #{0}", "第 {0} 局"},
    {"won {0}", "赢了 {0}"},
    {"lost {0}", "输了 {0}"},
    {"High card", "高牌"},
    {"One pair", "一对"},
    {"Two pair", "两对"},
    {"Three of a kind", "三条"},
    {"Straight", "顺子"},
    {"Flush", "同花"},
    {"Full house", "葫芦"},
    {"Four of a kind", "四条"},
    {"Straight flush", "同花顺"},
    {"Royal flush", "皇家同花顺"},
    {"check", "过牌"},
    {"call", "跟注"},
    {"bet", "下注"},
    {"raise", "加注"},
    {"fold", "弃牌"},
    {"allin", "全下"},
    {"sb", "小盲"},
    {"bb", "大盲"},
    {"Every table is full. Try again in a moment or pick another stake.",
     "所有牌桌都已坐满，请稍后再试或选择其他级别。"},
    {"Rake {0}% (max {1})", "抽水 {0}%（最多 {1}）"},
    {"Rake {0}%", "抽水 {0}%"},
    {"Seat {0}", "座位 {0}"},
};

// Fills the map from kPairs on the first call and keeps it for the rest of the run. The copy is
// taken once, so that first call has to come after kPairs is constructed: T must not be used from
// another file's static initialisers.
const std::unordered_map<std::string, std::string>& Chinese() {
    // Keys match exactly, case and spacing included: "POT" and "Pot" are two entries, and so are
    // "CHECK/FOLD" and "CHECK / FOLD". A wording changed at a call must be changed in the list
    // too, or Chinese falls back to English.
    static const std::unordered_map<std::string, std::string> map(kPairs.begin(), kPairs.end());
    return map;
}

}  // namespace

std::string PokerText::T(std::string_view english) {
    // Asked before the language test, so an override also replaces the wording in English.
    if (auto text = Korvessa::Core::Loc::Override(english)) return *text;
    if (!Korvessa::Core::Loc::IsChinese()) return std::string(english);
    const auto& map = Chinese();
    // The map's hash takes std::string only, hence the temporary copy of the view.
    const auto it = map.find(std::string(english));
    // Both branches return a new string, so the caller never holds a reference into the map.
    return it == map.end() ? std::string(english) : it->second;
}

// The template must be passed with its placeholders unfilled, because that is how the key is
// stored. In Chinese with no override, "CALL {0}" with the argument 50 becomes "跟注 {0}" and then
// "跟注 50"; filling first would look up "CALL 50", which is no key.
std::string PokerText::F(std::string_view english, std::initializer_list<Kit::Text::Arg> args) {
    return Kit::Text::FormatTemplate(T(english), args);
}

// Gives a reference to the list itself, not a copy; it stays valid until static objects are
// destroyed at exit.
const std::vector<std::pair<std::string, std::string>>& PokerText::Pairs() { return kPairs; }

}  // namespace Games::Poker
