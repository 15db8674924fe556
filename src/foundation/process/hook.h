#pragma once

#include <functional>
#include <utility>

namespace qx {

// The part of Hook that does not depend on its signature. Hooks live for the whole run.
class HookBase {
 public:
  HookBase(const HookBase&) = delete;
  HookBase& operator=(const HookBase&) = delete;

  // Stops the program, naming the hook, when any hook linked into it is not wired.
  static void AssertAllWired();

 protected:
  explicit HookBase(const char* name);
  ~HookBase() = default;

  void MarkWired() { wired_ = true; }
  void AssertWired() const;

 private:
  const char* name_;
  HookBase* next_;
  bool wired_ = false;
};

// Something that a lower layer needs of a higher one. The lower layer declares and calls it; a program wires it.
template <typename Signature>
class Hook;

template <typename Result, typename... Arguments>
class Hook<Result(Arguments...)> : public HookBase {
 public:
  explicit Hook(const char* name) : HookBase(name) {}

  void Wire(std::function<Result(Arguments...)> target) {
    target_ = std::move(target);
    MarkWired();
  }

  Result operator()(Arguments... arguments) const {
    AssertWired();
    return target_(std::forward<Arguments>(arguments)...);
  }

 private:
  std::function<Result(Arguments...)> target_;
};

}  // namespace qx
