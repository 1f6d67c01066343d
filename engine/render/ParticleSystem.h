#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture;

// Particle effect described by a particle plist (an XML property-list dict with the
// usual emitter keys). Particles live in the emitter's own space, so moving or scaling
// the node moves and scales the whole effect. With a finite duration the emitter stops
// after it and the node removes itself once the last particle is gone.
class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& plistFile);  // nullptr when missing or unreadable
    static ParticleSystem* createFromData(const std::string& plistXml, const std::string& key);
    ~ParticleSystem() override;

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    size_t getTotalParticles() const { return maxParticles_; }
    float getDuration() const { return duration_; }
    float getEmissionRate() const { return emissionRate_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    Texture* getTexture() const { return texture_.get(); }
    BlendMode getBlendMode() const { return blend_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;

public:
    ParticleSystem();

private:
    struct Color4F { float r = 1, g = 1, b = 1, a = 1; };
    struct Particle {
        Vec2 pos, dir;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, life = 0;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    bool load(const std::unordered_map<std::string, std::string>& dict, const std::string& key);
    void emitOne();

    std::vector<Particle> particles_;
    RefPtr<Texture> texture_;
    BlendMode blend_ = BlendMode::Alpha;
    bool active_ = true, autoRemove_ = true;
    float elapsed_ = 0, emitCounter_ = 0;

    size_t maxParticles_ = 0;
    float duration_ = -1, emissionRate_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    int emitterType_ = 0;  // 0 gravity, 1 radial
    float speed_ = 0, speedVar_ = 0;
    Vec2 gravity_, posVar_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    float maxRadius_ = 0, maxRadiusVar_ = 0, minRadius_ = 0, minRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
};

// Decoders for embedded particle textures: base64, and gzip or zlib streams.
std::optional<std::string> decodeBase64(const std::string& text);
std::optional<std::string> inflateGzip(const std::string& data);

}  // namespace eng
