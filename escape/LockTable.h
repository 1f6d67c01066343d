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
};

// The scene member that holds a lock's values.
enum class Slots { Code, DirDial, DigitDial, LetterIndex };

enum class Draw {
    None,
    Part,   // part picture partFormat % (index, value), child childFormat % (index)
    Label,  // label tag labelTag + index showing "%d" of the value (or symbols[value])
};

enum class Result {
    Event,    // playEvent(event)
    Routine,  // playEventRoutine(first) or playEventRoutine(first, second)
};

struct Lock {
    std::string view;  // the catalogue entry that shows the lock
    Input input = Input::Dials;
    int firstTag = 0;  // buttons firstTag .. firstTag + count - 1
    int count = 0;
    int enterTag = 0;
    Slots slots = Slots::DigitDial;
    int base = 0;  // first slot of the member
    int top = 9;   // highest value of a dial
    Draw draw = Draw::None;
    std::string partFormat, childFormat;
    // Labels: font file, size, centre of label 0, step between labels.
    int labelTag = 0;
    std::string font;
    float fontSize = 0, labelX = 0, labelDx = 0, labelY = 0;
    std::string symbols;  // a label shows symbols[value] instead of the number
    std::string pressSound, pressFlash;  // pressFlash: PlayPushBtn prefix, "" for none
    std::string enterSound, enterFlash;
    std::vector<int> answer;
    std::string prerequisite;  // a flag that must be set for a right answer to count
    std::vector<std::string> setsFlags;
    Result result = Result::Event;
    std::string event, first, second;
    float resultDelay = 0;
    std::vector<std::string> removes;  // item keys gone after a right answer
    bool clearOnOpen = false;          // values back to 0 whenever the view opens
    bool clearAfterEnter = false;      // ... and after every enter
    std::source_location where;
};

// Keeps the row's place in its file for the content check.
inline Lock row(Lock l, std::source_location where = std::source_location::current()) {
    l.where = where;
    return l;
}

}  // namespace locks
