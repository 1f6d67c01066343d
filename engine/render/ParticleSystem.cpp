/*
 * Runs a particle effect described by a plist: the XML becomes a map of strings, load turns that
 * into emitter settings and a texture, and update and draw work from those. Each update first
 * emits what is due, then ages and moves the living particles; draw paints the picture once for
 * each visible one. A particle's colour, size and spin are set at birth as a start value and a
 * change per second, which update adds up. Positions are relative to the node, so moving the node
 * carries the living particles along.
 */
#include "engine/render/ParticleSystem.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// Maps 0..1 to -1..1, so that a variance spreads evenly to both sides of its base value.
float m11() { return randomFloat01() * 2.f - 1.f; }

// A missing, empty, unreadable or non-finite value gives the fallback, so no NaN or infinity from
// the file gets into the simulation. Text after a number is ignored: "12px" reads as 12.
float num(const std::unordered_map<std::string, std::string>& d, const char* key, float fallback = 0.f) {
    auto it = d.find(key);
    if (it == d.end() || it->second.empty()) return fallback;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    return end == it->second.c_str() || !std::isfinite(v) ? fallback : v;
}

std::string str(const std::unordered_map<std::string, std::string>& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second;
}


}  // namespace

// Accepts the standard and the URL-safe alphabet, skips white space and stops at the first '='.
// Any other character fails the whole text, while an empty text gives an empty result, not
// nullopt.
std::optional<std::string> decodeBase64(const std::string& text) {
    std::string out;
    unsigned buf = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+' || ch == '-') v = 62;
        else if (ch == '/' || ch == '_') v = 63;
        else if (ch == '=') break;
        else if (std::isspace(static_cast<unsigned char>(ch))) continue;
        else return std::nullopt;
        buf = (buf << 6) | static_cast<unsigned>(v);
        bits += 6;
        // Six bits come in per character and a byte goes out once eight are there. For "TW", 19
        // and 22 make 1238 in 12 bits; shifted right by 4 that is 77, the letter M, and 4 bits
        // wait for the next character. Older bits left in buf are cut off by the mask, and a
        // remainder under eight bits at the end is dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buf >> bits) & 0xFF);
        }
    }
    return out;
}

std::optional<std::string> inflateGzip(const std::string& data) {
    if (data.empty()) return std::nullopt;
    z_stream s{};
    // 15 + 32: the largest window, gzip or zlib header detected.
    if (inflateInit2(&s, 15 + 32) != Z_OK) return std::nullopt;
    // zlib's pointer is not const, but inflate only reads the input.
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    // A cap keeps a hostile file from inflating without end.
    constexpr size_t kMax = 64u << 20;
    // Output that reaches the cap before the stream ends leaves rc at Z_OK, which the check at the
    // end turns into nullopt, as it does for cut-off input.
    while (rc == Z_OK && out.size() < kMax) {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        rc = inflate(&s, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - s.avail_out);
        if (rc == Z_OK && s.avail_in == 0 && s.avail_out != 0) break;  // truncated input
    }
    // Comes before the result check so that zlib's state is freed on failure too.
    inflateEnd(&s);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

// Flattens the top dict into text values, whether or not it sits inside a plist element. Where a
// key occurs twice, the later value wins.
static std::optional<std::unordered_map<std::string, std::string>> parsePlist(const std::string& xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return std::nullopt;
    tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    tinyxml2::XMLElement* dict = root ? root->FirstChildElement("dict") : doc.FirstChildElement("dict");
    if (!dict) return std::nullopt;
    std::unordered_map<std::string, std::string> out;
    for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        // The value is whatever element follows the key. A key at the very end has none and is
        // skipped.
        auto* v = k->NextSiblingElement();
        if (!v || !k->GetText()) continue;
        std::string type = v->Name();
        // Booleans become 1 and 0 so that num can read them. An element without text of its own
        // becomes an empty string, for which num gives its fallback.
        std::string value = type == "true" ? "1" : type == "false" ? "0" : (v->GetText() ? v->GetText() : "");
        out[k->GetText()] = value;
    }
    return out;
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
    std::string path = FileUtils::shared().fullPathFor(file);
    // A file that was not found and one that could not be read end the same way: noted as missing,
    // with null returned.
    std::optional<std::string> xml = path.empty() ? std::nullopt : FileUtils::readFile(path);
    if (!xml) {
        AssetAudit::noteMissing("particle", file);
        return nullptr;
    }
    return createFromData(*xml, file);
}

ParticleSystem* ParticleSystem::createFromData(const std::string& xml, const std::string& key) {
    auto dict = parsePlist(xml);
    if (!dict) {
        AssetAudit::noteMissing("particle", key);
        return nullptr;
    }
    auto* p = makeAuto<ParticleSystem>();
    if (!p->load(*dict, key)) {
        AssetAudit::noteMissing("particle", key);
        return nullptr;
    }
    return p;
}

bool ParticleSystem::load(const std::unordered_map<std::string, std::string>& d, const std::string& key) {
    // Clamped while still a float, so the cast cannot overflow. A missing key gives 0, which makes
    // the load fail.
    maxParticles_ = static_cast<size_t>(std::clamp(num(d, "maxParticles"), 0.f, 20000.f));
    if (maxParticles_ == 0) return false;
    // Negative means without end: update compares the time only when this is 0 or more.
    duration_ = num(d, "duration", -1);
    life_ = std::max(0.f, num(d, "particleLifespan", 1));
    lifeVar_ = num(d, "particleLifespanVariance");
    emissionRate_ = num(d, "emissionRate", 0);
    // Without a rate, one is chosen that keeps the effect full: 100 particles living 2 seconds
    // need 50 a second.
    if (emissionRate_ <= 0) emissionRate_ = life_ > 0 ? maxParticles_ / life_ : static_cast<float>(maxParticles_);
    angle_ = num(d, "angle");
    angleVar_ = num(d, "angleVariance");
    emitterType_ = static_cast<int>(num(d, "emitterType"));
    speed_ = num(d, "speed");
    speedVar_ = num(d, "speedVariance");
    gravity_ = {num(d, "gravityx"), num(d, "gravityy")};
    posVar_ = {num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey")};
    radialAccel_ = num(d, "radialAcceleration");
    radialAccelVar_ = num(d, "radialAccelVariance");
    tangentialAccel_ = num(d, "tangentialAcceleration");
    tangentialAccelVar_ = num(d, "tangentialAccelVariance");
    startSize_ = num(d, "startParticleSize");
    startSizeVar_ = num(d, "startParticleSizeVariance");
    // The fallback of -1 marks the end size as not given, and emitOne then sets no change of size.
    endSize_ = num(d, "finishParticleSize", -1);
    endSizeVar_ = num(d, "finishParticleSizeVariance");
    startSpin_ = num(d, "rotationStart");
    startSpinVar_ = num(d, "rotationStartVariance");
    endSpin_ = num(d, "rotationEnd");
    endSpinVar_ = num(d, "rotationEndVariance");
    auto color = [&](const char* prefix, const char* suffix) {
        std::string p = prefix;
        std::string s = suffix;
        // The keys are put together from parts, such as "startColor" + "Red".
        return Color4F{num(d, (p + "Red" + s).c_str()), num(d, (p + "Green" + s).c_str()),
                       num(d, (p + "Blue" + s).c_str()), num(d, (p + "Alpha" + s).c_str())};
    };
    startColor_ = color("startColor", "");
    startColorVar_ = color("startColorVariance", "");
    endColor_ = color("finishColor", "");
    endColorVar_ = color("finishColorVariance", "");
    maxRadius_ = num(d, "maxRadius");
    maxRadiusVar_ = num(d, "maxRadiusVariance");
    minRadius_ = num(d, "minRadius");
    minRadiusVar_ = num(d, "minRadiusVariance");
    rotatePerSecond_ = num(d, "rotatePerSecond");
    rotatePerSecondVar_ = num(d, "rotatePerSecondVariance");
    // GL_ONE as the destination factor adds light; anything else blends.
    blend_ = static_cast<int>(num(d, "blendFuncDestination", 771)) == 1 ? BlendMode::Additive : BlendMode::Alpha;

    std::string file = str(d, "textureFileName");
    Texture* tex = nullptr;
    // A picture file that can be found goes before the one embedded in the plist.
    if (!file.empty() && !FileUtils::shared().fullPathFor(file).empty()) tex = TextureCache::shared().addImage(file);
    if (!tex) {
        std::string embedded = str(d, "textureImageData");
        // Missing data decodes to an empty string rather than failing, hence the second test.
        if (auto raw = decodeBase64(embedded); raw && !raw->empty()) {
            std::optional<std::string> png = inflateGzip(*raw);
            if (!png) png = raw;  // stored without compression
            // The name holds the effect's key as well as the file, so embedded pictures of
            // different effects do not share a cache entry.
            tex = TextureCache::shared().addImageData("particle:" + key + ":" + file, png->data(), png->size());
        }
    }
    // A missing picture does not fail the load: the particles still run, and draw paints nothing.
    if (!tex && !file.empty()) AssetAudit::noteMissing("picture", file);
    texture_ = tex;
    // update emits only below this limit, so the array need not grow while the effect runs.
    particles_.reserve(maxParticles_);
    return true;
}

// Ends emission only; the particles already out live on to their end in update.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// Starts over from nothing, dropping the living particles as well.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::emitOne() {
    Particle p;
    p.life = std::max(0.f, life_ + lifeVar_ * m11());
    // Zero for a particle born with no life, which avoids a division by zero; update removes it in
    // the same step.
    float inv = p.life > 0 ? 1.f / p.life : 0.f;
    p.pos = {posVar_.x * m11(), posVar_.y * m11()};
    auto pick = [](const Color4F& c, const Color4F& v) {
        return Color4F{std::clamp(c.r + v.r * m11(), 0.f, 1.f), std::clamp(c.g + v.g * m11(), 0.f, 1.f),
                       std::clamp(c.b + v.b * m11(), 0.f, 1.f), std::clamp(c.a + v.a * m11(), 0.f, 1.f)};
    };
    Color4F start = pick(startColor_, startColorVar_), end = pick(endColor_, endColorVar_);
    p.color = start;
    // Changes per second that reach the end value at death: red from 0 to 1 over a life of 2
    // seconds gives 0.5.
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};
    p.size = std::max(0.f, startSize_ + startSizeVar_ * m11());
    if (endSize_ >= 0) {
        float e = std::max(0.f, endSize_ + endSizeVar_ * m11());
        p.deltaSize = (e - p.size) * inv;
    }
    p.rotation = startSpin_ + startSpinVar_ * m11();
    p.deltaRotation = (endSpin_ + endSpinVar_ * m11() - p.rotation) * inv;
    float a = (angle_ + angleVar_ * m11()) * static_cast<float>(M_PI) / 180.f;
    // Type 1 circles the emitter on a changing radius; other types fly off with a velocity bent by
    // accelerations. Each sets only the fields its branch in update reads.
    if (emitterType_ == 1) {
        p.radius = maxRadius_ + maxRadiusVar_ * m11();
        p.deltaRadius = (minRadius_ + minRadiusVar_ * m11() - p.radius) * inv;
        p.angle = a;
        // Converted here, so despite the field's name it holds radians per second, to match
        // p.angle.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * m11()) * static_cast<float>(M_PI) / 180.f;
    } else {
        float speed = speed_ + speedVar_ * m11();
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = radialAccel_ + radialAccelVar_ * m11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * m11();
    }
    particles_.push_back(p);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // again after a removal with cleanup
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // Seconds between two particles. At 50 a second that is 0.02, so a step of 0.05 emits two
        // and carries 0.01 over to the next.
        float rate = 1.f / emissionRate_;
        // No time is saved up while the effect is full, or a burst would follow as soon as places
        // came free.
        if (particles_.size() < maxParticles_) emitCounter_ += dt;
        while (particles_.size() < maxParticles_ && emitCounter_ > rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // Checked after emitting, so the step that passes the duration still gives its particles.
        if (duration_ >= 0 && elapsed_ > duration_) stopSystem();
    }
    // Particles emitted just above are aged by the whole step as well.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays put so that the moved one is handled next.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (emitterType_ == 1) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Computed afresh from angle and radius, so the random start position has no effect
            // for this type.
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        } else {
            float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction, so only gravity acts on
            // it.
            Vec2 radial = len > 0 ? p.pos * (1.f / len) : Vec2{};
            // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
            Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            radial = radial * p.radialAccel;
            // The velocity changes first and the move below already uses the new one.
            p.dir = p.dir + (radial + tangential + gravity_) * dt;
            p.pos = p.pos + p.dir * dt;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Kept as the last statement, since the removal may release this object.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& r, const Affine& world, uint8_t opacity) {
    if (!texture_ || particles_.empty()) return;
    const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    const PixelRect src{0, 0, texture_->width(), texture_->height()};
    for (const Particle& p : particles_) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        // Fits the longer side to the particle's size: a 64 by 32 picture at size 16 gets k = 0.25
        // and is drawn 16 by 8.
        float k = p.size / std::max(tw, th);
        float rad = -p.rotation * static_cast<float>(M_PI) / 180.f;
        float cs = std::cos(rad) * k, sn = std::sin(rad) * k;
        // Centre the picture on the particle, rotated clockwise by its spin.
        Affine local{cs, sn, -sn, cs, 0, 0};
        // Subtracts where the scaled and rotated matrix puts the picture's middle, so that the
        // middle lands on p.pos.
        local.tx = p.pos.x - (cs * tw / 2 - sn * th / 2);
        local.ty = p.pos.y - (sn * tw / 2 + cs * th / 2);
        // update lets colours run past 0..1, so they are clamped here. The added half rounds to
        // nearest: 0.5 gives 128.
        auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
        uint8_t o = static_cast<uint8_t>(opacity * std::clamp(p.color.a, 0.f, 1.f) + 0.5f);
        r.drawTexture(*texture_, src, {tw, th}, world * local, Color3B{ch(p.color.r), ch(p.color.g), ch(p.color.b)},
                      o, blend_);
    }
}

}  // namespace eng
