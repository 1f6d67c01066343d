#pragma once
#include <vector>

namespace eng {

// Intrusive reference count. Objects made by create() start owned by the frame's
// release pool, so a caller that does not keep them loses them at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    // Hand one reference to the release pool: it is dropped when the frame ends, so the
    // object outlives whatever callback is running now.
    Ref* autorelease();
    int referenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    int refCount_ = 1;
};

class ReleasePool {
public:
    static ReleasePool& shared();
    void add(Ref* r) { objects_.push_back(r); }
    void drain();  // called at the end of every frame
    bool contains(const Ref* r) const;
    ~ReleasePool();

private:
    std::vector<Ref*> objects_;
    bool draining_ = false;
};

// Holding reference for members and containers.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

// Makes a pool-owned object: new T(args...), autorelease.
template <class T, class... Args>
T* makeAuto(Args&&... args) {
    T* t = new T(std::forward<Args>(args)...);
    t->autorelease();
    return t;
}

// A pool-owned T whose init(args...) succeeded; nullptr when it failed (the pool frees
// the half-made object at the end of the frame).
template <class T, class... Args>
T* createInitialized(Args&&... args) {
    T* t = makeAuto<T>();
    return t->init(std::forward<Args>(args)...) ? t : nullptr;
}

}  // namespace eng
