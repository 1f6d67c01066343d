#pragma once
#include <string>

// A kaloa-server child process on a free loopback port, stopped by the destructor.
class ServerProcess {
public:
    // `program` empty: the server of this build.
    explicit ServerProcess(const std::string& version, const std::string& program = "");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    void stop();

private:
    int pid_ = -1;
    int port_ = 0;
    int out_ = -1;
};
