#pragma once
// What the escape game's main views and the bonus walk's share: the tool buttons, the main
// picture and the slide of a turn.
#include <string>

#include "engine/core/Types.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Button;
}
}  // namespace eng

namespace navigation {

// Turns: 1 brings the next view in from the right, 2 from the left; anything else shows it in place.
constexpr int kTurnFromRight = 1, kTurnFromLeft = 2;

// A tool button named for replays, which tap it by name.
eng::ui::Button* toolButton(const char* picture, const char* name, eng::Vec2 anchor, eng::Vec2 at, int tag);
// A main picture named after its file, anchored at the middle of its left edge, at the
// screen's middle height: in place, or off-screen on the side a turn brings it from.
eng::Sprite* mainPicture(const std::string& file, int turn);
// The turn itself: `incoming` slides in, `leaving` (may be null) out the other way and is
// removed at the end; taps are held ("NoTouch") meanwhile. `host` times the end.
void slideTurn(eng::Node* host, eng::Node* incoming, eng::Node* leaving, int turn);

}  // namespace navigation
