#pragma once
// Holds one texture made at run time for its object only and lets it go with the object.

#include <memory>

#include "kit/core/Component.h"
#include "kit/gfx/Texture.h"

namespace Games::HorseRacing {

class OwnedTexture : public Kit::Component {
public:
    const std::shared_ptr<Kit::Gfx::Texture>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Kit::Gfx::Texture> texture) { texture_ = std::move(texture); }

protected:
    void OnDestroy() override { texture_.reset(); }

private:
    std::shared_ptr<Kit::Gfx::Texture> texture_;
};

}  // namespace Games::HorseRacing
