#include "kit/core/FrameHooks.h"

#include <array>

namespace Kit {

Event<>& FrameHooks::At(FrameStage stage) {
    static std::array<Event<>, static_cast<size_t>(FrameStage::EndOfFrame) + 1> stages;
    return stages[static_cast<size_t>(stage)];
}

}  // namespace Kit
