#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace fotodesk {

// A local date and time to the second, as the shop's wall clock shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalDateTime&) const = default;

    // "2013-05-06 08:03:09": the form in which date-times are stored and compared.
    std::string isoText() const;
    // "20130506080309": order numbers and backup file names.
    std::string compactText() const;
    // The same wall-clock time moved by seconds (months and years roll over).
    LocalDateTime plusSeconds(int seconds) const;
    // Reads "20130506080309"; nothing for other texts.
    static std::optional<LocalDateTime> fromCompactText(std::string_view text);

    // Reads "YYYY-MM-DD[ HH:MM[:SS]]" (also with 'T'); nothing for other texts.
    static std::optional<LocalDateTime> fromIsoText(std::string_view text);
};

// Where "now" comes from; tests set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

// The wall clock, for the classes whose caller hands them no clock of its own.
const Clock& WallClock();

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime at) : at_(at) {}
    LocalDateTime now() const override { return at_; }
    void set(LocalDateTime at) { at_ = at; }
    void advanceSeconds(int seconds);

private:
    LocalDateTime at_;
};

}  // namespace fotodesk
