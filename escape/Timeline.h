#pragma once
#include <source_location>
#include <string>
#include <vector>

// A story event as a timeline: rows of at(seconds, step), every step scheduled on the game
// scene when the event starts, so an event never waits for the player. The steps are the
// detail frame's own vocabulary; KelGame::playTimeline runs them.
namespace ev {

// One action of a node an event adds (a sprite, a particle effect, a part): run in order.
struct Act {
    enum class Kind { Wait, FadeIn, FadeOut, ScaleTo, MoveScale, SetScale, Remove };
    Kind kind{};
    float secs = 0, x = 0, y = 0, scale = 0;
};
Act wait(float secs);
Act fadeIn(float secs);
Act fadeOut(float secs);
Act scaleTo(float secs, float scale);
Act moveScale(float secs, float x, float y, float scale);  // move and scale together
Act setScale(float scale);
Act removeSelf();

struct Step {
    enum class Kind {
        BandsIn,      // cinematic bands slide in over `secs`
        BandsOut,     // ... and out
        Swap,         // detail picture `a`, at once
        Fade,         // detail picture `a`, fading in over the old one
        Lay,          // picture `a` laid over the current one, fading in
        Show,         // detail picture `a`, making the frame when there is none
        Open,         // catalogue entry `a`
        Sound,        // effect `a` once
        Loop,         // effect `a` looping
        StopSounds,   // every sound effect stops
        Particle,     // particle file `a` at x,y (detail square), scale, z; then `acts`
        Sprite,       // picture `a` at x,y, scale, opacity; then `acts`
        PartActs,     // the detail picture's child named `a` runs `acts`
        PickUp,       // item `a` into the inventory, presented
        RemoveItem,   // item `a` leaves the inventory
        Message,      // short message `a` (for `secs` when given)
        Release,      // the event lock is released
        LayFadeTime,  // fades of the scene take `secs` from now on
        BgmVolume,    // music volume applied again from the store
        Video,        // video `a` over the detail area
        VideoRemove,  // ... and gone
        KeepOnly,     // the inventory is emptied and then holds picture `a` only
        MoveRoom,     // room move `a` ("room10")
        Chain,        // event `a` starts
        LabelText,    // the close-up's text label tagged `z` shows `a`
        AddPart,      // part picture `a` on the close-up, named after it
        ReleaseText,  // the message lock is released (the message stays up)
        Screen,       // the registered screen `a` replaces the game through a 1 s fade through black
    };
    Kind kind{};
    std::string a{};
    float x = 0, y = 0, scale = 1, secs = 0;
    int z = 0, opacity = 255;
    std::vector<Act> acts{};
};

struct At {
    float t{};
    Step step{};
    std::source_location where{};
};
using Timeline = std::vector<At>;

At at(float t, Step step, std::source_location where = std::source_location::current());

Step bandsIn(float secs = 0.5f);
Step bandsOut(float secs = 0.5f);
Step swap(std::string picture);
Step fade(std::string picture);
Step lay(std::string picture);
Step show(std::string picture);
Step open(std::string entry);
Step sound(std::string effect);
Step loop(std::string effect);
Step stopSounds();
Step particle(std::string file, float x, float y, float scale, int z, std::vector<Act> acts);
Step sprite(std::string picture, float x, float y, float scale, int opacity, std::vector<Act> acts);
Step partActs(std::string child, std::vector<Act> acts);
Step pickUp(std::string item);
Step removeItem(std::string item);
Step message(std::string text, float secs = 0);
Step release();
Step layFadeTime(float secs);
Step bgmVolume();
Step video(std::string file);
Step videoRemove();
Step keepOnly(std::string picture);
Step moveRoom(std::string name);
Step chain(std::string event);
Step labelText(int tag, std::string text);
Step addPart(std::string picture);
Step releaseText();
Step screen(std::string name);

}  // namespace ev
