#pragma once
// Event<Args...>: handlers raised in subscription order; a Subscription unsubscribes when destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Kit {

// Owns one handler's place in an event. Move-only; unsubscribes when destroyed or reset.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now; harmless when already done or when the event is gone.
    void Reset() {
        if (cancel_) std::exchange(cancel_, {})();
    }
    bool Active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const uint64_t id = state_->nextId++;
        state_->slots.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    // Calls every handler in subscription order. Handlers may subscribe or unsubscribe
    // while it runs: one added now is not called this time, one removed now is skipped.
    void Raise(Args... args) const {
        const auto state = state_;
        // The handlers as they stand, in a buffer borrowed for this raise (one per nesting
        // level), so that raising allocates nothing once warmed.
        auto& spare = SpareSnapshots();
        std::vector<Slot> snapshot;
        if (!spare.empty()) {
            snapshot = std::move(spare.back());
            spare.pop_back();
        }
        struct GiveBack {
            std::vector<Slot>& buffer;
            std::vector<std::vector<Slot>>& spare;
            ~GiveBack() {
                buffer.clear();
                spare.push_back(std::move(buffer));
            }
        } giveBack{snapshot, spare};
        snapshot.assign(state->slots.begin(), state->slots.end());
        for (const auto& slot : snapshot) {
            if (state->Contains(slot.id)) (*slot.handler)(args...);
        }
    }

    void Clear() { state_->slots.clear(); }
    bool HasSubscribers() const { return !state_->slots.empty(); }
    std::size_t SubscriberCount() const { return state_->slots.size(); }

private:
    struct Slot {
        uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        void Remove(uint64_t id) {
            std::erase_if(slots, [id](const Slot& s) { return s.id == id; });
        }
        bool Contains(uint64_t id) const {
            for (const auto& s : slots)
                if (s.id == id) return true;
            return false;
        }
    };
    static std::vector<std::vector<Slot>>& SpareSnapshots() {
        thread_local std::vector<std::vector<Slot>> spare;
        return spare;
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Kit
