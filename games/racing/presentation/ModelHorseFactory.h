#pragma once
// Runners as copies of the packaged rigged horse model: scaled to the track, coat by runner
// number, clip animation, a jockey in the runner's silks when the jockey set is packaged, a
// floating number badge, contact shadow and camera anchors. Used only while a model set is
// present; otherwise the procedural horse stands in.

#include <memory>
#include <string>

#include "games/racing/presentation/ClipHorseAnimator.h"
#include "games/racing/presentation/HorseVisualFactory.h"
#include "games/racing/presentation/JockeyModelSet.h"
#include "kit/gfx/TextMesh.h"
#include "kit/gfx/Texture.h"

namespace Games::HorseRacing {

class ModelHorseFactory : public HorseVisualFactory {
public:
    static bool Available();

    // Requires Available(); std::logic_error "no horse model set" otherwise.
    HorseVisual& Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                        Kit::Transform& parent, const RaceVisualTheme* theme) override;

    // "NumberBadge" at (0, height, 0) under root, over discs in the runner colour (and the
    // player's marker colour for the player's runner).
    static Kit::Gfx::TextMesh& AddNumberBadge(Kit::Transform& root, int32_t number, Kit::Color colour,
                                              bool isPlayerHorse, const RaceVisualTheme* theme, float height,
                                              float size);
    // The coat texture at a packaged path, or the plain white one when missing; cached.
    static std::shared_ptr<Kit::Gfx::Texture> CoatPicture(const std::string& path);
    // "NumberDisc": an opaque white disc with a soft rim; made once.
    static const std::shared_ptr<Kit::Gfx::Texture>& NumberDisc();
    // The rider on the model's spine bone; none (with a warning) when bone or body is missing.
    static Kit::SceneObject* AddJockey(Kit::SceneObject& model, const JockeyModelSet& jockeySet,
                                       int32_t number, Kit::Color silks, const RaceVisualTheme* theme,
                                       ClipHorseAnimator* animator);

    static void Reset();
};

}  // namespace Games::HorseRacing
