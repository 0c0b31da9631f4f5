#pragma once
// A list of handlers, invoked in the order added (button clicks, value
// changes, service notifications). Handlers may add or remove handlers.
#include <functional>
#include <map>

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    int AddListener(Handler h) {
        int id = m_next++;
        m_handlers.emplace(id, std::move(h));
        return id;
    }
    void RemoveListener(int id) { m_handlers.erase(id); }
    void RemoveAllListeners() { m_handlers.clear(); }
    int listenerCount() const { return static_cast<int>(m_handlers.size()); }
    void Invoke(Args... args) const {
        auto copy = m_handlers;
        for (auto& [id, h] : copy) h(args...);
    }

private:
    std::map<int, Handler> m_handlers;
    int m_next = 1;
};
