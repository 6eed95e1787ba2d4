#include "kit/core/Redraw.h"

#include <algorithm>

#include "kit/core/Resources.h"
#include "kit/core/Routine.h"
#include "kit/core/Scenes.h"

namespace Kit {
namespace {

struct State {
    bool requested = true;  // the first frame draws
    bool draws = false;
    int64_t drawn = 0;
    bool onRequest = false;
    bool pictureRequested = false;
    Event<bool&> changed;
    Event<double&> due;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Redraw::Request() { S().requested = true; }

void Redraw::SetPicturesOnRequest(bool on) { S().onRequest = on; }
bool Redraw::PicturesOnRequest() { return S().onRequest; }
void Redraw::RequestPicture() {
    S().pictureRequested = true;
    S().requested = true;
}

Event<bool&>& Redraw::Changed() { return S().changed; }
Event<double&>& Redraw::Due() { return S().due; }

bool Redraw::DecideFrame() {
    State& s = S();
    bool changed = std::exchange(s.requested, false);
    // Every layer is asked, also after one said yes, so each forgets what this frame shows.
    s.changed.Raise(changed);
    if (s.onRequest) changed = std::exchange(s.pictureRequested, false);
    s.draws = changed;
    if (changed) ++s.drawn;
    return changed;
}

bool Redraw::FrameDraws() { return S().draws; }
int64_t Redraw::DrawnFrames() { return S().drawn; }

double Redraw::SecondsUntilDue() {
    State& s = S();
    if (s.requested || Scenes::Loading() || Resources::Loading()) return 0;
    double seconds = Routines::SecondsUntilDue();
    s.due.Raise(seconds);
    return std::max(0.0, seconds);
}

void Redraw::Reset() {
    State& s = S();
    s.requested = true;
    s.draws = false;
    s.drawn = 0;
    s.onRequest = false;
    s.pictureRequested = false;
    // The layers' subscriptions stay: each layer drops its own in its reset.
}

}  // namespace Kit
