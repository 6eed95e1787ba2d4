/*
 * Runs the life of the fishing table's screen and carries out what its session asks to show.
 * Binding builds the audio, then the sea, then the elements, and only then lets the session enter;
 * each frame refreshes the language, drives the session and expires timed messages. The session is
 * kept when the screen unbinds, while the sea, audio and elements belong to one binding and are
 * made anew. Messages reach the player through the small text methods, which do nothing while
 * their element is absent.
 */
#include "games/fishing/screen/FishingScreen.h"

#include <algorithm>

#include "games/fishing/protocol/FishingHud.h"
#include "games/fishing/protocol/FishingPreload.h"
#include "games/fishing/protocol/FishingText.h"
#include "games/fishing/screen/SeaOfWorld.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/gfx/Camera.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/Backend.h"
#include "platform/services/GameLoader.h"
#include "platform/services/Loc.h"
#include "platform/services/OrientationLock.h"
#include "platform/services/SceneFlow.h"

namespace Games::Fishing {

using namespace Kit::UI;
using Korvessa::Core::Loc;
using Korvessa::Services::GameLoader;
using Korvessa::Services::OrientationLock;

namespace {

// Holds a single named element that OnBind looks up; the stage and all inside it are built in
// code.
const char* TableDocument = R"(
<Layout>
  <Style src="Platform.style"/>
  <Style src="/Fishing/Fishing.style"/>
  <Element name="fs-screen" class="fs-screen"/>
</Layout>
)";

}  // namespace

FishingScreen::SeaFactory& FishingScreen::Factory() {
    // Empty until SetSeaFactory is called, and OnBind then makes a SeaOfWorld.
    static SeaFactory factory;
    return factory;
}

// Takes effect at the next binding; a sea already made stays in use.
void FishingScreen::SetSeaFactory(SeaFactory factory) { Factory() = std::move(factory); }

void FishingScreen::Register() {
    Kit::Scenes::Register(Scene, [] {
        // Parsed on the first load of the scene and shared by later ones.
        static const auto document = LayoutDocument::Parse(TableDocument, "UI/Fishing.layout");
        Kit::SceneObject::Create("Main Camera").AddComponent<Kit::Gfx::Camera>();
        Kit::SceneObject& object = Kit::SceneObject::Create("FishingScreen");
        // Kept inactive until both components are on it, so neither starts on a half-built object.
        object.SetActive(false);
        object.AddComponent<UiDocument>(document);
        object.AddComponent<FishingScreen>();
        object.SetActive(true);
    });
}

FishingScreen::FishingScreen() = default;
FishingScreen::~FishingScreen() = default;

void FishingScreen::OnBind(Element* root) {
    GameLoader::Hold();
    FishingPreload::WarmWhenOpened();  // the packaged pictures load only for a run that fishes
    _screen = root;
    // If the layout has no element of that name, the root itself serves as the screen.
    if (Element* found = Query::First(*root, [](Element& e) { return e.Name() == "fs-screen"; }))
        _screen = found;
    _screen->Style().flexGrow = 1;
    _screen->Clear();
    // The sea scene is drawn behind the HUD: nothing of the screen's own may cover it.
    for (Element* e = _screen; e; e = e->Parent()) e->Style().backgroundColor = Kit::Color::Clear();
    _stage = _screen->AddNew<Element>();
    _stage->SetName("fs-stage");
    _stage->SetPickingMode(PickingMode::Ignore);
    _stage->Style().position = Position::Absolute;
    _stage->Style().transformOrigin = TransformOrigin{Length::Percent(50), Length::Percent(50)};

    // The sea was made on _seaObject, so it is released before that object is destroyed. These are
    // leftovers of an earlier binding; the first time there are none.
    _sea.reset();
    if (_seaObject) {
        _seaObject->Destroy();
        _seaObject = nullptr;
    }
    if (_audio) {
        _audio->StopAmbience();
        _audio->Destroy();
        _audio = nullptr;
    }
    _seatTags.clear();
    _stepKeys.clear();
    _domes.clear();
    _twinkles.clear();
    _skins.clear();
    _skinnedBegin = -1;
    _skinnedSeat = -2;
    _tagsKey.clear();
    _lastChinese = Loc::IsChinese();
    _languageMoved = false;
    // The callback only raises a flag, so a language change rebuilds nothing in the middle of
    // someone else's call; Update calls RefreshLanguage each frame. The flag is cleared before
    // subscribing, so no change is lost.
    _languageWatch = Loc::Changed().Subscribe([this] { _languageMoved = true; });
    // Clearing the screen removed the old guide, so these would point at elements that are gone. A
    // null _guide also makes OpenGuide build a new one.
    _guide = _guidePanel = _guideGrid = _guideClose = nullptr;
    _guideTitle = nullptr;
    _guideTabs.clear();
    _weaponButtons = {};
    _weaponCounts = {};

    // Comes before the sea, which is given the pointer to it.
    _audio = &Owner().AddComponent<FishingAudio>();
    _audio->Build();
    _seaObject = &Kit::SceneObject::Create("FishingWorld", &Owner());
    _sea = Factory() ? Factory()(*_seaObject, _audio) : std::make_unique<SeaOfWorld>(*_seaObject, _audio);
    if (!_session) _session = TableSession::Make(this, _sea.get());
    // A session kept from an earlier binding has no sea since OnUnbind, so it is handed the new
    // one before Bind.
    _session->SetSea(_sea.get());
    _session->Bind();
    OrientationLock::Landscape();
    BuildTable();
    BuildHud();
    _screen->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { ApplyLayout(); });
    // Zero makes the next Update lay out at once instead of waiting a quarter of a second.
    _nextLayout = 0;
    // Last, because entering may call back into the methods below, which need the labels, sea and
    // audio in place.
    _session->Enter();
}

void FishingScreen::OnUnbind() {
    OrientationLock::Restore();
    // The session unbinds first, while the sea and audio still exist.
    if (_session) _session->Unbind();
    if (_audio) {
        _audio->StopAmbience();
        _audio->Destroy();
        _audio = nullptr;
    }
    // The session holds a plain pointer to the sea, so it is cleared before the sea is freed.
    if (_session) _session->SetSea(nullptr);
    _sea.reset();
    if (_seaObject) {
        _seaObject->Destroy();
        _seaObject = nullptr;
    }
    // A null _screen makes Update return at once until the next binding.
    _screen = _stage = _field = _hud = _bezel = nullptr;
}

void FishingScreen::Update() {
    if (!_session || !_screen) return;
    RefreshLanguage();
    _session->Frame();
    // Under the loading panel (opaque over the whole stage) the HUD's pulses cannot be seen, and
    // would redraw a still message every frame.
    if (!_loading || _loading->Resolved().display == Display::None) AnimateHud();
    // Toasts and banners run on scaled time and the layout timer on unscaled time, so a slowed or
    // stopped game clock holds the messages but not the layout.
    const double t = Kit::Time::ScaledTime();
    if (_toastShown && t >= _toastUntil) {
        _toastShown = false;
        _toast->Style().opacity = 0;
    }
    if (_bannerShown && t >= _bannerUntil) {
        _bannerShown = false;
        _banner->Style().opacity = 0;
    }
    // The layout also follows changes that move nothing in the tree (safe area, art arriving).
    if (Kit::Time::UnscaledTime() >= _nextLayout) {
        _nextLayout = Kit::Time::UnscaledTime() + 0.25;
        ApplyLayout();
    }
}

// ---- the session's texts --------------------------------------------------------------------------

bool FishingScreen::SizedForEntering() const {
    // False as well before the first layout pass, when the size is still zero.
    return _screen && _screen->Layout().width > 10 && _screen->Layout().height > 10;
}

void FishingScreen::ShowLoading(const std::string& message, bool retry) {
    if (GameLoader::Active() && !retry) {
        // The prefix is tested on the untranslated message, so it works in both languages:
        // "Loading the sea..." reports 0.8, "Connecting to the sea..." 0.72.
        GameLoader::Status(FishingText::Error(message), message.rfind("Loading", 0) == 0 ? 0.8f : 0.72f);
        if (_loading) _loading->Style().display = Display::None;
        return;
    }
    // Reached when a retry is offered or the platform's loader is not active; the loader is told
    // to finish so that this screen's own panel can take over.
    GameLoader::Ready();
    if (!_loading) return;
    _loading->Style().display = Display::Flex;
    _loadingText->SetText(FishingText::Error(message));
    // Offline no server can answer a retry: BACK is the only way on.
    _retryButton->Style().display =
        retry && Korvessa::Services::Backend::Enabled() ? Display::Flex : Display::None;
}

void FishingScreen::HideLoading() {
    if (_loading) _loading->Style().display = Display::None;
}

void FishingScreen::Toast(const std::string& text, double seconds) {
    if (!_toast) return;
    // Keeps the untranslated text, since the label holds only the translation of the moment.
    _toastText = text;
    _toast->SetText(FishingText::T(text));
    _toast->Style().opacity = 1;
    _toastShown = true;
    // A new toast replaces the one showing and restarts its time: 2 seconds asked for at 10 end at
    // 12.
    _toastUntil = Kit::Time::ScaledTime() + seconds;
}

void FishingScreen::Hint(const std::string& text) {
    if (_hintLabel) _hintLabel->SetText(FishingText::T(text));
}

// Unlike Toast and Hint, this shows the text as given, so the caller translates it first.
void FishingScreen::Banner(const std::string& text, Kit::Color colour, double seconds) {
    if (!_banner) return;
    _banner->SetText(text);
    _banner->Style().color = colour;
    _banner->Style().opacity = 1;
    _bannerShown = true;
    _bannerUntil = Kit::Time::ScaledTime() + seconds;
}

void FishingScreen::Status(const std::string& text) {
    if (!_statusPill) return;
    _statusPill->SetText(text);
    // An empty status hides the pill altogether; the text is shown untranslated, as with Banner.
    _statusPill->Style().display = text.empty() ? Display::None : Display::Flex;
}

void FishingScreen::Balance(int64_t shown) {
    if (_balanceLabel) _balanceLabel->SetText(Kit::Text::N0(shown));
}

void FishingScreen::Play(FishSound sound, float volume) {
    if (_audio) _audio->Play(sound, volume, 1);
}

void FishingScreen::Began(const EnterResponse& r) {
    const HudFrameDto& frame = Hud().frame;
    ApplyFrame(frame, -1);
    for (const auto& a : r.art) {
        // Only the slot matters here: an entry for "bezel" makes the screen load Table/bezel, and
        // other slots are passed over.
        if (a.slot == "bezel") Texture(_bezel, "Table/bezel");
    }
    if (_audio) _audio->StartAmbience();
    ApplyLayout();
}

void FishingScreen::SeatsChanged() {
    BuildSeatTags();
    PlaceCannonKeys();
}

void FishingScreen::HudChanged() { RefreshHud(); }

void FishingScreen::StepsChanged() {
    RefreshSteps();
    PlaceCannonKeys();
}

void FishingScreen::GoHome() { Korvessa::Services::SceneFlow::GoToHome(); }

}  // namespace Games::Fishing
