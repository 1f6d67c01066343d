#pragma once
#include <source_location>
#include <string>
#include <vector>

// A puzzle lock as one row: its buttons by tag, where its entered state lives, how a value
// is drawn, the answer and what a right answer does. KelGame::touchEventPass reads the rows;
// the buttons' rectangles are rows of the spot table under the lock's view and its tags.
namespace locks {

enum class Input {
    Digits,  // each button appends its digit (button index + 1) to codeValue; counted
    Dials,   // each button steps its own value 0..top and wraps
    Slots,   // each button is a slot in the store (keyFormat % index) taking an item itemFormat % n
    Keypad,  // each button types keys[index]; the text is checked at textAnswer's length
};

// The scene member that holds a lock's values.
enum class Slots { Code, DirDial, DigitDial, LetterIndex, PassInput, SosInput };

enum class Draw {
    None,
    Part,   // part picture partFormat % (index, value), child childFormat % (index)
    Label,  // label tag labelTag + index showing "%d" of the value (or symbols[value])
    Hands,  // the view's child children[index] turned to value x 45 degrees
};

enum class Result {
    Event,    // playEvent(event)
    Routine,  // playEventRoutine(first) or playEventRoutine(first, second)
};

struct Lock {
    std::string view{};  // the catalogue entry that shows the lock
    Input input = Input::Dials;
    int firstTag = 0;  // buttons firstTag .. firstTag + count - 1
    int count = 0;
    int enterTag = 0;
    Slots slots = Slots::DigitDial;
    int base = 0;  // first slot of the member
    int top = 9;   // highest value of a dial (of a slot: the highest item number)
    Draw draw = Draw::None;
    std::string partFormat{}, childFormat{};
    // Labels: font file, size, centre of label 0, step between labels.
    int labelTag = 0;
    std::string font{};
    float fontSize = 0, labelX = 0, labelDx = 0, labelY = 0;
    std::string symbols{};  // a label shows symbols[value] instead of the number
    std::string pressSound{}, pressFlash{};  // pressSound may hold %d (the button); pressFlash: PlayPushBtn prefix
    std::string enterSound{}, enterFlash{};
    std::vector<int> answer{};
    std::string prerequisite{};  // a flag that must be set for a right answer to count
    std::vector<std::string> setsFlags{};
    Result result = Result::Event;
    std::string event{}, first{}, second{};
    float resultDelay = 0;
    std::vector<std::string> removes{};  // item keys gone after a right answer
    bool clearOnOpen = false;          // values back to 0 whenever the view opens
    bool clearAfterEnter = false;      // ... and after every enter
    std::string keyFormat{};             // Slots, or values also kept in the store (key % index)
    std::string itemFormat{};            // Slots: the item key of value n (the picture is "p" + key + ".png")
    std::string takeSound{};             // Slots: an item taken back out
    std::vector<std::string> children{}; // Hands: the child each value turns
    std::string keys{};                  // Keypad: the character each button types
    std::string textAnswer{};            // Keypad: checked once this many characters are typed
    std::string wrongEvent = "ItSeemsWrong";
    std::string earlyEvent = "ShowHaveToDoSomethingYet";  // right, but the prerequisite is missing
    std::source_location where{};
};

// Keeps the row's place in its file for the content check.
inline Lock row(Lock l, std::source_location where = std::source_location::current()) {
    l.where = where;
    return l;
}

}  // namespace locks
