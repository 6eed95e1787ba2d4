// The money on the room's table: the seats' stack and bet piles and the pot, kept at the table
// state's amounts, and the chip flights between them that show bets, the sweep into the pot,
// returned bets and the payout to winners; plus the people's reactions to actions.
#include <algorithm>
#include <cstdint>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"

namespace Games::Poker {

using Kit::Vector3;

namespace {

// What a pile will show once its chips in flight land; saturated, never overflowing.
int64_t Coming(const PokerChips::Pile& pile) {
    int64_t sum = 0;
    return __builtin_add_overflow(pile.Shown, pile.Incoming, &sum) ? INT64_MAX : sum;
}

}  // namespace

PokerChips::Pile* PokerWorld::StackOf(int slot) const {
    return Has(slot) ? seats_[static_cast<size_t>(slot)].StackPile : nullptr;
}

PokerChips::Pile* PokerWorld::BetOf(int slot) const {
    return Has(slot) ? seats_[static_cast<size_t>(slot)].BetPile : nullptr;
}

void PokerWorld::SetChips(int slot, int64_t stack, int64_t bet) {
    PokerChips::SetTarget(StackOf(slot), std::max<int64_t>(stack, 0));
    PokerChips::SetTarget(BetOf(slot), std::max<int64_t>(bet, 0));
}

int64_t PokerWorld::BetShown(int slot) const {
    const auto* bet = BetOf(slot);
    return bet ? bet->Shown : 0;
}

Vector3 PokerWorld::BetLocal(int slot) const {
    const auto* bet = BetOf(slot);
    return bet ? bet->At : Vector3::Zero();
}

void PokerWorld::BetTo(int slot, int64_t total, float delay) {
    auto* bet = BetOf(slot);
    if (!bet || !chips_) return;
    // Measured against what the bet will show once its chips land: a raise flies the difference.
    int64_t fly = 0;
    if (__builtin_sub_overflow(total, Coming(*bet), &fly) || fly <= 0) return;
    chips_->Move(StackOf(slot), bet, fly, delay, 0.42f, 0.03f);
}

void PokerWorld::BetToStack(int slot, int64_t amount, float delay) {
    if (chips_) chips_->Move(BetOf(slot), StackOf(slot), amount, delay, 0.4f, 0.03f);
}

bool PokerWorld::BetsToPot(float delay) {
    if (!chips_ || !pot_) return false;
    bool moved = false;
    for (int slot = 0; slot < static_cast<int>(seats_.size()); ++slot) {
        auto* bet = BetOf(slot);
        if (!bet) continue;
        const int64_t amount = Coming(*bet);
        if (amount <= 0) continue;
        // Chips still flying into the bet go in with it, a moment later.
        chips_->Move(bet, pot_, amount, delay + (bet->Incoming > 0 ? 0.45f : 0.0f), 0.5f, 0.02f);
        moved = true;
    }
    return moved;
}

void PokerWorld::PotToStack(int slot, int64_t amount, float delay) {
    auto* stack = StackOf(slot);
    if (!stack || !pot_ || !chips_) return;
    // The pot keeps its chips on show until the payout leaves.
    pot_->Hold = std::max(pot_->Hold, Now() + delay + 0.1f);
    if (auto* dealer = dealer_.Get())
        dealer->Push(root_->Transform().Position() + stack->At, std::max(delay - 0.3f, 0.0f));
    chips_->Move(pot_, stack, amount, delay, 0.7f, 0.02f);
}

void PokerWorld::Gesture(int slot, const std::string& action, Vector3 betLocal) {
    if (!Has(slot)) return;
    auto* rig = seats_[static_cast<size_t>(slot)].Person.Get();
    if (!rig) return;
    if (action == "check") {
        rig->Tap(0);
    } else if (action == "fold") {
        rig->Fold(0);
        FoldCards(slot);
    } else if (action == "win") {
        rig->Cheer(0);
    } else if (action == "peek") {
        rig->Peek(0);
    } else {
        rig->Bet(root_->Transform().Position() + betLocal, 0);
    }
}

bool PokerWorld::Applaud(int winnerSlot, float delay, const std::vector<int>* winners) {
    bool any = false;
    const Vector3 origin = root_->Transform().Position();
    for (int slot = 0; slot < static_cast<int>(seats_.size()); ++slot) {
        if (slot == winnerSlot) continue;
        auto* rig = seats_[static_cast<size_t>(slot)].Person.Get();
        if (!rig) continue;
        if (winners && std::find(winners->begin(), winners->end(), slot) != winners->end()) continue;
        if (Has(winnerSlot))
            rig->LookAt(origin + seats_[static_cast<size_t>(winnerSlot)].Chair + Vector3::Up() * 1.05f);
        // About one onlooker in four does not clap.
        if (Kit::Random::Value() < 0.25f) continue;
        const float start = delay + Kit::Random::Range(0.0f, 0.35f);
        rig->Clap(start, Kit::Random::Range(7, 12));
        any = true;
    }
    return any;
}

void PokerWorld::Attention(int slot) {
    const Vector3 origin = root_->Transform().Position();
    const Vector3 middle = origin + Vector3{0, 0.76f, 0};
    const bool seat = Has(slot);
    const Vector3 acting = seat ? origin + seats_[static_cast<size_t>(slot)].Chair : middle;
    for (int i = 0; i < static_cast<int>(seats_.size()); ++i) {
        auto* rig = seats_[static_cast<size_t>(i)].Person.Get();
        if (!rig) continue;
        if (i == slot)
            rig->Think(middle);
        else
            rig->LookAt(seat ? acting + Vector3::Up() * 1.05f : middle);
    }
    if (auto* dealer = dealer_.Get(); dealer && seat) dealer->LookAt(acting + Vector3::Up() * 1.0f);
}

void PokerWorld::SetPot(int64_t amount) {
    if (pot_) PokerChips::SetTarget(pot_, std::max<int64_t>(amount, 0));
}

int64_t PokerWorld::PotShown() const { return pot_ ? pot_->Shown : 0; }

}  // namespace Games::Poker
