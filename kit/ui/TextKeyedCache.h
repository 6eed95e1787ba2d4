#pragma once
// TextKeyedCache: a bounded cache from text keys to values that are costly to make again (a shaped
// run of text). Its slots are made once and reused: a miss refills the slot the clock hand finds
// unused since it last passed, in place, and moves its index node to the new key, so once keys and
// values have grown to size a miss allocates nothing.
//
//   TextKeyedCache<std::vector<Glyph>> cache(4096);
//   const auto& glyphs = cache.Get(key, [&](std::vector<Glyph>& out) { out.clear(); ... });

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kit::UI {

template <typename Value>
class TextKeyedCache {
public:
    // `prepare` gives each slot's value its room once, when the cache is made.
    explicit TextKeyedCache(size_t slots, const std::function<void(Value&)>& prepare = {})
        : slots_(slots > 0 ? slots : 1) {
        index_.reserve(slots_.size());
        if (prepare)
            for (Slot& s : slots_) prepare(s.value);
    }
    TextKeyedCache(const TextKeyedCache&) = delete;
    TextKeyedCache& operator=(const TextKeyedCache&) = delete;

    // The value for `key`; on a miss `fill` makes it into a slot's old value (so it clears it first).
    // The reference holds until the next Get.
    template <typename Fill>
    const Value& Get(std::string_view key, Fill&& fill) {
        if (auto it = index_.find(key); it != index_.end()) {
            Slot& hit = slots_[it->second];
            hit.used = true;
            return hit.value;
        }
        const auto at = static_cast<uint32_t>(Victim());
        Slot& slot = slots_[at];
        typename Index::node_type node;
        if (slot.filled) node = index_.extract(std::string_view(slot.key));
        slot.key.assign(key);
        // Only a hit marks a slot used, so that keys asked once go before keys asked again.
        slot.filled = true;
        slot.used = false;
        fill(slot.value);
        if (node) {
            // The key's characters may have moved with the assignment: the view is made again.
            node.key() = std::string_view(slot.key);
            node.mapped() = at;
            index_.insert(std::move(node));
        } else {
            index_.emplace(std::string_view(slot.key), at);
        }
        return slot.value;
    }

    size_t Size() const { return index_.size(); }
    size_t Capacity() const { return slots_.size(); }

private:
    struct Slot {
        std::string key;
        Value value{};
        bool used = false;    // asked for again since the hand last passed
        bool filled = false;  // holds a key
    };
    using Index = std::unordered_map<std::string_view, uint32_t>;

    // The next slot the hand finds empty or unused since its last pass; it spares used ones once.
    size_t Victim() {
        for (;;) {
            Slot& s = slots_[hand_];
            const size_t at = hand_;
            hand_ = (hand_ + 1) % slots_.size();
            if (!s.filled || !s.used) return at;
            s.used = false;
        }
    }

    std::vector<Slot> slots_;  // never resized: the index views their keys
    Index index_;
    size_t hand_ = 0;
};

}  // namespace Kit::UI
