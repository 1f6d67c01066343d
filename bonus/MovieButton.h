#pragma once
#include <optional>
#include <string>

namespace eng::ui {
class Button;
}

// One movie's button at the current time of day: its open or locked picture, its
// title in the player's language and, while locked, its price. Named by its store key
// "<time>_<movie>".
eng::ui::Button* createMovieBtn(float x, float y, const std::string& movieName);

// The price of a movie at a time of day; empty when the row or its price is missing or
// not a whole number, and such a movie is not for sale.
std::optional<int> moviePrice(const std::string& movieName, int timeOfDay);
