// Story events: one player for every timeline, and the two routines puzzles end in.
#include "services/KelNative.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetAudit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "escape/InventoryBar.h"
#include "escape/KelGame.h"
#include "escape/Pictures.h"
#include "escape/ScreenStandIn.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelData.h"
#include "services/ScreenRegistry.h"

using ev::Act;
using ev::Step;
using kelgame::pictureFile;
using kelgame::screen;

namespace {
// One fixed name for the video node: the Video step uses it to see whether one is already there,
// and VideoRemove to find it again.
constexpr const char* kVideoName = "videoPlayer";
}

// Starts an event and returns at once; the steps run later from the scene's timers. The lock taken
// here is not given back here, so a timeline that returns control to the player needs a Release
// step.
void KelGame::playEvent(const std::string& name) {
    const catalogue::EventRow* row = catalogue::findEvent(name);
    if (!row) {
        eng::AssetAudit::noteMissing("event", name);  // a story event not written yet
        return;
    }
    eventLock = 1;
    playTimeline(row->steps);
}

// Times count from this call, not from the previous step: rows at 1.0 and 1.5 run half a second
// apart. An event started by a Chain step counts from its own start, and the rows left in the
// first one still run.
void KelGame::playTimeline(const ev::Timeline& steps) {
    // Every step is fixed in time now; steps at one time run in their row order, since
    // the scene runs actions of equal delay in the order they were added.
    for (const ev::At& a : steps) {
        const Step* step = &a.step;  // rows live as long as the program
        after(a.t, [this, step] { runStep(*step); });
    }
}

// The acts run one after the other on the node, so their times add up: a Wait of 1 s and a FadeOut
// of 0.5 s end after 1.5 s. An empty list leaves the node as it is.
void KelGame::runActs(eng::Node* node, const std::vector<Act>& acts) {
    std::vector<eng::Action*> seq;
    for (const Act& a : acts) {
        switch (a.kind) {
            case Act::Kind::Wait: seq.push_back(eng::DelayTime::create(a.secs)); break;
            case Act::Kind::FadeIn: seq.push_back(eng::FadeIn::create(a.secs)); break;
            case Act::Kind::FadeOut: seq.push_back(eng::FadeOut::create(a.secs)); break;
            case Act::Kind::ScaleTo: seq.push_back(eng::ScaleTo::create(a.secs, a.scale)); break;
            case Act::Kind::MoveScale:
                // Move and scale run side by side, so this act takes secs once, not twice.
                seq.push_back(eng::Spawn::create(
                    {eng::MoveTo::create(a.secs, {a.x, a.y}), eng::ScaleTo::create(a.secs, a.scale)}));
                break;
            // A scale of zero length keeps its turn in the sequence, so the size jumps when the
            // acts before it are over and not at the start.
            case Act::Kind::SetScale: seq.push_back(eng::ScaleTo::create(0, a.scale)); break;
            case Act::Kind::Remove: seq.push_back(eng::RemoveSelf::create()); break;
        }
    }
    if (!seq.empty()) node->runAction(eng::Sequence::create(seq));
}

void KelGame::runStep(const Step& s) {
    // Asked for again at each step, since an earlier step may have replaced the close-up. It can
    // be null, and steps that draw on it are then skipped.
    eng::Node* detail = GetNewDetailRoom();
    switch (s.kind) {
        case Step::Kind::BandsIn: showBlackMove(s.secs); break;
        case Step::Kind::BandsOut: removeBlackMove(s.secs); break;
        case Step::Kind::Swap: updateBaseView(s.a); break;
        case Step::Kind::Fade: updateBaseViewFade(s.a); break;
        case Step::Kind::Lay: addBaseViewFade(s.a); break;
        case Step::Kind::Show: AddOrUpdateBaseView(s.a); break;
        case Step::Kind::Open: makeDetailView(s.a); break;
        case Step::Kind::Sound: KelD::PlaySE(s.a); break;
        case Step::Kind::Loop: KelD::PlaySELoop(s.a); break;
        case Step::Kind::StopSounds: KelD::StopAllSE(); break;
        case Step::Kind::Particle: {
            if (!detail) break;
            eng::ParticleSystem* p = eng::ParticleSystem::create(s.a);
            if (!p) break;
            p->setPosition(s.x, s.y);
            p->setScale(s.scale);
            // The node is named after its file, so a later PartActs step can find it with the same
            // string.
            detail->addChild(p, s.z, s.a);
            runActs(p, s.acts);
            break;
        }
        case Step::Kind::Sprite: {
            if (!detail) break;
            eng::Sprite* sp = eng::Sprite::create(s.a);
            sp->setPosition(s.x, s.y);
            sp->setScale(s.scale);
            // Opacity must lie in 0 to 255: the cast keeps the low byte, so 256 would turn into 0
            // and hide the sprite.
            sp->setOpacity(static_cast<uint8_t>(s.opacity));
            detail->addChild(sp, 1010, s.a);
            runActs(sp, s.acts);
            break;
        }
        case Step::Kind::PartActs:
            if (eng::Node* part = detail ? detail->getChildByName(s.a) : nullptr) runActs(part, s.acts);
            break;
        case Step::Kind::PickUp: getPartsRoutine(s.a, InventoryBar::kPickUp); break;
        case Step::Kind::RemoveItem: deleteUselessParts(s.a); break;
        case Step::Kind::Message:
            // A time of zero or less means the row gives none, and the message uses its default
            // duration.
            if (s.secs > 0) showTextShortTime(s.a, s.secs);
            else showTextShortTime(s.a);
            break;
        case Step::Kind::Release: eventLock = 0; break;
        case Step::Kind::LayFadeTime: fadeTime = s.secs; break;
        case Step::Kind::BgmVolume: KelD::setBgmVolume(static_cast<float>(KelD::itKey("BgmVol"))); break;
        case Step::Kind::Video: {
            const eng::Size v = screen();
            if (eng::Application::shared().getTargetPlatform() == static_cast<int>(eng::Platform::Android)) {
                // A second Video step does nothing while a video node is still in the scene.
                if (getChildByName(kVideoName)) break;
                eng::VideoPlayer* video = eng::VideoPlayer::create();
                video->setFileName(s.a);
                video->setContentSize({750, 750});
                video->setAnchorPoint({0.5f, 0.5f});
                video->setScale(1);
                video->setPosition(v.width / 2, v.height * detailY_rate);
                video->setKeepAspectRatioEnabled(true);
                video->setUserInputEnabled(false);
                // On the phone the video is a platform view over everything; here it is a
                // node and must sit above the close-up to be seen.
                addChild(video, 1020, kVideoName);
                video->play();
            } else {
                // The same line measured from the opposite edge: with a height of 1000 and a rate
                // of 0.6 the node above sits at 600, and this call gets 400.
                KelNative::playVideo(s.a, 750, v.height * (1 - detailY_rate));
            }
            break;
        }
        case Step::Kind::VideoRemove:
            if (eng::Application::shared().getTargetPlatform() == static_cast<int>(eng::Platform::Android)) {
                if (auto* video = dynamic_cast<eng::VideoPlayer*>(getChildByName(kVideoName))) video->stop();
                removeChildByName(kVideoName);
            } else {
                KelNative::removeVideo();
            }
            break;
        case Step::Kind::KeepOnly:
            // The bar is emptied and gets this one item. The row must give the picture file name,
            // as that is what the store holds. The selection is cleared too, because the old index
            // would point into a list that is gone.
            KelData::shared()->removeAllArray();
            KelData::shared()->addPartsToPartsArray(s.a);
            KelD::setStr("selectedParts", "");
            selectedIndex = InventoryBar::kNone;
            resetPartsIcons();
            break;
        case Step::Kind::MoveRoom: moveRoom(s.a); break;
        case Step::Kind::Chain: playEvent(s.a); break;
        case Step::Kind::LabelText:
            // The step's z is the tag that buildElements() gave the label. Nothing happens if the
            // close-up or the label is not there.
            if (auto* label = detail ? dynamic_cast<eng::Label*>(detail->getChildByTag(s.z)) : nullptr)
                label->setString(s.a);
            break;
        case Step::Kind::AddPart: makePartsAtDetail(s.a, s.a); break;
        case Step::Kind::ReleaseText: textLock = 0; break;
        case Step::Kind::Screen: {
            eng::Scene* next = ScreenRegistry::create(s.a);
            // A name the registry does not know gets the screen built by ScreenStandIn.
            if (!next) next = ScreenStandIn::createScene(s.a);
            eng::Director::shared().replaceScene(eng::TransitionFade::create(1.0, next));
            break;
        }
    }
}

// The ending of a solved puzzle: the unlock sound after 0.15 s, the new view after 1 s. Taps stay
// blocked from the call until the view is open.
void KelGame::playEventRoutine(const std::string& view) {
    eventLock = 1;
    after(0.15f, [] { KelD::PlaySE("UnLockKey"); });
    after(1.0f, [this, view] {
        makeDetailView(view);
        eventLock = 0;
    });
}

// As above with two views: the first is seen for half a second, from 1.0 to 1.5 s, and the lock
// holds until the second has opened.
void KelGame::playEventRoutine(const std::string& first, const std::string& second) {
    eventLock = 1;
    after(0.15f, [] { KelD::PlaySE("UnLockKey"); });
    after(1.0f, [this, first] { makeDetailView(first); });
    after(1.5f, [this, second] {
        makeDetailView(second);
        eventLock = 0;
    });
}

void KelGame::PlayDontOpen(const std::string& picture, const std::string& effect) {
    KelD::PlaySE(effect);
    eng::Node* frame = getChildByName("detailBack");
    if (!frame) return;
    // Taken after the check for the frame: returning with the lock set would leave no callback to
    // release it.
    eventLock = 1;
    const std::string file = pictureFile(picture, ".jpg", ".png");
    eng::Sprite* flash = eng::Sprite::create(file);
    const eng::Size c = frame->getContentSize();
    flash->setPosition(c.width / 2, c.height / 2);
    flash->setScale(1);
    frame->addChild(flash, 1008, file);
    // The callback holds its own reference, so the sprite still exists after 0.1 s even if the
    // picture under it has been removed by then.
    eng::RefPtr<eng::Node> held(flash);
    after(0.1f, [this, held] {
        held->removeFromParent();
        eventLock = 0;
    });
}
