/*
 * Builds the values that describe a timed event: an Act is a change to one node, a Step is one
 * thing the event does, and at() pairs a Step with its time. The functions fill in a struct and
 * return it by value; nothing is played or loaded here. A Step's kind tells its reader which
 * fields count, because a builder sets just the ones its kind needs. Acts are passed as lists into
 * particle, sprite and partActs.
 */
#include "escape/Timeline.h"

namespace ev {

namespace {
// The one string field serves the different kinds, as a picture, a sound, an item or a message, so
// its meaning depends on k.
Step make(Step::Kind k, std::string a = "") {
    Step s{k, std::move(a)};
    return s;
}
}  // namespace

Act wait(float secs) { return {Act::Kind::Wait, secs}; }
Act fadeIn(float secs) { return {Act::Kind::FadeIn, secs}; }
Act fadeOut(float secs) { return {Act::Kind::FadeOut, secs}; }
// Acts are filled by position: kind, seconds, x, y, scale. The two zeros stand in the places of x
// and y, so scaleTo(0.5, 2) is {ScaleTo, 0.5, 0, 0, 2}. Reordering the fields of Act would shift
// these values.
Act scaleTo(float secs, float scale) { return {Act::Kind::ScaleTo, secs, 0, 0, scale}; }
Act moveScale(float secs, float x, float y, float scale) { return {Act::Kind::MoveScale, secs, x, y, scale}; }
Act setScale(float scale) { return {Act::Kind::SetScale, 0, 0, 0, scale}; }
Act removeSelf() { return {Act::Kind::Remove}; }

// The source location travels with the step, so a step can be traced to the place in the code it
// was given for.
At at(float t, Step step, std::source_location where) { return {t, std::move(step), where}; }

Step bandsIn(float secs) {
    Step s = make(Step::Kind::BandsIn);
    s.secs = secs;
    return s;
}
Step bandsOut(float secs) {
    Step s = make(Step::Kind::BandsOut);
    s.secs = secs;
    return s;
}
Step swap(std::string picture) { return make(Step::Kind::Swap, std::move(picture)); }
Step fade(std::string picture) { return make(Step::Kind::Fade, std::move(picture)); }
Step lay(std::string picture) { return make(Step::Kind::Lay, std::move(picture)); }
Step show(std::string picture) { return make(Step::Kind::Show, std::move(picture)); }
Step open(std::string entry) { return make(Step::Kind::Open, std::move(entry)); }
Step sound(std::string effect) { return make(Step::Kind::Sound, std::move(effect)); }
Step loop(std::string effect) { return make(Step::Kind::Loop, std::move(effect)); }
Step stopSounds() { return make(Step::Kind::StopSounds); }
Step particle(std::string file, float x, float y, float scale, int z, std::vector<Act> acts) {
    Step s = make(Step::Kind::Particle, std::move(file));
    s.x = x;
    s.y = y;
    s.scale = scale;
    s.z = z;
    s.acts = std::move(acts);
    return s;
}
Step sprite(std::string picture, float x, float y, float scale, int opacity, std::vector<Act> acts) {
    Step s = make(Step::Kind::Sprite, std::move(picture));
    s.x = x;
    s.y = y;
    s.scale = scale;
    s.opacity = opacity;
    s.acts = std::move(acts);
    return s;
}
// Here the string names a child, not a picture to load.
Step partActs(std::string child, std::vector<Act> acts) {
    Step s = make(Step::Kind::PartActs, std::move(child));
    s.acts = std::move(acts);
    return s;
}
Step pickUp(std::string item) { return make(Step::Kind::PickUp, std::move(item)); }
Step removeItem(std::string item) { return make(Step::Kind::RemoveItem, std::move(item)); }
Step message(std::string text, float secs) {
    Step s = make(Step::Kind::Message, std::move(text));
    s.secs = secs;
    return s;
}
Step release() { return make(Step::Kind::Release); }
Step layFadeTime(float secs) {
    Step s = make(Step::Kind::LayFadeTime);
    s.secs = secs;
    return s;
}
Step bgmVolume() { return make(Step::Kind::BgmVolume); }
Step video(std::string file) { return make(Step::Kind::Video, std::move(file)); }
Step videoRemove() { return make(Step::Kind::VideoRemove); }
Step keepOnly(std::string picture) { return make(Step::Kind::KeepOnly, std::move(picture)); }
Step moveRoom(std::string name) { return make(Step::Kind::MoveRoom, std::move(name)); }
Step chain(std::string event) { return make(Step::Kind::Chain, std::move(event)); }
Step labelText(int tag, std::string text) {
    Step s = make(Step::Kind::LabelText, std::move(text));
    // The tag travels in z, which particle uses for its own z argument: labelText(12, "A") gives z
    // 12. Code that handles LabelText must read it as a tag.
    s.z = tag;
    return s;
}
Step addPart(std::string picture) { return make(Step::Kind::AddPart, std::move(picture)); }
Step releaseText() { return make(Step::Kind::ReleaseText); }
Step screen(std::string name) { return make(Step::Kind::Screen, std::move(name)); }

}  // namespace ev
