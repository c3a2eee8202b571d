#pragma once
#include <atomic>

namespace Lumedra {

// Marks work handed to another thread through Qt's event queue. The queue is
// properly locked, but with locks that the thread sanitizer cannot see, so
// every hand-over would read as a data race. This release/acquire pair states
// the same order where the sanitizer sees it; its reports then speak of the
// station's own data only.
class ThreadHandOff {
public:
    // Before the call is posted.
    void send() { count_.fetch_add(1, std::memory_order_release); }
    // First thing in the posted call.
    void receive() const { (void)count_.load(std::memory_order_acquire); }

private:
    std::atomic<unsigned> count_{0};
};

}  // namespace Lumedra
