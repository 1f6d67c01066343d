#include <gtest/gtest.h>
#include <sys/wait.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "net/LoopbackServer.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"
#include "support/RawSdl.h"

namespace fs = std::filesystem;
using eng::VideoPlayer;
using Ev = eng::VideoPlayer::EventType;

namespace {

// Movies made once for the whole program with the ffmpeg command: 1.5 s of a noisy
// test pattern and a tone, 160 x 120 at 25 frames a second, lossless so the file is
// large (about 1 MB) and a stream of it cannot be read in one go.
struct Movies {
    fs::path dir;
    fs::path plain;      // index at the end of the file: streaming it needs a seek
    fs::path corrupt;    // random bytes named .mp4
    fs::path truncated;  // the first half of `plain`: the index is lost
    fs::path firstPicture;  // the first picture of `plain` as the ffmpeg command decodes it: IYUV planes
    bool ok = false;

    static Movies& get() {
        static Movies m = make();
        static struct RemoveAtExit {
            fs::path dir;
            ~RemoveAtExit() { std::error_code ec; fs::remove_all(dir, ec); }
        } cleanup{m.dir};
        return m;
    }

    static Movies make() {
        Movies m;
        // One folder per process: CTest runs the cases in parallel processes, and one
        // must not read a movie another is still writing.
        m.dir = fs::path(KALOA_BINARY_DIR) / ("test-video-files-" + std::to_string(::getpid()));
        fs::create_directories(m.dir);
        m.plain = m.dir / "pattern.mp4";
        std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=25:duration=1.5,noise=alls=60:allf=t "
            "-f lavfi -i sine=frequency=440:duration=1.5 -c:v libx264 -preset ultrafast -qp 0 "
            "-pix_fmt yuv420p -c:a aac -shortest '" + m.plain.string() + "'";
        if (std::system(cmd.c_str()) != 0) return m;
        m.firstPicture = m.dir / "first.yuv";
        cmd = "ffmpeg -v error -y -i '" + m.plain.string() + "' -frames:v 1 -f rawvideo -pix_fmt yuv420p '" +
              m.firstPicture.string() + "'";
        if (std::system(cmd.c_str()) != 0) return m;
        std::ifstream in(m.plain, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        m.truncated = m.dir / "truncated.mp4";
        std::ofstream(m.truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        m.corrupt = m.dir / "corrupt.mp4";
        std::string junk(20000, '\0');
        unsigned x = 12345;
        for (char& c : junk) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
        std::ofstream(m.corrupt, std::ios::binary) << junk;
        m.ok = true;
        return m;
    }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

// A scene with a red background and a player over it, with the events recorded
// along with the virtual time they came at.
struct Stage {
    testing_support::HeadlessApp app;
    VideoPlayer* player = nullptr;
    std::vector<std::pair<Ev, double>> events;

    explicit Stage(const std::string& source, bool url = false, eng::DeviceProfile device = {})
        : app(device, false) {
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create({200, 0, 0, 255}), 0);
        player = VideoPlayer::create();
        player->setContentSize({750, 1334});
        player->setPosition(375, 667);
        player->setKeepAspectRatioEnabled(true);
        player->setUserInputEnabled(false);
        player->setName("videoPlayer");
        if (url) player->setURL(source);
        else player->setFileName(source);
        player->addEventListener([this](VideoPlayer*, Ev e) {
            events.emplace_back(e, eng::Application::shared().virtualTime());
        });
        scene->addChild(player, 100);
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
        player->play();
    }

    bool has(Ev e) const {
        for (auto& p : events)
            if (p.first == e) return true;
        return false;
    }
    double timeOf(Ev e) const {
        for (auto& p : events)
            if (p.first == e) return p.second;
        return -1;
    }
    // Frames until the movie ends one way or the other (or the limit).
    void runToEnd(double limitSeconds = 6) {
        for (int i = 0; i < limitSeconds * 60 && !has(Ev::Completed) && !has(Ev::Error); ++i) app.frames(1);
    }
};

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Movies::get().ok) GTEST_SKIP() << "the ffmpeg command could not make the test movie";
    }
};

TEST_F(VideoPlayerTest, LocalFilePlaysToCompletionNearItsDurationAndDrawsKeepingProportions) {
    Stage s(Movies::get().plain.string());
    s.app.frames(5);
    ASSERT_TRUE(s.has(Ev::Playing));
    EXPECT_NEAR(s.player->duration(), 1.5, 0.1);
    EXPECT_EQ(s.player->videoWidth(), 160);
    EXPECT_EQ(s.player->videoHeight(), 120);

    // 4:3 inside 750 x 1334: 750 x 562.5 centred, the red background above and below.
    auto centre = s.app.pixelAt(375, 667);
    auto above = s.app.pixelAt(375, 667 + 300);
    auto below = s.app.pixelAt(375, 667 - 300);
    EXPECT_FALSE(centre.r == 200 && centre.g == 0 && centre.b == 0) << "no picture drawn";
    EXPECT_EQ(above.r, 200);
    EXPECT_EQ(above.g, 0);
    EXPECT_EQ(below.r, 200);

    double started = s.timeOf(Ev::Playing);
    s.runToEnd();
    ASSERT_TRUE(s.has(Ev::Completed));
    EXPECT_FALSE(s.has(Ev::Error));
    EXPECT_NEAR(s.timeOf(Ev::Completed) - started, 1.5, 0.1);
    // Shown by timestamp against 60 Hz virtual frames: every one of the 37-38 pictures.
    EXPECT_GE(s.player->framesShown(), 36u);
    EXPECT_LE(s.player->framesShown(), 38u);
}

TEST_F(VideoPlayerTest, HeadlessPlaybackIsTheSameOnEveryRun) {
    std::vector<std::pair<double, unsigned long>> runs;
    for (int i = 0; i < 2; ++i) {
        Stage s(Movies::get().plain.string());
        std::vector<unsigned long> shownAt;
        for (int f = 0; f < 40; ++f) {
            s.app.frames(1);
            shownAt.push_back(s.player->framesShown());
        }
        s.runToEnd();
        ASSERT_TRUE(s.has(Ev::Completed));
        unsigned long sig = 0;
        for (auto n : shownAt) sig = sig * 31 + n;
        runs.emplace_back(s.timeOf(Ev::Completed) - s.timeOf(Ev::Playing), sig);
    }
    EXPECT_DOUBLE_EQ(runs[0].first, runs[1].first);
    EXPECT_EQ(runs[0].second, runs[1].second);
}

TEST_F(VideoPlayerTest, StopAndRemovalEndPlaybackWithoutCompletion) {
    {
        Stage s(Movies::get().plain.string());
        s.app.frames(10);
        s.player->stop();
        EXPECT_TRUE(s.has(Ev::Stopped));
        EXPECT_FALSE(s.player->isPlaying());
        s.app.frames(120);
        EXPECT_FALSE(s.has(Ev::Completed));
    }
    {
        Stage s(Movies::get().plain.string());
        s.app.frames(10);
        s.player->removeFromParent();  // the worker is joined, the node freed at frame end
        s.app.frames(120);
        EXPECT_FALSE(s.has(Ev::Completed));
        EXPECT_EQ(s.app.findNode("videoPlayer"), nullptr);
    }
}

// A movie's decoder, its thread and its queued pictures go when it ends, however it
// ends; the picture on show stays while the node does, and nothing once it is gone.
TEST_F(VideoPlayerTest, APlayerHoldsNothingOnceItsMovieHasEndedAndItIsRemoved) {
    const size_t onShow = 160 * 120 * 3 / 2 + 160 * 120 * 4;  // planes and texture of one picture
    struct Ending {
        const char* name;
        std::function<void(Stage&)> end;
    };
    const Ending endings[] = {
        {"completed", [](Stage& s) { s.runToEnd(); }},
        {"stopped", [](Stage& s) { s.player->stop(); }},
        {"removed", [](Stage& s) { s.player->removeFromParent(); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        Stage s(Movies::get().plain.string());
        s.app.frames(10);
        VideoPlayer::Holdings playing = VideoPlayer::heldByAllPlayers();
        EXPECT_EQ(playing.decoders, 1);
        EXPECT_GT(playing.bytes, 0u);
        e.end(s);
        s.app.frames(1);
        EXPECT_EQ(VideoPlayer::heldByAllPlayers().decoders, 0);
        EXPECT_LE(VideoPlayer::heldByAllPlayers().bytes, onShow);
        if (s.app.findNode("videoPlayer")) s.player->removeFromParent();
        s.app.frames(1);
        EXPECT_EQ(VideoPlayer::heldByAllPlayers().bytes, 0u);
    }
}

// The engine converts each picture itself, into the format the frame is drawn in, where
// SDL's own YUV texture converts into ARGB and copies through a temporary surface. What
// reaches the frame must be the same to the pixel: scaled or not, opaque or translucent.
TEST_F(VideoPlayerTest, PicturesLookAsSdlsOwnYuvTextureDrawsThem) {
    const std::string planes = Movies::read(Movies::get().firstPicture);
    ASSERT_EQ(planes.size(), 160u * 120 * 3 / 2);
    struct Case {
        int frameW, frameH;
        uint8_t opacity;
    };
    const Case cases[] = {{1080, 1920, 255}, {1080, 1920, 128}, {750, 1334, 255}, {750, 1334, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH) + " opacity " +
                     std::to_string(c.opacity));
        eng::DeviceProfile device;
        device.frameWidth = c.frameW;
        device.frameHeight = c.frameH;
        Stage s(Movies::get().plain.string(), false, device);
        s.player->setOpacity(c.opacity);
        s.app.frames(1);
        ASSERT_EQ(s.player->framesShown(), 1u) << "the first picture is on show";
        auto& r = eng::Renderer::shared();
        std::vector<eng::Renderer::Command> draws;
        r.setDrawLog(&draws);
        eng::Application::shared().renderFrame();
        r.setDrawLog(nullptr);
        const eng::PixelFrame ours = r.readPixels();

        SDL_Renderer* sdl = eng::sdlRenderer(r);
        SDL_Texture* yuv = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STATIC, 160, 120);
        ASSERT_NE(yuv, nullptr);
        SDL_UpdateTexture(yuv, nullptr, planes.data(), 160);
        testing_support::startRawFrame(r, yuv, c.opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                                       c.opacity);
        int copies = 0;
        for (const auto& d : draws) {
            const SDL_FRect dst = eng::toSdl(d.dst);
            if (d.kind == eng::Renderer::Command::Fill) {
                SDL_SetRenderDrawBlendMode(sdl, eng::toSdl(d.blend));
                SDL_SetRenderDrawColor(sdl, d.color.r, d.color.g, d.color.b, d.color.a);
                SDL_RenderFillRectF(sdl, &dst);
            } else if (d.kind == eng::Renderer::Command::Copy) {
                ++copies;
                Uint32 format = 0;
                SDL_QueryTexture(eng::sdlTexture(d.texture), &format, nullptr, nullptr, nullptr);
                if (c.opacity == 255) {
                    EXPECT_EQ(format, SDL_PIXELFORMAT_RGB888) << "kept in the frame's format";
                    EXPECT_EQ(d.blend, eng::BlendMode::None);
                }
                const SDL_Rect src = eng::toSdl(d.src);
                SDL_RenderCopyF(sdl, yuv, &src, &dst);
            }
        }
        SDL_DestroyTexture(yuv);
        EXPECT_EQ(copies, 1);
        const eng::PixelFrame sdls = r.readPixels();
        ASSERT_FALSE(ours.empty());
        EXPECT_TRUE(ours.pixels == sdls.pixels);
    }
}

// Serves one file with byte ranges, remembering where each request started.
class RangeServer {
public:
    explicit RangeServer(std::string body) : body_(std::move(body)) {
        server_.route("/app/kaloa/movie.mp4", [this](const LoopbackServer::Request& req) {
            size_t from = 0, to = body_.empty() ? 0 : body_.size() - 1;
            LoopbackServer::Reply r(200);
            r.contentType = "video/mp4";
            r.headers.push_back("Accept-Ranges: bytes");
            std::smatch m;
            std::string range = req.header("range");
            if (std::regex_match(range, m, std::regex(R"(bytes=(\d+)-(\d*))"))) {
                from = std::stoul(m[1]);
                if (m[2].length()) to = std::min<size_t>(std::stoul(m[2]), to);
                {
                    std::lock_guard<std::mutex> lk(mu_);
                    starts_.push_back(from);
                }
                if (from > to || from >= body_.size()) return LoopbackServer::Reply(416);
                r.status = 206;
                r.headers.push_back("Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" +
                                    std::to_string(body_.size()));
            }
            r.body = body_.substr(from, to - from + 1);
            return r;
        });
        server_.start();
    }
    std::string url(const std::string& path) const { return server_.url(path); }
    std::vector<size_t> starts() {
        std::lock_guard<std::mutex> lk(mu_);
        return starts_;
    }

private:
    std::string body_;
    LoopbackServer server_;
    std::mutex mu_;
    std::vector<size_t> starts_;
};

TEST_F(VideoPlayerTest, StreamOverHttpUsesRangesAndCompletes) {
    RangeServer server(Movies::read(Movies::get().plain));
    Stage s(server.url("/app/kaloa/movie.mp4"), true);
    s.runToEnd();
    ASSERT_TRUE(s.has(Ev::Completed)) << "events: " << s.events.size();
    EXPECT_NEAR(s.timeOf(Ev::Completed) - s.timeOf(Ev::Playing), 1.5, 0.1);
    // The index sits at the end of this file, so the player must have jumped there.
    bool jumped = false;
    for (size_t from : server.starts()) jumped |= from > 0;
    EXPECT_TRUE(jumped);
}

// Answers every request with the asked range's headers but only its first `cap` bytes,
// then holds the connection open without a word: a stream that breaks off mid-way.
class StallingServer {
public:
    StallingServer(std::string body, size_t cap) : body_(std::move(body)), cap_(cap) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~StallingServer() {
        stop_ = true;
        thread_.join();
        for (int c : open_) ::close(c);
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/movie.mp4"; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            open_.push_back(c);
            std::string head;
            char buf[2048];
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 1000) <= 0) break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            size_t from = 0;
            std::smatch m;
            if (std::regex_search(head, m, std::regex(R"(Range: bytes=(\d+)-)", std::regex::icase)))
                from = std::stoul(m[1]);
            from = std::min(from, body_.size());
            std::string out = "HTTP/1.1 206 Partial\r\nAccept-Ranges: bytes\r\nContent-Type: video/mp4\r\n"
                              "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body_.size() - 1) +
                              "/" + std::to_string(body_.size()) + "\r\nContent-Length: " +
                              std::to_string(body_.size() - from) + "\r\n\r\n" + body_.substr(from, cap_);
            ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
        }
    }
    std::string body_;
    size_t cap_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> open_;
};

TEST_F(VideoPlayerTest, AStreamThatStallsMidWayEndsInAnErrorAfterTheReadTimeout) {
    StallingServer server(Movies::read(Movies::get().plain), 200000);
    Stage s(server.url(), true);
    s.player->setTimeouts(2000, 400);
    s.player->stop();
    const auto t0 = std::chrono::steady_clock::now();
    s.player->play();
    s.runToEnd();
    // The read deadline ends the wait, well before the player's own stall guard (2.4 s).
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
    EXPECT_TRUE(s.has(Ev::Playing)) << "the start of the movie arrived";
    EXPECT_GT(s.player->framesShown(), 0u);
    EXPECT_TRUE(s.has(Ev::Error));
    EXPECT_FALSE(s.has(Ev::Completed));
}

TEST_F(VideoPlayerTest, UnplayableSourcesReportAnErrorPromptly) {
    RangeServer server("");
    SilentListener silent;
    struct Case {
        const char* what;
        std::string source;
        bool url;
    };
    const Case cases[] = {
        {"missing asset", "NoSuchMovie.mp4", false},
        {"random bytes", Movies::get().corrupt.string(), false},
        {"truncated file", Movies::get().truncated.string(), false},
        {"empty name", "", false},
        {"not found on the server", server.url("/app/kaloa/none.mp4"), true},
        {"nothing listening", "http://127.0.0.1:1/movie.mp4", true},
        {"server never answers", silent.url("/movie.mp4"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s(c.source, c.url);
        s.player->setTimeouts(400, 400);
        s.player->stop();
        s.events.clear();
        s.player->play();
        s.runToEnd(1);
        EXPECT_TRUE(s.has(Ev::Error));
        EXPECT_FALSE(s.has(Ev::Completed));
        EXPECT_FALSE(s.has(Ev::Playing));
        EXPECT_FALSE(s.player->isPlaying());
    }
}

}  // namespace

namespace {

class WindowedApp : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director::shared().setDesignResolution({750, 1334});
        return true;
    }
};

// With a sound device the movie's samples reach the mix and their consumption is the
// clock. SDL's "disk" driver stands in for a sound card and keeps what was mixed in a
// file; with a short delay per buffer it consumes sound several times faster than
// real time, so a movie paced by its sound ends well before its 1.5 s of frame time.
TEST_F(VideoPlayerTest, WithASoundDeviceTheMovieIsHeardAndPacedByItsSound) {
    const fs::path raw = Movies::get().dir / "mixed.raw";
    fs::remove(raw);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    WindowedApp delegate;
    eng::AppOptions opts;
    opts.windowScale = 0.2f;
    bool started = eng::Application::shared().start(&delegate, opts);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!started || eng::AudioManager::shared().isHeadless()) {
        eng::Application::shared().shutdown();
        GTEST_SKIP() << "no window or sound device here";
    }
    eng::AudioManager::shared().setMusicVolume(1.f);
    auto* scene = eng::Scene::create();
    auto* player = VideoPlayer::create();
    player->setContentSize({750, 1334});
    player->setFileName(Movies::get().plain.string());
    std::vector<Ev> events;
    player->addEventListener([&](VideoPlayer*, Ev e) { events.push_back(e); });
    scene->addChild(player);
    eng::Director::shared().runWithScene(scene);
    eng::Director::shared().mainLoop(0);
    player->play();
    const Uint64 t0 = SDL_GetTicks64();
    bool sound = false;
    while (SDL_GetTicks64() - t0 < 5000 && std::find(events.begin(), events.end(), Ev::Completed) == events.end() &&
           std::find(events.begin(), events.end(), Ev::Error) == events.end()) {
        eng::Director::shared().mainLoop(1.f / 60);
        sound |= player->hasSound();
        SDL_Delay(16);
    }
    const double wall = (SDL_GetTicks64() - t0) / 1000.0;
    eng::Application::shared().shutdown();
    EXPECT_TRUE(sound);
    ASSERT_NE(std::find(events.begin(), events.end(), Ev::Completed), events.end());
    EXPECT_LT(wall, 1.2) << "the pictures did not follow the sound clock";
    std::string pcm = Movies::read(raw);
    size_t loud = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, pcm.data() + i, 2);
        loud += std::abs(s) > 1000;
    }
    EXPECT_GT(loud, pcm.size() / 20) << "the tone was not mixed";
}

}  // namespace
