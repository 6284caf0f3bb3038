// Clock: the single source of time for the whole process. Nothing else reads the OS clock, so a test
// can swap in a ManualClock and step time exactly.
#pragma once

#include <cstdint>
#include <memory>

namespace slg::platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic seconds since the clock was made (the engine's real time since start-up).
    virtual double RealSeconds() const = 0;

    // Milliseconds from 1970-01-01 00:00 to the device's local wall-clock time: Unix time shifted by
    // the local UTC offset.
    virtual int64_t LocalWallMillis() const = 0;

    // Unix time in milliseconds (UTC).
    virtual int64_t UtcMillis() const = 0;

    // The clock in use; a RealClock unless a test or the player installed another.
    static Clock& Current();
    static void Install(std::shared_ptr<Clock> clock);
    static void InstallReal();
};

class RealClock final : public Clock {
public:
    RealClock();
    double RealSeconds() const override;
    int64_t LocalWallMillis() const override;
    int64_t UtcMillis() const override;

private:
    int64_t startNanos_;
};

// A clock that moves only when told to. Wall time and real time advance together.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t utcMillis = 1'700'000'000'000, int64_t utcOffsetMillis = 0);

    double RealSeconds() const override { return realSeconds_; }
    int64_t LocalWallMillis() const override { return UtcMillis() + utcOffsetMillis_; }
    int64_t UtcMillis() const override;

    void Advance(double seconds);
    void SetUtcMillis(int64_t utcMillis);
    void SetUtcOffsetMillis(int64_t offset) { utcOffsetMillis_ = offset; }

private:
    double realSeconds_ = 0.0;
    int64_t utcBaseMillis_;
    double wallSeconds_ = 0.0;
    int64_t utcOffsetMillis_;
};

}  // namespace slg::platform
