#pragma once
// Object: the base of everything that lives in a World and can be destroyed.
// Ref<T>: a non-owning reference that turns false once its object is gone.
#include <memory>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // True from Destroy() on, also while the object still waits for the end of the frame.
  bool isDestroyed() const { return destroyed_; }

 protected:
  bool destroyed_ = false;
  friend class World;
  friend class GameObject;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      auto s = p->shared_from_this();
      ptr_ = std::shared_ptr<T>(s, p);
    }
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const {
    auto s = ptr_.lock();
    return s ? s.get() : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return !ptr_.expired(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
