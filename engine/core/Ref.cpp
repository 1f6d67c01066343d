/*
 * Counts references and lets a shared pool postpone releases until it is drained.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

// Gives away a reference the caller already owns; nothing is retained, so each call needs a
// reference of its own.
Ref* Ref::autorelease() {
    ReleasePool::shared().add(this);
    return this;
}

ReleasePool& ReleasePool::shared() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; loop until empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // Walking a separate batch keeps the iterators valid when a destructor adds to objects_.
        batch.swap(objects_);
        draining_ = true;
        for (Ref* r : batch) r->release();
        draining_ = false;
    }
}

bool ReleasePool::contains(const Ref* r) const {
    return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

ReleasePool::~ReleasePool() { drain(); }

}  // namespace eng
