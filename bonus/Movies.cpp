// Movie buttons, purchases with coins, playback behind the curtains, and what a
// movie changes when it ends.
#include <algorithm>
#include <cstdlib>

#include "bonus/BonusPlaces.h"
#include "bonus/KelBonus.h"
#include "bonus/MovieButton.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/services/Leaderboards.h"
#include "engine/ui/Button.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "services/ScreenRegistry.h"

namespace {

eng::Size screen() { return eng::Director::shared().getVisibleSize(); }

// kCurtainSeconds goes to both the closing and the opening call. kEffectAt and kPlayAt are both
// counted from the call of playMovie, not from each other, so the movie starts 0.3 seconds after
// the effect.
constexpr float kCurtainSeconds = 0.5f;
constexpr float kEffectAt = 1.0f;  // curtains closed
constexpr float kPlayAt = 1.3f;
constexpr float kBridgeTail = 1.5f;  // the platform player: curtains open this long after the movie

bool onAndroid() { return eng::Application::shared().getTargetPlatform() == static_cast<int>(eng::Platform::Android); }

// Trailing slashes are stripped first, so a base written with or without them gives the same
// address. The button name, time prefix included, is the file name: "1_abc" becomes
// "/app/kaloa/1_abc.mp4" after the base.
std::string movieUrl(const std::string& buttonName) {
    std::string base = KelD::webUrl("movie_server");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/app/kaloa/" + buttonName + ".mp4";
}

}  // namespace

void KelBonus::removeMovieMainBack() { removeChildByName("MovieMainBack"); }

// The first button creates a screen-sized layer and later ones join it, so removeMovieMainBack
// clears them together. An index outside 0 to 2 adds nothing.
void KelBonus::setMovieBtnAtMain(int index, const std::string& movieName) {
    static const eng::Vec2 kOffsets[] = {{140, -150}, {-140, -150}, {140, -260}};
    if (index < 0 || index > 2) return;
    const eng::Size s = screen();
    eng::Node* back = getChildByName("MovieMainBack");
    if (!back) {
        back = eng::Node::create();
        back->setContentSize(s);
        back->setAnchorPoint({0.5f, 0.5f});
        back->setPosition(s.width / 2, s.height / 2);
        addChild(back, kZMovieBack, "MovieMainBack");
    }
    // Offsets count from the screen's middle and from H, the height left under the banner and the
    // safe area. With a 750 by 1622 screen, a banner margin of 100 and a safeHeader of 40, H is
    // 1482 and index 2 lands at (515, 1222).
    const float H = s.height - headerBannerMargin - safeHeader;
    eng::ui::Button* b = createMovieBtn(s.width / 2 + kOffsets[index].x, H + kOffsets[index].y, movieName);
    b->addTouchEventListener([this](eng::Ref* r, eng::ui::TouchEventType t) { touchEventMovieAll(r, t); });
    back->addChild(b, kZSpot);
}

// The slots are positions inside the detail picture, so that picture has to exist before this
// call; without it no button is made.
void KelBonus::setMovieBtnAtDetail(int index, const std::string& movieName) {
    static const eng::Vec2 kSlots[] = {{525, 690}, {225, 690}, {525, 580}, {225, 580}};
    if (index < 0 || index > 3) return;
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::ui::Button* b = createMovieBtn(kSlots[index].x, kSlots[index].y, movieName);
    b->addTouchEventListener([this](eng::Ref* r, eng::ui::TouchEventType t) { touchEventMovieAll(r, t); });
    pic->addChild(b, kZSpot);
}

// Handles a touch on a movie button from either view. A locked movie is bought and its views are
// rebuilt; an open one plays, or shows the guide first.
void KelBonus::touchEventMovieAll(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN || KelD::Yes("NoTouch")) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    // The shortest usable name is a time digit, an underscore and one character. The substr(2)
    // below relies on the time being a single digit, so "1_abc" gives "abc".
    if (!node || node->getName().size() < 3) return;
    const std::string button = node->getName();
    const std::string movie = button.substr(2);
    // Stored before the branches because playMovie receives the button name alone and takes the
    // movie for the end effect from here.
    lastMovie_ = movie;
    KelD::PlaySE("fClick_01");

    if (KelD::itKey(button) != 1) {
        // A missing price refuses the sale instead of counting as free, while a price of 0 is
        // valid and passes the coin test.
        const std::optional<int> price = moviePrice(movie, B_sceneID);
        if (!price) {
            showShortMessage("この動画はまだご覧いただけません。");
            return;
        }
        if (KelD::itKey("coin") < *price) {
            if (eng::Node* noCoin = ScreenRegistry::createOverlay("BlxNoCoin")) addChild(noCoin, kZDialog);
            return;
        }
        // Payment and unlock are one commit: a kill must never leave the coins spent
        // and the movie locked.
        KelD::transaction([&] {
            KelD::setIt(button, 1);
            KelD::setIt("coin", KelD::itKey("coin") - *price);
            KelD::setIt("UnlockMovie", KelD::itKey("UnlockMovie") + 1);
        });
        showCoinLabel();
        // Both views are built again so that the button is created anew with its open picture and
        // without a price. The score sent is the running total of unlocked movies.
        after(0.5f, [this] {
            makeMainView(4);
            if (isDetailOpen()) makeDetailView(KelD::strKey("lastTag"));
            eng::Leaderboards::shared().submitScore("UnlockMovie", KelD::itKey("UnlockMovie"));
        });
        return;
    }
    if (KelD::No("NoMoreDialog")) {
        KelD::setStr("tmpTagName", button);
        showGuideModal();
    } else {
        playMovie(button);
    }
}

// Closes the curtains, applies the movie's effect behind them, then starts playback and arms the
// watchdog in update.
void KelBonus::playMovie(const std::string& buttonName) {
    showBlackMove(kCurtainSeconds);
    // Copied now, since another touch could replace lastMovie_ before the effect runs a second
    // later.
    const std::string movie = lastMovie_;
    after(kEffectAt, [this, movie] { applyEndEffect(movie); });
    after(kPlayAt, [this, buttonName] {
        const eng::Size s = screen();
        const std::string url = movieUrl(buttonName);
        moviePlaying_ = true;
        // Numbers this playing, so that a length that arrives late can be told from one for the
        // current movie.
        ++movieRun_;
        movieClock_ = 0;
        movieDeadline_ = kNoLengthLimit;
        if (onAndroid()) {
            if (getChildByName("videoPlayer")) return;
            eng::VideoPlayer* player = eng::VideoPlayer::create();
            // update and endMovie find the player by this name.
            player->setName("videoPlayer");
            player->setContentSize({750, 1622});
            player->setAnchorPoint({0.5f, 0.5f});
            player->setPosition(s.width / 2, s.height / 2);
            player->setKeepAspectRatioEnabled(true);
            player->setUserInputEnabled(false);
            player->addEventListener([this](eng::VideoPlayer* p, eng::VideoPlayer::EventType e) {
                videoEventCallback(p, static_cast<int>(e));
            });
            addChild(player, kZVideoOnAndroid);
            player->setURL(url);
            player->play();
            return;
        }
        KelNative::playVideoURL(url, 1622, s.height / 2);
        // Until the length is known the watchdog's own limit holds.
        KelNative::getVideoUrlTime(url, this, [this, run = movieRun_](float length) {
            if (!moviePlaying_ || run != movieRun_) return;  // that playing has ended
            if (length <= 0) {
                after(kBridgeTail, [this] { endMovie(true); });
                return;
            }
            // The clock has been running since playback was requested, so a 30 second movie
            // reaches its deadline at 31.5 seconds.
            movieDeadline_ = length + kBridgeTail;
        });
    });
}

void KelBonus::videoEventCallback(eng::VideoPlayer* sender, int event) {
    const auto e = static_cast<eng::VideoPlayer::EventType>(event);
    if (e == eng::VideoPlayer::EventType::Completed) endMovie(false);
    else if (e == eng::VideoPlayer::EventType::Error) endMovie(true);
}

// Watchdog for the playing movie. It ends a movie whose deadline has passed, whether or not a
// player event came.
void KelBonus::update(float dt) {
    if (!moviePlaying_) return;
    movieClock_ += dt;
    auto* player = dynamic_cast<eng::VideoPlayer*>(getChildByName("videoPlayer"));
    // A stream that stalls or never reports its end must not keep the curtains shut.
    if (player && player->duration() > 0)
        movieDeadline_ = std::max(movieDeadline_, static_cast<float>(player->duration()) + kEndMargin);
    // With a player node the deadline above can grow past kNoLengthLimit but not shrink, as its
    // normal end comes from the Completed event.
    if (movieClock_ < movieDeadline_) return;
    if (player) endMovie(true);
    else endMovie(false);  // the platform player's movie has run its length
}

// The player's events, the watchdog and a failed length request can all end a movie. Clearing
// moviePlaying_ first makes the second of two such calls do nothing.
void KelBonus::endMovie(bool failed) {
    if (!moviePlaying_) return;
    moviePlaying_ = false;
    if (eng::Node* player = getChildByName("videoPlayer")) {
        // Without its name the player is no longer found by update or by the next playMovie while
        // it waits to be removed.
        player->setName("");
        // Not from inside the player's own event: let this frame finish with it.
        eng::RefPtr<eng::Node> hold(player);
        after(0, [hold] { hold->removeFromParent(); });
    }
    if (!onAndroid()) KelNative::removeVideo();
    removeBlackMove(kCurtainSeconds);
    if (failed) showShortMessage("動画を再生できませんでした。通信状態をご確認ください。");
}

// Room, direction and time are set before makeMainView, which comes last so that the view is built
// from the new values.
void KelBonus::applyEndEffect(const std::string& movie) {
    const bonus::EndEffect e = bonus::endEffectOf(movie);
    if (!e.closeDetail && e.room < 0 && !e.nextTime) return;  // a plain movie changes nothing
    if (e.closeDetail) removeDetailBack();
    if (e.room >= 0) {
        B_roomID = e.room;
        B_dirID = e.dir;
    }
    // The time of day runs 0, 1, 2 and back to 0.
    if (e.nextTime) B_sceneID = (B_sceneID + 1) % 3;
    makeMainView(4);
}
