#pragma once
// PokerWorld: the optional 3D card room under the poker screen: the generated table with its
// rail, cup holders and pedestal, chairs, the dealer with the deck in hand, chip piles and the
// pot, the glowing table-number plate, three directional lights and a lamp, in front of a
// backdrop picture drawn by its own camera. Root node at world (0, -500, 0); metres, +y up; the
// dealer sits at +z, the table camera looks from -z. The room moves its own cards, piles and
// timed steps each frame, and glues the deck into the dealer's left hand after the people's
// inverse kinematics.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/poker/room/PokerChips.h"
#include "games/poker/room/PokerPeopleLibrary.h"
#include "games/poker/room/PokerPersonRig.h"
#include "kit/core/Component.h"
#include "kit/core/Event.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/CubeMap.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/RenderSettings.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector2.h"
#include "kit/math/Vector3.h"

namespace Games::Poker {

// What the room reads of the table look the server sends (only counts when `set`).
struct PokerRoomLook {
    bool set = false;
    bool tableNumber = false;
    std::string feltColor, railColor, chairColor, background, cardBack;
    int dealer = 0;
};

class PokerWorld : public Kit::Component {
public:
    static constexpr int BackdropLayer = 30;
    static constexpr float CardW = 0.082f, CardL = 0.115f;
    static constexpr float Pitch = 54, Distance = 5, TargetZ = 0.12f;
    static constexpr float ChairHeight = 0.98f, HipsAboveCushion = 0.1f;
    static constexpr float BoardScale = 1.85f, BoardGap = 0.168f;
    static constexpr const char* DefaultFelt = "#064e39";
    static const Kit::Quaternion HoldRot;
    static const Kit::Quaternion FaceUp;

    struct Slide {
        Kit::Weak<Kit::SceneObject> T;
        float Start = 0, Dur = 1, Lift = 0;
        Kit::Vector3 From, To;
        Kit::Quaternion QFrom, QTo;
        std::function<void()> Done;
    };
    struct Tween {
        float Start = 0, Dur = 0.001f;
        std::function<void(float)> Step;
        std::function<void()> Done;
    };

    // The packaged people library's resource path (process-wide; tests of the 2D table empty it).
    static std::string PeoplePath;
    // The room under `parent`, with the packaged people library; none without the library or
    // its chair (the screen then stays 2D).
    static PokerWorld* Create(Kit::SceneObject& parent);
    static PokerWorld* Create(Kit::SceneObject& parent, std::optional<PokerPeopleLibrary> library);
    // The room's pictures made a few a step before its scene is built (each step well under a
    // frame's worth), so the loading overlay keeps moving and Create finds them made. A step does
    // nothing when the table will play in 2D; the steps of `flat` run only then.
    static std::vector<std::function<void()>> PreparationSteps(std::vector<std::function<void()>> flat = {});

    PokerWorld() = default;
    ~PokerWorld() override;

    void Aim(bool rotated);
    void Sharp(bool on);
    void SaveLight();

    Kit::Gfx::Camera* Cam() const { return cam_.Get(); }
    Kit::Gfx::Camera* BackdropCam() const { return back_.Get(); }
    std::vector<PokerPersonModel> Cast() const;
    PokerChips* Chips() const { return chips_.get(); }
    PokerChips::Pile* Pot() const { return pot_; }
    PokerPersonRig* DealerRig() const { return dealer_.Get(); }
    Kit::SceneObject* Root() const { return root_; }
    Kit::SceneObject* RoomQuad() const { return room_.Get(); }
    Kit::SceneObject* DeckPile() const { return deckPile_.Get(); }
    Kit::SceneObject* Plate() const { return plate_.Get(); }
    int DealerCast() const { return dealerCast_; }
    const std::shared_ptr<Kit::Gfx::Material>& FeltMat() const { return feltMat_; }
    const std::shared_ptr<Kit::Gfx::Material>& RailMat() const { return railMat_; }
    const std::shared_ptr<Kit::Gfx::Material>& ChairMat() const { return chairMat_; }
    const std::shared_ptr<Kit::Gfx::Material>& CardBackMat() const { return cardBack_; }
    const std::shared_ptr<Kit::Gfx::Material>& RoomMat() const { return roomMat_; }
    const std::shared_ptr<Kit::Gfx::Material>& PlateMat() const { return plateMat_; }
    const std::shared_ptr<Kit::Gfx::Texture>& PlateTex() const { return plateTex_; }
    const std::shared_ptr<Kit::Gfx::CubeMap>& Reflection() const { return cube_; }

    // Raised with a sound name ("pot", "chips", ...); set by the screen.
    std::function<void(const std::string&)> Sound;

    // Props and look.
    std::shared_ptr<Kit::Gfx::Material> Lit(Kit::Color c, float smooth, float metal,
                                            std::shared_ptr<Kit::Gfx::Texture> tex = nullptr,
                                            std::optional<Kit::Vector2> tiling = std::nullopt);
    Kit::SceneObject& Blob(Kit::Vector3 at, Kit::Vector2 size, float yaw);
    Kit::SceneObject& Chair(Kit::Vector3 at, Kit::Vector3 facing);
    static Kit::Gfx::Bounds Bounds(const Kit::SceneObject& go);
    Kit::SceneObject& Pile(int n);
    static void SetPile(Kit::SceneObject& pile, int n);
    void ApplyLook(const PokerRoomLook& look);
    void SetDealer(int cast);
    static bool Same(std::string_view a, std::string_view b);
    PokerPersonRig* Person(const PokerPersonModel& model, Kit::Vector3 at, Kit::Vector3 facing,
                           Kit::Vector3 edge, bool dealer);

    // ---- seats and people (PokerWorldSeats.cpp) ----------------------------------------------
    // One seat slot of the ring round the table (slot = the screen's seat-view slot).
    struct Seat {
        float Angle = 0;
        Kit::Vector3 Chair;   // the chair's foot point on the floor
        Kit::Vector3 Facing;  // unit horizontal direction towards the table; zero when undefined
        Kit::Vector3 Edge;    // the rail point the seat faces, at height 0.835
        Kit::Weak<Kit::SceneObject> ChairT;
        Kit::Weak<PokerPersonRig> Person;
        int Character = -1;  // index into Cast(), -1 for nobody
        PokerChips::Pile* StackPile = nullptr;
        PokerChips::Pile* BetPile = nullptr;
        std::vector<Kit::Weak<Kit::SceneObject>> Cards;  // hole cards by card index; entries may be empty
    };
    static constexpr float TableY = 0.76f;
    // Screen point (origin top-left) to stage point.
    using VisualConverter = std::function<Kit::Vector2(Kit::Vector2)>;

    // Rebuilds the ring for `n` slots; the same count keeps everything, another destroys it all.
    void SetSeats(int n);
    // Shows cast member `character` (wrapped to the cast) in the slot, or nobody when negative.
    void SetPerson(int slot, int character);
    int CharacterCount() const;
    const std::vector<Seat>& Seats() const { return seats_; }
    Seat* SeatAt(int slot) { return Has(slot) ? &seats_[static_cast<size_t>(slot)] : nullptr; }
    bool Has(int slot) const { return slot >= 0 && slot < static_cast<int>(seats_.size()); }
    // A felt point from the seat's rail (t 0) to the table centre (t 1).
    Kit::Vector3 FeltLocal(int slot, float t) const;
    Kit::Vector3 SeatLocal(int slot) const;
    Kit::Vector3 HeadLocal(int slot) const;
    Kit::Vector3 PlateLocal(int slot) const;
    // World position where the seat's hole cards lie.
    Kit::Vector3 CardsAt(int slot) const;
    // Stage coordinates of a local point, through the table camera and the screen's converter.
    Kit::Vector2 ToStage(Kit::Vector3 local, const VisualConverter& convert) const;
    static Kit::Vector3 PotLocal() { return {0, TableY, 0.16f}; }
    Kit::Vector3 Deck() const { return deck_; }
    // The rail point (height 0.835) nearest to a floor point outside the table.
    static Kit::Vector3 NearestRail(Kit::Vector3 from);
    // A seat's chair, facing and rail point for a floor point outside the table.
    static Seat SeatFrom(Kit::Vector3 from);
    // Degrees of a slot round a table of `seats` (2 to 10 laid out).
    static float SlotAngle(int slot, int seats);

    // The number plate.
    void SetTableNumber(std::string_view text, std::string_view colour);

    // Motion.
    void Move(Kit::SceneObject& t, float delay, float dur, Kit::Vector3 from, Kit::Vector3 to,
              Kit::Quaternion qFrom, Kit::Quaternion qTo, float lift, std::function<void()> done = nullptr);
    bool Moving(const Kit::SceneObject& t) const;
    bool Earlier(const Slide& s, size_t index) const;
    void Tw(float delay, float dur, std::function<void(float)> step, std::function<void()> done = nullptr);
    Kit::Vector3 DeckTop() const;
    Kit::Vector3 HoldWrist() const;
    float DealStart(float delay) const;
    void SetShuffleEnd(float at) { shuffleEnd_ = at; }
    // The room's frame: chips, steps, slides (also run by Update).
    void Step();
    // Puts the deck in the dealer's left hand (after the people are posed).
    void HoldDeck();
    const std::vector<Slide>& Slides() const { return slides_; }
    const std::vector<Tween>& Tweens() const { return tweens_; }

    // ---- cards and board (PokerWorldCards.cpp) ---------------------------------------------------
    // The picture of a face ("Cards/" + code); the screen hands in its own card art. A packaged
    // "Poker/Cards/..." picture comes first.
    std::function<std::shared_ptr<Kit::Gfx::Texture>(const std::string& path)> FacePicture;
    // A card lying face down under the root; its face shows with FaceUp.
    Kit::SceneObject& Card(const std::string& face);
    Kit::SceneObject& BoardCard(const std::string& face);
    // The face material of a card code; the back for an empty code or one that is not a card.
    std::shared_ptr<Kit::Gfx::Material> Face(const std::string& face);
    static Kit::Vector3 BoardLocal(int i);
    void SetBoard(const std::vector<std::string>* faces, int shown);
    void DealBoard(int first, const std::vector<std::string>* cards, float delay,
                   std::function<void(int)> landed);
    void HighlightBoard(const std::vector<bool>* win);
    // Where a seat's hole card i lies: left card 0, right card 1, splayed.
    std::pair<Kit::Vector3, Kit::Quaternion> CardSpot(int slot, int i) const;
    // The seat shows `count` face-down cards at once; a negative count changes nothing.
    void SetCards(int slot, int count);
    void DealCard(int slot, int i, float delay, std::function<void()> landed);
    void FoldCards(int slot);
    Kit::SceneObject* BoardCardAt(int i) const { return i >= 0 && i < 5 ? board_[i].Get() : nullptr; }
    const std::string& BoardFace(int i) const { return boardFace_[static_cast<size_t>(std::clamp(i, 0, 4))]; }
    std::vector<Kit::SceneObject*> Mucked() const;
    bool Gathered() const { return gathered_; }
    void SetGathered(bool on) { gathered_ = on; }

    // ---- collect and shuffle (PokerWorldShuffle.cpp) -------------------------------------------
    // Between hands: every card on the felt to the gathering point, then the dealer squares,
    // splits, riffles, squeezes and cuts the deck and takes it back into the left hand. Nothing
    // without a dealer or a deck; a second call while one runs queues a second whole schedule.
    void CollectAndShuffle(float delay);

    // ---- bets, pot and gestures (PokerWorldBets.cpp) ---------------------------------------------
    void SetChips(int slot, int64_t stack, int64_t bet);
    void SetPot(int64_t amount);
    int64_t BetShown(int slot) const;
    int64_t PotShown() const;
    Kit::Vector3 BetLocal(int slot) const;
    // Chips fly from the stack until the bet will show `total`.
    void BetTo(int slot, int64_t total, float delay);
    void BetToStack(int slot, int64_t amount, float delay);
    // Every bet into the pot; true when anything moved.
    bool BetsToPot(float delay);
    void PotToStack(int slot, int64_t amount, float delay);
    // The seated person's reaction to an action ("check", "fold", "win", "peek", or a bet).
    void Gesture(int slot, const std::string& action, Kit::Vector3 betLocal);
    // The other people applaud a winner; true when anyone claps.
    bool Applaud(int winnerSlot, float delay, const std::vector<int>* winners);
    // Everybody looks at the seat to act, which thinks.
    void Attention(int slot);

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void Lighting();
    Kit::SceneObject& Light(const char* name, Kit::Vector3 euler, Kit::Color c, float intensity,
                            bool shadows);
    void NumberPlate();
    void LoadTexture(const std::string& path, std::function<std::string()> still,
                     std::function<void(std::shared_ptr<Kit::Gfx::Texture>)> done);
    void LoadBackground(const std::string& path);
    std::shared_ptr<Kit::Gfx::Material> Keep(std::shared_ptr<Kit::Gfx::Material> m);
    Kit::Vector3 DefaultHold() const;
    PokerChips::Pile* StackOf(int slot) const;
    PokerChips::Pile* BetOf(int slot) const;
    static float Now();

    std::optional<PokerPeopleLibrary> lib_;
    Kit::SceneObject* root_ = nullptr;
    Kit::Weak<Kit::Gfx::Camera> cam_, back_;
    Kit::Weak<Kit::SceneObject> room_, deckPile_, plate_;
    std::shared_ptr<Kit::Gfx::Material> chairMat_, shadowMat_, cardBack_, sideMat_, feltMat_, railMat_,
        roomMat_, plateMat_;
    std::vector<std::shared_ptr<Kit::Gfx::Material>> made_;  // every material this room made
    Kit::Weak<PokerPersonRig> dealer_;
    Kit::Vector3 deck_{0.09f, 0.83f, 0.41f}, gather_{0, 0.761f, 0.32f}, hold_{0.09f, 0.83f, 0.41f},
        muck_{-0.22f, 0.761f, 0.32f};
    Kit::Vector3 dPos_{0, 0, 0.9f}, dEdge_{0, 0.835f, 0.485f};
    float shuffleEnd_ = 0;
    std::unique_ptr<PokerChips> chips_;
    PokerChips::Pile* pot_ = nullptr;
    // Saved render quality and lighting.
    bool sharpSaved_ = false;
    float oldScale_ = -1;
    Kit::Gfx::RenderQualityState oldQuality_;
    bool lightSaved_ = false;
    Kit::Gfx::RenderSettingsState oldLight_;
    int dealerCast_ = 0;
    std::string lookKey_, backgroundUrl_, plateText_, cardBackUrl_;
    std::shared_ptr<Kit::Gfx::Texture> cardBackTex_, feltGray_, plateTex_, background_, leather_;
    std::shared_ptr<Kit::Gfx::CubeMap> cube_;
    std::vector<Seat> seats_;
    void DestroySeat(Seat& seat);
    // Board, hole and muck cards, in that order, taken off the table's lists.
    std::vector<Kit::SceneObject*> TakeTableCards();
    std::vector<Slide> slides_;
    std::vector<Tween> tweens_;
    // Cards: face materials by code, the board by position, the muck until the next gather.
    std::map<std::string, std::shared_ptr<Kit::Gfx::Material>> faces_;
    std::array<Kit::Weak<Kit::SceneObject>, 5> board_;
    std::array<std::string, 5> boardFace_;
    std::vector<Kit::Weak<Kit::SceneObject>> mucked_;
    bool gathered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Games::Poker
