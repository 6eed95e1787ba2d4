/*
 * Checks how a race result becomes a timeline of moments and how these are raised as the playback
 * clock moves. Build turns a result into the timeline, Update raises what has come due, and
 * UpdateCountdown raises numbers from the displayed text. Raised moments gather in JustRaised
 * until BeginFrame empties it, so a test that leaves out BeginFrame sees several calls added
 * together.
 */
#include <gtest/gtest.h>

#include "CrowdFixtures.h"
#include "games/racing/presentation/RacePresentationEvents.h"

namespace {

using namespace Games::HorseRacing;
using Testing::Event;
using Testing::ResultWith;
using T = PresentationEventType;

std::vector<T> Types(const std::vector<PresentationEvent>& events) {
    std::vector<T> types;
    for (const auto& e : events) types.push_back(e.Type);
    return types;
}

// The events are deliberately out of order, 10, 30, 20, so the expected timeline also proves the
// sorting. The 0.2 s between the first two finishers makes the finish a close one.
HorseRaceResult KnownResult() {
    return ResultWith({40, 40.2},
                      {Event(RaceEventType::LeadChange, 10), Event(RaceEventType::SprintStart, 30),
                       Event(RaceEventType::LeadChange, 20)});
}

TEST(RacePresentationEventsTest, TheTimelineOfAKnownRace) {
    const auto events = RacePresentationEvents::Build(KnownResult());
    std::vector<std::tuple<T, double, float>> got;
    for (const auto& e : events->Timeline()) {
        got.emplace_back(e.Type, e.Time, e.Intensity);
        // Only countdown moments carry a number; the others leave it at 0.
        EXPECT_EQ(e.Number, 0);
    }
    // Two times are derived from the winner's 40 s: the close finish is announced 1.5 s before it,
    // at 38.5, and the winner 1 s after it, at 41.
    EXPECT_EQ(got, (std::vector<std::tuple<T, double, float>>{{T::RaceStarted, 0, 0.7f},
                                                              {T::MajorOvertake, 10, 0.55f},
                                                              {T::MajorOvertake, 20, 0.55f},
                                                              {T::FinalSprint, 30, 0.75f},
                                                              {T::CloseFinish, 38.5, 0.95f},
                                                              {T::Finish, 40, 1.0f},
                                                              {T::Winner, 41, 0.85f}}));
    EXPECT_TRUE(RacePresentationEvents::IsCloseFinish(KnownResult()));
    // A lone finisher has no second to be close to.
    EXPECT_FALSE(RacePresentationEvents::IsCloseFinish(ResultWith({40})));
}

TEST(RacePresentationEventsTest, AJumpOfThePlaybackClockSkipsStaleMomentsAndNeverRepeats) {
    const auto events = RacePresentationEvents::Build(
        ResultWith({40, 45}, {Event(RaceEventType::LeadChange, 5), Event(RaceEventType::LeadChange, 8.5)}));
    std::vector<PresentationEvent> heard;
    // This list is not emptied by BeginFrame, so at the end it shows everything that was raised
    // over the whole test, in order.
    auto subscription = events->Raised().Subscribe([&](const PresentationEvent& e) { heard.push_back(e); });
    events->BeginFrame();
    events->Update(1);
    EXPECT_EQ(Types(events->JustRaised()), (std::vector<T>{T::RaceStarted}));
    // 1 s to 10.4 s in one frame: the overtake at 5 s is stale, the one at 8.5 s is not.
    events->BeginFrame();
    // At 10.4 s the first overtake is 5.4 s old and is dropped, the second is 1.9 s old and still
    // raised, so the age limit lies between the two.
    events->Update(10.4);
    EXPECT_EQ(Types(events->JustRaised()), (std::vector<T>{T::MajorOvertake}));
    EXPECT_DOUBLE_EQ(events->JustRaised()[0].Time, 8.5);
    // The clock going back or standing raises nothing again.
    events->BeginFrame();
    events->Update(9);
    events->Update(10.4);
    EXPECT_TRUE(events->JustRaised().empty());
    // Finish and winner due in the same frame come out together, in timeline order.
    events->BeginFrame();
    // The finish at 40 s is 1.5 s old by now, recent enough to be raised along with the winner at
    // 41 s.
    events->Update(41.5);
    EXPECT_EQ(Types(events->JustRaised()), (std::vector<T>{T::Finish, T::Winner}));
    EXPECT_EQ(Types(heard), (std::vector<T>{T::RaceStarted, T::MajorOvertake, T::Finish, T::Winner}));
    // Reset starts over.
    events->Reset();
    events->Update(0.5);
    // There was no BeginFrame since the finish, so finding RaceStarted alone shows that Reset
    // empties JustRaised as well as rewinding the timeline.
    EXPECT_EQ(Types(events->JustRaised()), (std::vector<T>{T::RaceStarted}));
}

TEST(RacePresentationEventsTest, CountdownNumbersAreRaisedOnceWhenTheTextChanges) {
    const auto events = RacePresentationEvents::Build(ResultWith({40}));
    // The same text is passed frame after frame, as a display would do, and only a change to a
    // number counts. The empty text and GO! raise nothing.
    for (const char* text : {"", "3", "3", "3", "2", "2", "1", "GO!", "GO!", ""})
        events->UpdateCountdown(text);
    std::vector<std::pair<int32_t, double>> got;
    for (const auto& e : events->JustRaised()) {
        EXPECT_EQ(e.Type, T::Countdown);
        EXPECT_FLOAT_EQ(e.Intensity, 0.3f);
        got.emplace_back(e.Number, e.Time);
    }
    // The time is the number negated, the seconds left before the start at 0.
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, double>>{{3, -3}, {2, -2}, {1, -1}}));
    // A number coming back after another text is a new change.
    events->BeginFrame();
    events->UpdateCountdown("");
    // Text that merely contains a digit is not a countdown number.
    events->UpdateCountdown("x1");
    EXPECT_TRUE(events->JustRaised().empty());
    events->UpdateCountdown("1");
    EXPECT_EQ(events->JustRaised().size(), 1u);
}

}  // namespace
