#pragma once
// Storms of input against the window's logic, checked iteration by iteration against a shadow
// model written from the transition tables: the state of motion (start-up run, forward run,
// reverse run, hold) plus at most one pending request. Used by the event-storm test with random
// input and by the fuzzer with the fuzzer's bytes.

#include "KovWindow.h"
#include "ScriptedRuntime.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>

namespace kov::test {

// Where the storm's choices come from.
class EventSource {
public:
    virtual ~EventSource() = default;
    // A whole number in 0 .. bound - 1.
    virtual int Pick(int bound) = 0;
    // A real number in lo .. hi.
    virtual float Real(float lo, float hi) = 0;
    // True once the storm should end (with Esc or a double-click).
    virtual bool Exhausted() const = 0;
};

// A seeded pseudo-random source, for a given number of choices.
class RandomEvents final : public EventSource {
public:
    RandomEvents(std::uint32_t seed, long choices) : random_(seed), left_(choices) {}
    int Pick(int bound) override;
    float Real(float lo, float hi) override;
    bool Exhausted() const override { return left_ <= 0; }

private:
    std::mt19937 random_;
    long left_;
};

// The fuzzer's bytes as choices; the storm ends when they run out.
class ByteEvents final : public EventSource {
public:
    explicit ByteEvents(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    int Pick(int bound) override;
    float Real(float lo, float hi) override;
    bool Exhausted() const override { return next_ >= bytes_.size(); }

private:
    std::uint8_t Next() { return next_ < bytes_.size() ? bytes_[next_++] : 0; }
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

// The window did something the tables do not say.
class ModelMismatch : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct StormResult {
    long events = 0;
    long iterations = 0;
    bool floatingPointError = false; // the run ended with the pace's floating-point error
};

// Runs the real window logic from start to end under input from the source; throws ModelMismatch
// at the first difference from the model or broken invariant.
StormResult RunStorm(EventSource& source);

} // namespace kov::test
