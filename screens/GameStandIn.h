#pragma once
#include "engine/core/Scene.h"

// A plain screen that the title's new game, continue and bonus buttons open until the
// game and bonus scenes exist. It shows which one was asked for and the stage.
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
