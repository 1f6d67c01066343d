#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"

namespace eng {

// A movie drawn as a node of the scene (at its z-order, inside its content size),
// from a file found through the search paths or an http(s) address. Decoding runs on
// a worker thread; frames are shown by their own timestamps against the player's
// clock: the sound device's consumed samples when the movie has sound and a device is
// open, otherwise the frame clock (virtual time when headless, so a replay is exact).
// Sound goes through the audio manager's video sink at the music volume.
// Events are delivered on the main thread from the node's update.
class VideoPlayer : public Node {
public:
    enum class EventType { Playing, Paused, Stopped, Completed, Error };
    using EventCallback = std::function<void(VideoPlayer* sender, EventType event)>;

    static VideoPlayer* create();
    ~VideoPlayer() override;

    void setFileName(const std::string& name);  // bare asset name or a path
    void setURL(const std::string& url);        // http:// or https://
    const std::string& getSource() const { return source_; }

    // Fit the picture inside the content size keeping its proportions (centred),
    // or stretch it over the whole content size.
    void setKeepAspectRatioEnabled(bool on) { keepAspect_ = on; }
    bool isKeepAspectRatioEnabled() const { return keepAspect_; }
    // The desktop player shows no controls and takes no taps either way; the flag is
    // kept so callers can state it.
    void setUserInputEnabled(bool on) { userInput_ = on; }
    bool isUserInputEnabled() const { return userInput_; }

    // Open and read timeouts, milliseconds (streams).
    void setTimeouts(int openMs, int readMs);

    void play();
    void stop();
    bool isPlaying() const { return state_ == State::Playing || state_ == State::Opening; }
    void addEventListener(EventCallback cb) { listeners_.push_back(std::move(cb)); }

    // Seconds of movie time shown now; the movie's duration (0 until known).
    double currentTime() const { return clock_; }
    double duration() const;
    // Picture size in pixels (0 until the movie is open); frames shown so far.
    int videoWidth() const;
    int videoHeight() const;
    unsigned long framesShown() const { return framesShown_; }
    bool hasSound() const;

    // What every player alive holds: decoders (each with its thread and codec), and the
    // bytes of decoded pictures, queued or on show, and of their textures.
    struct Holdings {
        int decoders = 0;
        size_t bytes = 0;
    };
    static Holdings heldByAllPlayers();

    void update(float dt) override;
    void draw(Renderer& r, const Affine& world, uint8_t opacity) override;
    void onExit() override;

    struct Decoder;  // the worker side, in the .cpp

public:
    VideoPlayer();

private:
    enum class State { Idle, Opening, Playing, Done };
    void emit(EventType e);
    void finish(EventType e);
    bool presentDue();
    bool fillTexture(Renderer& r, uint8_t opacity);
    void releaseDecoder();

    std::string source_;
    bool isUrl_ = false;
    bool keepAspect_ = true;
    bool userInput_ = true;
    int openTimeoutMs_ = 10000;
    int readTimeoutMs_ = 10000;
    State state_ = State::Idle;
    double clock_ = 0;
    double lastFrameEnd_ = 0;
    unsigned long framesShown_ = 0;
    std::unique_ptr<Decoder> decoder_;
    std::vector<EventCallback> listeners_;
    bool ownsSink_ = false;
    // The picture on show (IYUV planes) and the texture it is drawn from.
    std::vector<uint8_t> shownPlanes_;
    int picW_ = 0, picH_ = 0;
    bool pictureInTexture_ = false;
    TextureHandle texture_ = nullptr;
    RendererHandle textureOwner_ = nullptr;
    uint32_t textureFormat_ = 0;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace eng
