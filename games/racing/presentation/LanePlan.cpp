/*
 * Steps the whole field sideways from snapshot to snapshot and stores every runner's offset at
 * each one. Build makes one Planner, whose constructor draws the runners' preferences, then calls
 * Interval for consecutive snapshot pairs in time order, since offsets, lateral speeds, wander and
 * the random stream carry over. Within a substep Decide picks a target for every runner, Move
 * steers towards it under speed and acceleration limits, and Separate pushes close pairs apart.
 * OffsetAt later reads only the stored offsets and slopes.
 */
#include "games/racing/presentation/LanePlan.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "games/racing/engine/DeterministicRandom.h"

// Every offset, speed and track position is a float and each operation is rounded to single
// precision in the order written; times, progress and the random draws are doubles. Changing
// the order of an operation or a draw changes the lines that every device shows.

namespace Games::HorseRacing {
namespace {

float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }

class Planner {
public:
    // The bounds keep runners half a lane inside both edges: a track 10 wide with lanes of 1
    // allows -4.5 to 4.5.
    Planner(const HorseRaceResult& result, const TrackPath& path, const LanePlan::Style& style, int32_t n)
        : style_(style),
          n_(n),
          w_(path.LaneWidth()),
          minX_(path.LaneWidth() / 2 - path.TrackWidth() / 2),
          maxX_(path.TrackWidth() / 2 - path.LaneWidth() / 2),
          u_(path.UnitsPerMetre()),
          lengthUnits_(result.Settings().TrackLength() * static_cast<double>(path.UnitsPerMetre())),
          rng_(result.Seed().Derive(LanePlan::LaneStream)) {
        const size_t count = static_cast<size_t>(n);
        cur_.resize(count);
        v_.assign(count, 0);
        home_.resize(count);
        wander_.assign(count, 0);
        nextWander_.resize(count);
        fan_.resize(count);
        target_.resize(count);
        moved_.resize(count);
        s_.resize(count);
        sp_.resize(count);
        start_.resize(count);
        for (int32_t r = 0; r < n; ++r) {
            const size_t i = static_cast<size_t>(r);
            start_[i] = cur_[i] = path.LaneOffset(r);
            const float f = static_cast<float>(rng_.NextDouble());
            // Squaring the draw crowds the field towards the inner bound. With minX_ -4.5, lane
            // width 1 and the horse style, f = 0.5 gives -3.55, where an unsquared draw would give
            // -2.75.
            home_[i] = minX_ + w_ * (style_.WideFraction * (f * f) + 0.15f);
            fan_[i] = static_cast<float>(rng_.NextDouble());
            nextWander_[i] = rng_.NextRange(2, 6);
        }
    }

    const std::vector<float>& Current() const { return cur_; }
    const std::vector<float>& Start() const { return start_; }

    void Interval(const RaceSnapshot& p, const RaceSnapshot& next) {
        const float dt = static_cast<float>((next.Time - p.Time) / LanePlan::SubSteps);
        for (int32_t k = 1; k <= LanePlan::SubSteps; ++k) {
            const double frac = static_cast<double>(k) / LanePlan::SubSteps;
            const double tk = p.Time + frac * (next.Time - p.Time);
            // Everyone's distance and speed must be at the substep's time before the first Decide,
            // which compares runners with each other.
            for (int32_t r = 0; r < n_; ++r) {
                const size_t i = static_cast<size_t>(r);
                const HorseSnapshot& a = p.Horses[i];
                const HorseSnapshot& b = next.Horses[i];
                s_[i] = static_cast<float>((a.Distance + frac * (b.Distance - a.Distance)) * u_);
                sp_[i] = static_cast<float>((a.Speed + frac * (b.Speed - a.Speed)) * u_);
            }
            // Targets are collected before anyone moves, so each runner judges the same offsets.
            // Runner order still matters, because Decide may draw from the shared stream.
            for (int32_t r = 0; r < n_; ++r) target_[static_cast<size_t>(r)] = Decide(r, tk);
            Move(dt);
            Separate(dt);
        }
    }

private:
    float Decide(int32_t r, double tk) {
        const size_t ri = static_cast<size_t>(r);
        const float body = style_.BodyLength, clearance = style_.Clearance;
        const double progress = static_cast<double>(s_[ri]) / lengthUnits_;
        // Holding the current offset as target lets Move brake any sideways speed gradually.
        // Returning here also skips the wander draws, so the stream is untouched outside this part
        // of the race.
        if (progress < LanePlan::SettleFraction || progress >= 1) return cur_[ri];

        if (tk >= nextWander_[ri]) {
            const double lanes = static_cast<double>(style_.WanderLanes);
            wander_[ri] = w_ * static_cast<float>(rng_.NextRange(-lanes, lanes));
            nextWander_[ri] = tk + rng_.NextRange(3, 7);
        }
        float target = home_[ri] + wander_[ri];

        if (progress > LanePlan::FanOutFraction) {
            // The ramp spreads the move over the next 8 percent of the distance: at progress 0.84
            // it is 0.5, and from 0.88 on it is 1.
            const float ramp =
                static_cast<float>(std::min(1.0, (progress - LanePlan::FanOutFraction) / 0.08));
            target += w_ * fan_[ri] * style_.FanOutLanes * ramp;
        }

        // The nearest runner ahead in the way: pass it on the freer side.
        int32_t blocker = -1;
        float nearest = 0;
        for (int32_t j = 0; j < n_; ++j) {
            if (j == r) continue;
            const size_t ji = static_cast<size_t>(j);
            const float gap = s_[ji] - s_[ri];
            // The look-ahead grows with closing speed: a horse gaining 2 units per second reacts
            // within 4.76 + 3 = 7.76 units, but only within 4.76 when it is not gaining.
            const float reach = 1.4f * body + 1.5f * Max(0, sp_[ri] - sp_[ji]);
            if (!(gap > 0 && gap <= reach)) continue;
            // A runner counts as in the way if it blocks either the line wanted or the line held
            // now, since the move between them takes time.
            if (!(std::fabs(cur_[ji] - target) < clearance || std::fabs(cur_[ji] - cur_[ri]) < clearance))
                continue;
            if (blocker < 0 || gap < nearest) {
                blocker = j;
                nearest = gap;
            }
        }
        if (blocker >= 0) {
            const float b = cur_[static_cast<size_t>(blocker)];
            const float inside = b - 1.1f * clearance;
            const float outside = b + 1.1f * clearance;
            const bool insideFree = inside >= minX_ && LanePlan::LineFree(r, inside, s_, cur_, n_, style_);
            const bool outsideFree = outside <= maxX_ && LanePlan::LineFree(r, outside, s_, cur_, n_, style_);
            if (insideFree && outsideFree) {
                target = std::fabs(inside - cur_[ri]) < std::fabs(outside - cur_[ri]) ? inside : outside;
            } else if (insideFree) {
                target = inside;
            } else if (outsideFree) {
                target = outside;
            } else {
                // With both sides occupied, the roomier one is taken. Room is never negative, so
                // -1 makes an inside line beyond the bound lose to an outside line within it.
                const float roomIn = inside >= minX_ ? LanePlan::Room(r, inside, s_, cur_, n_, style_) : -1;
                if (outside <= maxX_)
                    target = roomIn >= LanePlan::Room(r, outside, s_, cur_, n_, style_) ? Max(minX_, inside)
                                                                                        : Min(maxX_, outside);
                else
                    target = Max(minX_, inside);
            }
        }

        // Faster runners closing from behind on the same line: step aside for them.
        for (int32_t j = 0; j < n_; ++j) {
            if (j == r) continue;
            const size_t ji = static_cast<size_t>(j);
            const float d = s_[ri] - s_[ji];
            const float c = sp_[ji] - sp_[ri];
            if (!(d > 0 && c > 0 && d <= 1.5f * c + 1.3f * body)) continue;
            if (!(std::fabs(cur_[ri] - cur_[ji]) < clearance)) continue;
            const float e = cur_[ri] - cur_[ji];
            float side;
            // The runner keeps to the side it is already on, to avoid crossing in front of the
            // faster one. Only on exactly the same line does the room on either side decide.
            if (e > 0)
                side = 1;
            else if (e < 0)
                side = -1;
            else
                side = LanePlan::Room(r, cur_[ri] + clearance, s_, cur_, n_, style_) >=
                               LanePlan::Room(r, cur_[ri] - clearance, s_, cur_, n_, style_)
                           ? 1.0f
                           : -1.0f;
            target = cur_[ji] + side * 0.6f * clearance;
        }

        // Runners alongside: keep a clearance, push apart when already too close.
        for (int32_t k = 0; k < n_; ++k) {
            if (k == r) continue;
            const size_t ki = static_cast<size_t>(k);
            if (!(std::fabs(s_[ki] - s_[ri]) <= 1.3f * body)) continue;
            const float e = cur_[ri] - cur_[ki];
            const float near = 1.1f * clearance;
            // On equal offsets the higher index counts as outside, so the two runners see opposite
            // sides and part instead of moving together.
            const bool outsideOfK = e > 0 || (e == 0 && k < r);
            if (outsideOfK) {
                if (std::fabs(e) < near)
                    target = cur_[ri] + 1.5f * (near - std::fabs(e));
                else
                    target = Max(target, cur_[ki] + clearance);
            } else {
                if (std::fabs(e) < near)
                    target = cur_[ri] - 1.5f * (near - std::fabs(e));
                else
                    target = Min(target, cur_[ki] - clearance);
            }
        }
        // Home line, wander, fan-out and the pushes above can add up to a place off the track.
        return LanePlan::Clamp(target, minX_, maxX_);
    }

    void Move(float dt) {
        for (int32_t r = 0; r < n_; ++r) {
            const size_t i = static_cast<size_t>(r);
            // Wanted speed is proportional to the distance left, which eases runners in: a horse
            // 0.5 away wants 0.45 units per second, and beyond about 0.83 the cap of 0.75 applies.
            const float wanted = LanePlan::Clamp((target_[i] - cur_[i]) * style_.Gain,
                                                 -style_.MaxLateralSpeed, style_.MaxLateralSpeed);
            const float step = style_.MaxLateralAcceleration * dt;
            v_[i] += LanePlan::Clamp(wanted - v_[i], -step, step);
            cur_[i] += v_[i] * dt;
            if (cur_[i] < minX_) {
                cur_[i] = minX_;
                // Only speed into the edge is dropped. If kept, it would have to be braked away
                // before the runner could come back in.
                if (v_[i] < 0) v_[i] = 0;
            } else if (cur_[i] > maxX_) {
                cur_[i] = maxX_;
                if (v_[i] > 0) v_[i] = 0;
            }
        }
        // Separate measures its total correction from these offsets, so they must be saved before
        // it changes any.
        moved_ = cur_;
    }

    // Corrects offsets only and leaves v_ alone, so a push does not carry on as momentum into the
    // next substep.
    void Separate(float dt) {
        // Caps the shift over all four passes together: 0.375 for horses at dt 0.2. A pair may
        // stay too close for a while rather than jump visibly.
        const float limit = 2.5f * style_.MaxLateralSpeed * dt;
        // Parting one pair can press a runner into another, so the pairs are gone through
        // repeatedly.
        for (int pass = 0; pass < 4; ++pass) {
            for (int32_t i = 0; i < n_; ++i) {
                for (int32_t k = i + 1; k < n_; ++k) {
                    const size_t ii = static_cast<size_t>(i), ki = static_cast<size_t>(k);
                    if (!(std::fabs(s_[ki] - s_[ii]) <= style_.BodyLength)) continue;
                    // The shortfall from 80 percent of the clearance: horses 0.64 apart miss 1.04
                    // by 0.4, and each gives way by 0.2.
                    const float a = 0.8f * style_.Clearance - std::fabs(cur_[ki] - cur_[ii]);
                    if (a <= 0) continue;
                    const float side = cur_[ki] >= cur_[ii] ? 1.0f : -1.0f;
                    float ci = LanePlan::Clamp(cur_[ii] - side * a / 2, minX_, maxX_);
                    float ck = LanePlan::Clamp(cur_[ki] + side * a / 2, minX_, maxX_);
                    // When a bound stops one runner from taking its half, the remainder passes to
                    // the other, first to ck and then to ci.
                    const float rest = a - std::fabs(cur_[ii] - ci) - std::fabs(ck - cur_[ki]);
                    if (rest > 0) {
                        ck = LanePlan::Clamp(ck + side * rest, minX_, maxX_);
                        const float left = a - std::fabs(cur_[ii] - ci) - std::fabs(ck - cur_[ki]);
                        ci = LanePlan::Clamp(ci - side * Max(0, left), minX_, maxX_);
                    }
                    // Stays on the track as well, because both ci and the offset in moved_ already
                    // lie within the bounds.
                    cur_[ii] = LanePlan::Clamp(ci, moved_[ii] - limit, moved_[ii] + limit);
                    cur_[ki] = LanePlan::Clamp(ck, moved_[ki] - limit, moved_[ki] + limit);
                }
            }
        }
    }

    LanePlan::Style style_;
    int32_t n_;
    float w_, minX_, maxX_, u_;
    double lengthUnits_;
    DeterministicRandom rng_;
    // Indexed by runner. s_ and sp_ are in scene units along the track and are refilled each
    // substep, while cur_, v_ and wander_ carry over.
    std::vector<float> cur_, v_, home_, wander_, fan_, target_, moved_, s_, sp_, start_;
    std::vector<double> nextWander_;
};

}  // namespace

bool LanePlan::LineFree(int32_t self, float line, std::span<const float> s, std::span<const float> x,
                        int32_t n, const Style& style) {
    const size_t si = static_cast<size_t>(self);
    for (int32_t i = 0; i < n; ++i) {
        if (i == self) continue;
        const size_t ii = static_cast<size_t>(i);
        // Both tests are strict, so a runner exactly Clearance from the line leaves it free. For
        // horses the window is 4.08 units ahead and behind.
        if (std::fabs(s[ii] - s[si]) < 1.2f * style.BodyLength && std::fabs(x[ii] - line) < style.Clearance)
            return false;
    }
    return true;
}

float LanePlan::Room(int32_t self, float line, std::span<const float> s, std::span<const float> x, int32_t n,
                     const Style& style) {
    const size_t si = static_cast<size_t>(self);
    // Starting from the largest float lets a line with nobody near win against any measured
    // distance.
    float room = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < n; ++i) {
        if (i == self) continue;
        const size_t ii = static_cast<size_t>(i);
        if (std::fabs(s[ii] - s[si]) < 1.2f * style.BodyLength)
            room = std::min(room, std::fabs(x[ii] - line));
    }
    return room;
}

LanePlan LanePlan::Build(const HorseRaceResult* result, const TrackPath* path, std::optional<Style> style) {
    if (!result) throw std::invalid_argument("result");
    if (!path) throw std::invalid_argument("path");
    const auto& snapshots = result->Snapshots();
    if (snapshots.empty()) throw std::logic_error("A lane plan needs a result with snapshots.");

    // The first snapshot fixes the field size. Interval reads this many horses from each snapshot
    // by position, so the later ones need at least as many, in the same order.
    const int32_t n = static_cast<int32_t>(snapshots.front().Horses.size());
    Planner planner(*result, *path, style.value_or(Style::Horses()), n);

    LanePlan plan;
    plan.runners_ = n;
    plan.start_ = planner.Start();
    const size_t count = snapshots.size();
    plan.times_.reserve(count);
    plan.x_.reserve(count * static_cast<size_t>(n));
    plan.times_.push_back(snapshots.front().Time);
    // The first row is the starting lanes, as no interval has run yet.
    plan.x_.insert(plan.x_.end(), planner.Current().begin(), planner.Current().end());
    for (size_t i = 1; i < count; ++i) {
        planner.Interval(snapshots[i - 1], snapshots[i]);
        plan.times_.push_back(snapshots[i].Time);
        plan.x_.insert(plan.x_.end(), planner.Current().begin(), planner.Current().end());
    }

    // The first and last rows keep slope 0, so the curve starts and ends without sideways speed
    // and meets the constant offsets OffsetAt returns outside the race. Rows whose neighbours
    // share one time keep 0 too, avoiding a division by zero.
    plan.vx_.assign(plan.x_.size(), 0);
    for (size_t i = 1; i + 1 < count; ++i) {
        const float span = static_cast<float>(plan.times_[i + 1] - plan.times_[i - 1]);
        if (!(span > 0)) continue;
        for (int32_t r = 0; r < n; ++r) {
            const float before = plan.x_[plan.Index(static_cast<int32_t>(i - 1), r)];
            const float after = plan.x_[plan.Index(static_cast<int32_t>(i + 1), r)];
            plan.vx_[plan.Index(static_cast<int32_t>(i), r)] = (after - before) / span;
        }
    }
    return plan;
}

float LanePlan::OffsetAt(int32_t runner, double time, float& lateralSpeed) const {
    const int32_t last = SnapshotCount() - 1;
    // A plan with a single snapshot is answered by these two checks, so the code below can rely on
    // a following snapshot.
    if (time <= times_.front()) {
        lateralSpeed = 0;
        return X(0, runner);
    }
    if (time >= times_.back()) {
        lateralSpeed = 0;
        return X(last, runner);
    }
    // The largest i with times[i] <= time, at most count - 2.
    const auto after = std::upper_bound(times_.begin(), times_.end(), time);
    const int32_t i = std::min(static_cast<int32_t>(after - times_.begin()) - 1, last - 1);
    const float h = static_cast<float>(times_[static_cast<size_t>(i) + 1] - times_[static_cast<size_t>(i)]);
    const float t = h > 0 ? static_cast<float>((time - times_[static_cast<size_t>(i)]) / h) : 0.0f;
    const float p0 = X(i, runner), p1 = X(i + 1, runner);
    // The curve runs over t from 0 to 1, so slopes per second are scaled by the interval length.
    const float m0 = Vx(i, runner) * h, m1 = Vx(i + 1, runner) * h;
    const float t2 = t * t, t3 = t2 * t;
    const float result =
        (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (3 * t2 - 2 * t3) * p1 + (t3 - t2) * m1;
    // The derivative is per unit of t, and dividing by h turns it back into units per second. From
    // 0 to 1 with zero slopes, t = 0.5 gives offset 0.5 and speed 1.5 / h.
    lateralSpeed = h > 0 ? ((6 * t2 - 6 * t) * p0 + (3 * t2 - 4 * t + 1) * m0 + (6 * t - 6 * t2) * p1 +
                            (3 * t2 - 2 * t) * m1) /
                               h
                         : 0.0f;
    return result;
}

}  // namespace Games::HorseRacing
