#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   Sequence Component::Blink() { co_await Wait(0.5f); ...; co_await NextFrame(); }
//   StartSequence(Blink());
//
// A sequence runs synchronously up to its first co_await, then resumes from
// the frame loop. Every wait resumes on a later frame, never the same one.
// Sequences die with their owner: destroyed when the component is destroyed,
// its object deactivated, or the scene unloaded, so none resumes into a gone
// object. Write them as member functions taking parameters by value.
#include <coroutine>
#include <functional>
#include <memory>

class Sequence {
public:
    enum class WaitKind { None, GameTime, RealTime, Frame, Predicate, Child };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;
        long long frame = 0;  // frame count at suspension
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;  // owned while awaited

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    Handle release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

    // Awaiting another sequence runs it to its end first.
    bool await_ready();
    void await_suspend(Handle parent);
    void await_resume() {}

    // Resume the innermost awaited part if its wait is over. Returns true
    // while the sequence still has work left.
    static bool Poll(Handle h);
    static bool IsDue(promise_type& p);
    // Runs the freshly created sequence up to its first wait.
    static void Begin(Handle h);

private:
    Handle m_handle;
};

struct Wait {
    explicit Wait(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    explicit WaitRealtime(double seconds) : seconds(seconds) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Identifies a started sequence so it can be stopped.
struct SequenceHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};
