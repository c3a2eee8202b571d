#pragma once
#include <atomic>
#include <cstdint>

namespace Lumedra {

// Local wall-clock time, as the file set names and headers need it.
struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// 32-bit wrapping millisecond ticks, a blocking pause and the local time.
// Every wait of the measurement cycle goes through this, so tests can run a
// whole day of measuring under a virtual clock in moments.
class StationClock {
public:
    virtual ~StationClock() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual void sleep(std::uint32_t ms) = 0;
    virtual LocalDateTime localNow() = 0;
};

// The machine's steady clock and real pauses.
class SystemClock final : public StationClock {
public:
    std::uint32_t tickCount() override;
    void sleep(std::uint32_t ms) override;
    LocalDateTime localNow() override;
};

// Time that moves only when told to: sleep() advances it, as does advance().
// The ticks are read by the serial link's thread while the user-interface
// thread pauses, as the system clock's are.
class VirtualClock final : public StationClock {
public:
    explicit VirtualClock(std::uint32_t startTick = 0) : tick_(startTick) {}
    std::uint32_t tickCount() override { return tick_; }
    void sleep(std::uint32_t ms) override {
        tick_ += ms;
        slept_ += ms;
    }
    LocalDateTime localNow() override { return now_; }

    void advance(std::uint32_t ms) { tick_ += ms; }
    void setLocalNow(const LocalDateTime& t) { now_ = t; }
    std::uint64_t totalSlept() const { return slept_; }

private:
    std::atomic<std::uint32_t> tick_;
    std::uint64_t slept_ = 0;
    LocalDateTime now_{2013, 5, 21, 9, 5, 7};
};

}  // namespace Lumedra
