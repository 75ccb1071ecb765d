#pragma once

#include "Virelo/foundation/EventLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace virelo {

// RAII handle of one subscription; dropping it ends the deliveries, including posted ones.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

// An observable value. Every assignment notifies, also when the value is unchanged; callers that
// want change-only publishing compare first. Subscribing is const, so an owner can hand out a const
// reference that can be watched but not assigned.
template <typename T> class Published {
public:
    using Callback = std::function<void(const T&)>;

    Published() : Published(T{}) {}
    explicit Published(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& value() const { return state_->value; }
    const T& operator*() const { return state_->value; }
    const T* operator->() const { return &state_->value; }

    void set(T newValue) {
        state_->value = std::move(newValue);
        // Copy first: a callback may subscribe or unsubscribe while we deliver.
        auto subscribers = state_->subscribers;
        for (const auto& subscriber : subscribers)
            if (*subscriber.alive)
                subscriber.deliver(state_->value);
    }
    Published& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    // Synchronous: fn runs inside each later assignment.
    Subscription subscribe(Callback fn) const {
        return add([fn = std::move(fn)](const T& value) { fn(value); }, nullptr);
    }

    // Delivered on the loop: fn hears the current value, then every assignment, each in a task
    // of its own that carries the value assigned at that moment.
    Subscription subscribe(EventLoop& loop, Callback fn) const {
        auto alive = std::make_shared<bool>(true);
        auto shared = std::make_shared<Callback>(std::move(fn));
        auto deliver = [&loop, alive, shared](const T& value) {
            loop.post([alive, shared, value] {
                if (*alive)
                    (*shared)(value);
            });
        };
        deliver(state_->value);
        return add(std::move(deliver), alive);
    }

    std::size_t subscriberCount() const { return state_->subscribers.size(); }

private:
    struct Subscriber {
        std::uint64_t id;
        std::shared_ptr<bool> alive;
        std::function<void(const T&)> deliver;
    };
    struct State {
        T value;
        std::uint64_t nextId = 0;
        std::vector<Subscriber> subscribers;
    };

    Subscription add(std::function<void(const T&)> deliver, std::shared_ptr<bool> alive) const {
        if (!alive)
            alive = std::make_shared<bool>(true);
        std::uint64_t id = state_->nextId++;
        state_->subscribers.push_back({id, alive, std::move(deliver)});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id, alive] {
            *alive = false;
            if (auto state = weak.lock())
                std::erase_if(state->subscribers, [id](const Subscriber& s) { return s.id == id; });
        });
    }

    std::shared_ptr<State> state_;
};

} // namespace virelo
