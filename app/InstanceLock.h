#pragma once
#include <string>

// One game per data directory: a second one would play over the first one's progress.
// Held from acquire() until the object goes away (or the process ends, however it ends).
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds the directory (or the lock file cannot be made).
    bool acquire(const std::string& directory);

private:
    int fd_ = -1;
};
