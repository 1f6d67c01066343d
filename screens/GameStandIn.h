#pragma once
#include "engine/core/Scene.h"

// A plain screen that the title's bonus button opens until the bonus scene exists
// (new game and continue open the game scene). It shows which scene was asked for.
class GameStandIn : public eng::LayerColor {
public:
    enum class Kind { Game, Bonus };
    static eng::Scene* createScene(Kind kind = Kind::Game);
    static GameStandIn* create(Kind kind);
    bool init(Kind kind);
    Kind kind() const { return kind_; }

    GameStandIn() = default;

private:
    Kind kind_ = Kind::Game;
};
