/*
 * Answers each text lookup from a fixed chain of sources: the operator's override, then in Chinese
 * the game's own catalogue, then the platform's translation. The catalogue is one ordered list,
 * and a sorted index is copied from it for searching. Both are built on first use and never change
 * afterwards, so pointers and references handed out stay good while the program runs. Error sits
 * on top of T and judges by its result whether a message was translated at all.
 */
#include "games/fishing/protocol/FishingText.h"

#include <map>

#include "kit/text/Utf8.h"
#include "platform/services/Loc.h"

namespace Games::Fishing {

using Korvessa::Core::Loc;

namespace {

// A new text is added here only, since the index is made from this list. Keys match byte for byte,
// case included, so "BOSS" and "Boss" are separate entries. Keep each key unique: the index holds
// one entry per key, while this list would show both.
const std::vector<std::pair<std::string, std::string>>& Catalogue() {
    static const std::vector<std::pair<std::string, std::string>> entries = {
        // HUD keys
        {"EXIT", "退出"},
        {"SOUND", "声音"},
        {"MUTE", "静音"},
        {"FISH GUIDE", "鱼类图鉴"},
        {"SAME TYPE", "同类炸弹"},
        {"STOP SEA", "冰冻"},
        {"SUPER", "超级炸弹"},
        {"POWER", "能量炮"},
        {"LOCK ON", "锁定"},
        {"LOCK", "锁定"},
        {"SAME BOMB", "同类炸弹"},
        {"FREEZE", "冰冻炸弹"},
        {"SUPER BOMB", "超级炸弹"},
        {"ENERGY", "能量炮"},
        {"AUTO", "自动"},
        {"STOP", "停止"},
        {"ON", "开"},
        {"OFF", "关"},
        {"CANNON +", "加炮"},
        {"CANNON -", "减炮"},
        {"TRY AGAIN", "重试"},
        {"BACK", "返回"},
        // Seat tags and status
        {"TAP TO SIT", "点击入座"},
        {"WAITING", "等待中"},
        {"WATCHING", "观战中"},
        {"TABLE {0}", "第 {0} 桌"},
        // Guide tabs and banners
        {"BOSS", "首领"},
        {"SPECIAL", "特殊"},
        {"ALL FISH", "全部鱼类"},
        {"BOSS IS COMING", "首领来袭"},
        {"BIG WIN", "大奖"},
        {"ION CANNON", "离子炮"},
        {"s", "秒"},
        // Shop
        {"BUY", "购买"},
        {"Buying", "购买中"},
        {"Bought", "已购买"},
        {"You got", "获得"},
        // Loading and connection
        {"Connecting to the sea...", "正在连接游戏…"},
        {"Loading the sea...", "正在加载渔场…"},
        {"Reconnecting...", "正在重新连接…"},
        {"The fishing game needs the game server.", "捕鱼游戏需要连接游戏服务器。"},
        {"Could not connect.", "连接失败，请重试。"},
        // Hints and toasts
        {"That seat is taken", "该座位已被占用"},
        {"Tap or hold the sea to fire", "点击或按住海面开炮"},
        {"Tap a free seat to play", "点击空座位开始游戏"},
        {"Highest cannon", "已是最高炮值"},
        {"Lowest cannon", "已是最低炮值"},
        {"LOCK ON: tap a fish to follow it", "锁定：点击一条鱼进行追踪"},
        {"Auto fire on", "自动开炮已开启"},
        {"Auto fire off", "自动开炮已关闭"},
        {"Not available", "暂不可用"},
        {"Not enough coins", "金币不足"},
        {"You have none. They drop from big catches.", "暂无此道具，捕获大鱼时会掉落。"},
        {"Tap the fish to blow up", "点击要炸的鱼"},
        {"Tap a fish", "请点击一条鱼"},
        {"Lock is already on", "锁定已开启"},
        {"Energy cannon is already on", "能量炮已开启"},
        {"You have none", "暂无此道具"},
        {"Cannot buy that", "无法购买"},
        {"Action failed. Please try again.", "操作失败，请重试。"},
        // Server error codes
        {"insufficient", "金币不足"},
        {"none_left", "暂无此道具"},
        {"not_seated", "请先入座"},
        {"disabled", "此功能已关闭"},
        {"game_disabled", "游戏暂未开放"},
        {"maintenance", "游戏维护中"},
        {"session_lost", "连接已失效，请重新进入"},
        {"seat_taken", "该座位已被占用"},
        // Built-in fish and combos
        {"Fish", "鱼"},
        {"Boss", "首领"},
        {"Clownfish", "小丑鱼"},
        {"Blue Tang", "蓝倒吊"},
        {"Lionfish", "狮子鱼"},
        {"Pufferfish", "河豚"},
        {"Sunfish", "翻车鱼"},
        {"Piranha", "食人鱼"},
        {"Shark", "鲨鱼"},
        {"Whale", "鲸鱼"},
        {"Koi", "锦鲤"},
        {"Mermaid", "美人鱼"},
        {"Manta", "蝠鲼"},
        {"Tuna", "金枪鱼"},
        {"Arowana", "金龙鱼"},
        {"Grouper", "石斑鱼"},
        {"Moray", "海鳗"},
        {"Wrasse", "隆头鱼"},
        {"Mandarin", "鳜鱼"},
        {"Golden Toad", "金蟾"},
        {"Big Three", "大三元"},
        {"Big Four", "大四喜"},
        {"Small Four", "小四喜"},
    };
    return entries;
}

// The transparent comparator std::less<> lets find take a string_view without building a
// std::string for each lookup.
const std::map<std::string, std::string, std::less<>>& Index() {
    static const std::map<std::string, std::string, std::less<>> index(Catalogue().begin(),
                                                                       Catalogue().end());
    return index;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& FishingText::Chinese() { return Catalogue(); }

// A text with a placeholder is found under its template, so "TABLE {0}" has an entry and "TABLE 5"
// has none.
const std::string* FishingText::ChineseOf(std::string_view english) {
    const auto& index = Index();
    const auto it = index.find(english);
    return it == index.end() ? nullptr : &it->second;
}

std::string FishingText::T(std::string_view text, std::span<const Kit::Text::Arg> args) {
    // Empty text leaves before any source is asked, so no override or translation can be given for
    // it.
    if (text.empty()) return std::string(text);
    std::string format;
    // Asked before the language is looked at, which is what lets an override win in both
    // languages.
    if (std::optional<std::string> override = Loc::Override(text)) {
        format = std::move(*override);
    } else if (!Loc::IsChinese()) {
        format = Loc::T(text);
    } else if (const std::string* chinese = ChineseOf(text)) {
        format = *chinese;
    } else {
        // Reached in Chinese for a key the game's catalogue lacks, such as one only the platform
        // translates.
        format = Loc::T(text);
    }
    if (args.empty()) return format;
    // Filling comes last, so overrides and translations may hold placeholders too: T("TABLE {0}",
    // 5) in Chinese finds "第 {0} 桌" and gives "第 5 桌".
    return Kit::Text::FormatTemplate(format, args);
}

std::string FishingText::Error(std::string_view message) {
    std::string text = T(message);
    // Text that differs from the message counts as translated: "seat_taken" comes back as
    // "该座位已被占用" and leaves here. A translation equal to its key would count as none.
    if (!Loc::IsChinese() || text != message || message.empty()) return text;
    if (HasCjk(message)) return std::string(message);
    // Goes through T again, so an operator's override of this sentence applies here too.
    return T("Action failed. Please try again.");
}

bool FishingText::HasCjk(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // DecodeNext moves pos past the character it reads, which is what ends the loop. 鱼 is
        // U+9C7C and counts; a text with only the full stop 。 (U+3002) does not, as it lies below
        // the range.
        const char32_t cp = Kit::Text::DecodeNext(text, pos);
        if (cp >= 0x3400 && cp <= 0x9FFF) return true;
    }
    return false;
}

}  // namespace Games::Fishing
