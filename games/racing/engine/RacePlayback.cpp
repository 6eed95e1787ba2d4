/*
 * Turns a simulation's stored snapshots into a frame for any playback time. The constructor
 * derives each runner's finish time and the settling time once; Evaluate then only reads these, so
 * one playback can fill many frames. Before the last snapshot Evaluate interpolates between two
 * neighbours, from it onwards it extrapolates a braking run, and a final pass over both branches
 * makes the distances agree with the finish times.
 */
#include "games/racing/engine/RacePlayback.h"

#include <algorithm>
#include <stdexcept>

namespace Games::HorseRacing {

RacePlayback::RacePlayback(std::shared_ptr<const HorseRaceResult> result) : result_(std::move(result)) {
    // The member is tested because the parameter has already been moved from.
    if (!result_) throw std::invalid_argument("result");
    const auto& snapshots = result_->Snapshots();
    if (snapshots.empty()) throw std::invalid_argument("result");
    length_ = result_->Settings().TrackLength();
    // back() returns a temporary that this reference keeps alive; its spans read storage owned by
    // result_.
    const auto& last = snapshots.back();
    horseCount_ = static_cast<int32_t>(last.Horses.size());

    finishTimes_.reserve(last.Horses.size());
    for (const auto& h : last.Horses) {
        double time = -1;
        for (const auto& finish : result_->FinishOrder()) {
            if (finish.Horse.Number() == h.HorseNumber) time = finish.FinishTime;
        }
        finishTimes_.push_back(time);
    }
    // Braking at 4 m/s², a runner at 16 m/s stops in 16 × 0.25 = 4 s. If the last snapshot lies
    // 0.3 s past the duration, settling takes 4.3 s.
    double stop = 0;
    for (const auto& h : last.Horses) stop = std::max(stop, h.Speed * 0.25);
    settleDuration_ = stop + std::max(0.0, last.Time - result_->Duration());
}

PlaybackFrame RacePlayback::CreateFrame() const {
    PlaybackFrame frame;
    frame.Horses.resize(static_cast<size_t>(horseCount_));
    frame.Order.reserve(static_cast<size_t>(horseCount_));
    return frame;
}

PlaybackFrame RacePlayback::Evaluate(double time) const {
    PlaybackFrame frame = CreateFrame();
    Evaluate(time, frame);
    return frame;
}

// The vectors keep their capacity between calls, so reusing a frame from CreateFrame avoids a new
// allocation each time.
void RacePlayback::Evaluate(double time, PlaybackFrame& frame) const {
    if (frame.Horses.size() != static_cast<size_t>(horseCount_)) {
        throw std::invalid_argument("Frame has the wrong number of horses.");
    }
    if (!(time >= 0)) time = 0;  // negative or NaN
    frame.Time = time;
    const auto& snapshots = result_->Snapshots();
    const auto& last = snapshots.back();
    const size_t count = frame.Horses.size();

    if (time >= last.Time) {
        // Pulling up at 4 m/s² from the last snapshot.
        const double elapsed = time - last.Time;
        for (size_t j = 0; j < count; ++j) {
            const auto& s = last.Horses[j];
            auto& h = frame.Horses[j];
            // Time is capped at the stopping moment, since the parabola below would otherwise
            // carry the runner backwards. From 16 m/s it ends 16 × 4 - 4 × 8 = 32 m on.
            const double t = std::min(elapsed, s.Speed * 0.25);
            h.Number = s.HorseNumber;
            h.Distance = s.Distance + s.Speed * t - t * (t + t);
            h.Speed = std::max(0.0, s.Speed - elapsed * 4);
            h.Energy = s.Energy;
            h.Position = s.Position;
        }
        frame.Order.assign(last.Order.begin(), last.Order.end());
    } else {
        // The largest segment start at or before the time (at most count - 2).
        size_t lo = 0, hi = snapshots.size() - 2;
        while (lo < hi) {
            // The midpoint rounds up so that lo = mid makes progress; with lo 0 and hi 1, rounding
            // down would loop forever.
            const size_t mid = (lo + hi + 1) / 2;
            if (snapshots[mid].Time <= time) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        const auto& a = snapshots[lo];
        const auto& b = snapshots[lo + 1];
        const double span = b.Time - a.Time;
        // The fraction of the segment that has passed, from 0 up to 1.
        const double c = span <= 0 ? 0.0 : (time - a.Time) / span;
        const double c2 = c * c;
        const double c3 = c * c2;
        for (size_t j = 0; j < count; ++j) {
            const auto& sa = a.Horses[j];
            const auto& sb = b.Horses[j];
            auto& h = frame.Horses[j];
            double d = (c3 * 2 - c2 * 3 + 1) * sa.Distance + span * (c + (c3 - c2 * 2)) * sa.Speed +
                       (c2 * 3 - c3 * 2) * sb.Distance + span * (c3 - c2) * sb.Speed;
            // The cubic can swing outside its end points when the speeds fit the distances badly;
            // the clamp stops a runner from slipping back or overshooting the next snapshot.
            d = std::max(d, sa.Distance);
            d = std::min(d, sb.Distance);
            h.Number = sa.HorseNumber;
            h.Distance = d;
            h.Speed = sa.Speed + c * (sb.Speed - sa.Speed);
            h.Energy = sa.Energy + c * (sb.Energy - sa.Energy);
            // Places cannot be blended, so position and order hold the earlier snapshot's values
            // until the next one is reached.
            h.Position = sa.Position;
        }
        frame.Order.assign(a.Order.begin(), a.Order.end());
    }

    for (size_t j = 0; j < count; ++j) {
        auto& h = frame.Horses[j];
        // The curve may reach the line slightly before or after the simulated finish time, so that
        // time decides. On a 1000 m track, an early 1000.1 becomes just under 1000 and a late
        // 999.9 becomes 1000.
        const bool finished = time >= finishTimes_[j];
        h.HasFinished = finished;
        if (!finished && h.Distance >= length_) h.Distance = length_ - LineEpsilon;
        if (finished && h.Distance < length_) h.Distance = length_;
    }
}

}  // namespace Games::HorseRacing
