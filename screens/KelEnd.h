#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

namespace eng {
class Sprite;
}

// The ending: the picture fades in behind the ending video, then the music returns and
// the closing screen builds up (congratulations, the bonus game, title and review,
// other games, two links); the review request opens by itself at the end.
class KelEnd : public eng::LayerColor {
public:
    enum Tag { kTitle = 2, kReview = 3, kOtherGames = 7, kBonus = 8, kChat = 18, kVideo = 19 };

    // From the start of the ending.
    static constexpr float kVideoEnds = 17.5f;
    // From the start of the closing screen.
    static constexpr float kMenuShows = 5.0f;
    static constexpr float kReviewOpens = 7.0f;

    static eng::Scene* createScene();
    static KelEnd* create();
    bool init();
    void ShowTrueEnd();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    void onEnter() override;
    void onExit() override;
    KelEnd() = default;

private:
    void startVideo();
    void stopVideo();
    void openReview();
    void addMenuRow();
    void listen(eng::ui::Widget* w);

    eng::Sprite* background_ = nullptr;
    eng::Size pictureSize_;
    std::vector<std::string> captions_ = {"タイトル", "レビュー"};
    bool android_ = false;
    bool bridgeVideo_ = false;  // the bridge is showing our video
    bool videoDone_ = false;
};
