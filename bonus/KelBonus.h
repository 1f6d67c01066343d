#pragma once
// The bonus walk: the resort again, free of puzzles, at three times of day, with the
// landscape movies bought with the block puzzle's coins.
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
class VideoPlayer;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class KelBonus : public eng::Layer {
public:
    // Tool button tags.
    enum Tool { kDown = 0, kRight = 1, kLeft = 2, kGear = 5, kPlay = 6 };
    // Guide dialog button tags.
    enum Guide { kGuideStop = 7, kGuidePlay = 8, kGuideNoMore = 9 };
    // Depths on the layer.
    enum Z {
        kZVideoOnAndroid = 1012,  // above the curtains, or the movie would never be seen
        kZMain = 1001,
        kZDetail = 1003,
        kZSpot = 1005,
        kZTools = 1007,
        kZCoinLabel = 1008,
        kZMovieBack = 1009,
        kZDialog = 1010,
        kZCurtain = 1011,
        kZAbout = 1012,
    };
    // A movie that reports no end is ended this long after its length, or after
    // kNoLengthLimit seconds when its length never became known.
    static constexpr float kEndMargin = 5.f;
    static constexpr float kNoLengthLimit = 20.f;

    static eng::Scene* createScene();
    static KelBonus* create();
    bool init();
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void makeToolBtns();
    void makeMainView(int type);
    void makeOrUpdateMainViewBtnAndParts();
    void setBtnAtMain(float x1, float y1, float x2, float y2, const std::string& name);
    void touchEventMain(eng::Ref* sender, eng::ui::TouchEventType type);
    void touchEventTool(eng::Ref* sender, eng::ui::TouchEventType type);
    void makeDetailView(const std::string& name);
    void AddOrUpdateBaseView(const std::string& name);
    void setBtnAtDetail(float x1, float y1, float x2, float y2, const std::string& name);
    eng::Node* GetNewDetailRoom();
    void touchEventDetail(eng::Ref* sender, eng::ui::TouchEventType type);
    void removeDetailBack();
    void moveRoom(const std::string& target);
    void setBgmAndVolume();
    void showCoinLabel();
    void showBlackMove(float seconds);
    void removeBlackMove(float seconds);
    void showGuideModal();
    void touchEventGuideModal(eng::Ref* sender, eng::ui::TouchEventType type);
    void createOrUpdateNoMoreBtn();

    // Movies (bonus/Movies.cpp).
    void setMovieBtnAtMain(int index, const std::string& movieName);
    void setMovieBtnAtDetail(int index, const std::string& movieName);
    void removeMovieMainBack();
    void touchEventMovieAll(eng::Ref* sender, eng::ui::TouchEventType type);
    void playMovie(const std::string& buttonName);
    void videoEventCallback(eng::VideoPlayer* sender, int event);

    // For tests and replays.
    bool isDetailOpen() const { return detailOpen_; }
    const std::string& lastMovie() const { return lastMovie_; }
    eng::Node* mainPicture() const;

    KelBonus() = default;

private:
    void after(float seconds, std::function<void()> fn);
    void addPlaceButtons();
    void addDetailButtons(const std::string& name);
    void applyEndEffect(const std::string& movie);
    void endMovie(bool failed);
    void showShortMessage(const std::string& japanese);
    eng::ui::Button* makeSpot(float x1, float y1, float x2, float y2, const std::string& name);

    eng::ui::Button* btnLeft_ = nullptr;
    eng::ui::Button* btnRight_ = nullptr;
    eng::ui::Button* btnDown_ = nullptr;
    bool detailOpen_ = false;
    bool insideDetail_ = false;
    std::string lastMovie_;
    eng::Node* guideFrame_ = nullptr;
    float guideWidth_ = 0, guideHeight_ = 0;

    // The movie on screen (or handed to the platform player) and its watchdog.
    bool moviePlaying_ = false;
    unsigned movieRun_ = 0;  // which playing a late answer about a movie's length belongs to
    float movieClock_ = 0;
    float movieDeadline_ = 0;
};
