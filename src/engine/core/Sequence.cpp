/*
 * Drives coroutines from the frame clock. Each awaiter writes what it waits for into the suspended
 * promise, and Poll reads that record and resumes the coroutine once it is due. An awaited
 * sequence becomes a child owned by its parent's promise, so polling the outermost handle reaches
 * the innermost wait.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

void Sequence::promise_type::unhandled_exception() {
    // Game code throws nothing; if a sequence does, end it and say so.
    Log::Error("Sequence: a timed sequence ended with an exception");
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle) m_handle.destroy();
}

bool Sequence::await_ready() {
    if (!m_handle) return true;
    // The child starts at once; if it ends without waiting, the parent carries on without
    // suspending.
    Begin(m_handle);
    return m_handle.done();
}

void Sequence::await_suspend(Handle parent) {
    auto& p = parent.promise();
    p.kind = WaitKind::Child;
    // Ownership moves to the parent's promise, otherwise this object's destructor would destroy
    // the child while it waits.
    p.child = release();
}

bool Sequence::IsDue(promise_type& p) {
    switch (p.kind) {
        case WaitKind::None: return true;
        // The frame test keeps a wait of zero from resuming in the same frame. The small tolerance
        // absorbs rounding in the summed time: a wait until 2.5 is due at 2.4999995.
        case WaitKind::GameTime: return Time::frameCount > p.frame && Time::time + 1e-6 >= p.until;
        case WaitKind::RealTime: return Time::frameCount > p.frame && Time::unscaledTime + 1e-6 >= p.until;
        case WaitKind::Frame: return Time::frameCount > p.frame;
        case WaitKind::Predicate: return Time::frameCount > p.frame && (!p.predicate || p.predicate());
        case WaitKind::Child: return false;
    }
    return true;
}

void Sequence::Begin(Handle h) {
    h.promise().kind = WaitKind::None;
    h.resume();
}

bool Sequence::Poll(Handle h) {
    if (!h || h.done()) return false;
    auto& p = h.promise();
    if (p.kind == WaitKind::Child) {
        // Once the child ends, the parent resumes within the same poll.
        if (Poll(p.child)) return true;  // child still running
        p.child.destroy();
        p.child = {};
        p.kind = WaitKind::None;
        h.resume();
        return !h.done();
    }
    if (!IsDue(p)) return true;
    // Cleared before resuming, because the coroutine may record its next wait during resume().
    p.kind = WaitKind::None;
    p.predicate = nullptr;
    h.resume();
    return !h.done();
}

void Wait::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.kind = Sequence::WaitKind::GameTime;
    p.until = Time::time + seconds;
    p.frame = Time::frameCount;
}

void WaitRealtime::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.kind = Sequence::WaitKind::RealTime;
    p.until = Time::unscaledTime + seconds;
    p.frame = Time::frameCount;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.kind = Sequence::WaitKind::Frame;
    p.frame = Time::frameCount;
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    p.kind = Sequence::WaitKind::Predicate;
    p.predicate = std::move(predicate);
    p.frame = Time::frameCount;
}
