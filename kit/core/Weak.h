#pragma once
// Trackable and Weak<T>: lets a callback ask "does my owner still exist?" without owning it.

#include <memory>

namespace Kit {

// Base of objects that weak holders may outlive (components, screens, textures).
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) {}  // a copy is a new object with holders of its own
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    // Ends every weak holder now, before the object itself goes (destroy at end of frame).
    void ReleaseWeakHolders() { alive_ = std::make_shared<char>(0); }
    std::weak_ptr<const void> AliveToken() const { return alive_; }

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(T* object) : object_(object) {  // NOLINT: implicit from a pointer reads well at call sites
        if (object) token_ = static_cast<const Trackable*>(object)->AliveToken();
    }

    T* Get() const { return token_.expired() ? nullptr : object_; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool Expired() const { return Get() == nullptr; }
    void Reset() {
        object_ = nullptr;
        token_.reset();
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace Kit
