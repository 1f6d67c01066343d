#pragma once
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/ui/Button.h"
#include "services/ModalGate.h"

namespace eng {
class Sprite;
}  // namespace eng

// The review request: a short conversation in one panel. Liking the game leads to a
// star rating (five stars open the store page), not liking it or fewer stars to the
// requests form; every branch ends with a thank-you and OK, which closes the panel.
class KelAskReview : public eng::Layer {
public:
    enum Tag {
        kOk = 0, kLikeYes = 1, kLikeNo = 2, kAdviceYes = 3, kAdviceNo = 4,
        kStar1 = 10, kStar5 = 14,
    };

    static eng::Scene* createScene();
    static KelAskReview* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    void AskStars();
    void AskAdvice();
    void ShowThankYou(float delay);
    void ShowThansAndImprove();

    // 1 while taps are ignored.
    int isBusy() const { return busy_; }

    void onEnter() override;
    void onExit() override;
    KelAskReview() = default;

private:
    // Clears the panel and puts the step's question or message on it.
    void showStep(const char* japanese);
    void AddBtn(eng::Node* parent, int tag, const std::string& text, float x, float y, float size);
    void SetUnVisibleBtn(float x, float y, float width, float height, int tag);
    void after(float seconds, const std::function<void()>& fn);

    eng::Node* background_ = nullptr;
    eng::Sprite* panel_ = nullptr;
    eng::Size panelSize_;
    eng::Sprite* starDisplay_ = nullptr;
    ModalGate gate_;
    int busy_ = 0;
    int fontSize_ = 40;
    int timers_ = 0;
};
