#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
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
    template <class U>
    friend void releaseAtFrameEnd(RefPtr<U> p);
    T* p_ = nullptr;
};

// Lets go of `p`'s reference when the frame ends instead of now: the object may be the
// one whose callback is running.
template <class T>
void releaseAtFrameEnd(RefPtr<T> p) {
    T* raw = p.p_;
    p.p_ = nullptr;
    if (raw) raw->autorelease();
}

// A list that owns its entries and reads as a list of plain pointers. A walk over it
// ends at the list's current size, so a loop body may remove entries (it may then skip
// one, never read past the end).
template <class T>
class RefVector {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;
        Iterator() = default;
        Iterator(const RefVector* v, size_t i) : v_(v), i_(i) {}
        T* operator*() const { return (*v_)[i_]; }
        Iterator& operator++() { ++i_; return *this; }
        Iterator operator++(int) { Iterator t = *this; ++i_; return t; }
        bool operator==(const Iterator& o) const { return position() == o.position(); }
        bool operator!=(const Iterator& o) const { return !(*this == o); }

    private:
        size_t position() const { return v_ ? std::min(i_, v_->size()) : 0; }
        const RefVector* v_ = nullptr;
        size_t i_ = 0;
    };

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, npos}; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](size_t i) const { return items_[i].get(); }
    T* front() const { return items_.front().get(); }
    T* back() const { return items_.back().get(); }
    size_t indexOf(const T* p) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == p) return i;
        return npos;
    }
    bool contains(const T* p) const { return indexOf(p) != npos; }

    void push_back(T* p) { items_.emplace_back(p); }
    // Removes entry i and hands its reference to the caller.
    RefPtr<T> takeAt(size_t i) {
        RefPtr<T> taken = std::move(items_[i]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return taken;
    }
    void clear() { items_.clear(); }
    void swap(RefVector& o) noexcept { items_.swap(o.items_); }
    // Holding copies, for walks whose callbacks may destroy entries.
    std::vector<RefPtr<T>> snapshot() const { return items_; }
    template <class Less>
    void stableSort(Less less) {
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const RefPtr<T>& a, const RefPtr<T>& b) { return less(a.get(), b.get()); });
    }

private:
    std::vector<RefPtr<T>> items_;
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
