/*
 * Pins down when a handler runs, which depends on the life of the subscription returned for it and
 * on raises that overlap changes to the handler list. Handlers write into local counters or string
 * lists, whose contents are then compared. Each event outlives its subscriptions except where the
 * reverse is the point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Event.h"

namespace {

TEST(EventTest, RaisesInSubscriptionOrderAndStopsWhenSubscriptionDies) {
    Kit::Event<int> event;
    std::vector<std::string> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        auto b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_TRUE(event.HasSubscribers());
    a.Reset();
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(EventTest, HandlerRemovedDuringRaiseIsSkippedAndAddedOneWaitsForNextRaise) {
    Kit::Event<> event;
    int late = 0, second = 0;
    Kit::Subscription secondSub, lateSub;
    auto first = event.Subscribe([&] {
        secondSub.Reset();
        // Guarded so that the second raise does not subscribe again: the handler added in the
        // first raise runs once there, making late 1.
        if (!lateSub.Active()) lateSub = event.Subscribe([&] { ++late; });
    });
    secondSub = event.Subscribe([&] { ++second; });
    event.Raise();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, AHandlerMayRaiseTheSameEventAgain) {
    Kit::Event<int> event;
    std::vector<std::string> calls;
    Kit::Subscription b;
    auto a = event.Subscribe([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth > 0) return;
        // Depth 0 raises 1, and depth 1 returns above, so the nesting stops at one level. b still
        // hears 1 but is gone before the outer raise reaches it.
        event.Raise(1);
        b.Reset();
    });
    b = event.Subscribe([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    auto c = event.Subscribe([&](int depth) { calls.push_back("c" + std::to_string(depth)); });
    // The inner raise runs whole; the outer one then goes on with its own list, without b.
    event.Raise(0);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "c1", "c0", "a2", "c2"}));
}

TEST(EventTest, SubscriptionOutlivingTheEventIsHarmless) {
    Kit::Subscription sub;
    {
        Kit::Event<> event;
        sub = event.Subscribe([] {});
    }
    // The event is destroyed by now, so Reset has to manage without its handler list.
    sub.Reset();
    EXPECT_FALSE(sub.Active());
}

TEST(EventTest, ClearDropsEveryHandler) {
    Kit::Event<> event;
    int calls = 0;
    auto sub = event.Subscribe([&] { ++calls; });
    event.Clear();
    event.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
