// ExactDateFormat: a small exact-format reader for the custom date patterns the scripts use.
#include "net/ExactDateFormat.h"

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string>

namespace slg {

namespace {

// Matches a text against a date pattern in one forward pass and converts the result to
// milliseconds since 1970-01-01. ParseMillis builds a Reader for a single run; Run calls Step
// until the format is used up, and each Step consumes one format item together with the text it
// matches. Values collect in fields_ unchecked, because hour, day and month can only be judged
// together once everything is read, in Combine. A mismatch throws through Fail, so no partial
// result gets out.
struct Fields {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    std::int64_t fractionMillis = 0;
    bool twelveHour = false;
    int meridiem = -1;  // -1 none, 0 AM, 1 PM
};

class Reader {
  public:
    Reader(std::string_view text, std::string_view format) : text_(text), format_(format) {}

    std::int64_t Run() {
        while (f_ < format_.size()) Step();
        // Text left over after the last format item is a mismatch too: "2024-01-05x" fails for
        // "yyyy-MM-dd".
        if (t_ != text_.size()) Fail();
        return Combine();
    }

  private:
    [[noreturn]] void Fail() const {
        throw std::invalid_argument("String '" + std::string(text_) +
                                    "' was not recognized as a valid DateTime for format '" +
                                    std::string(format_) + "'.");
    }

    // How many times the character at the format position repeats.
    std::size_t RunLength() const {
        std::size_t n = 1;
        while (f_ + n < format_.size() && format_[f_ + n] == format_[f_]) ++n;
        return n;
    }

    // Digits: exactly `minDigits` when min == max, else from min up to max (greedy).
    int Number(std::size_t minDigits, std::size_t maxDigits) {
        // The count is capped by the callers at 7 digits, so the largest value, 9999999, fits an
        // int.
        std::size_t count = 0;
        int value = 0;
        // The cast to unsigned char keeps isdigit defined for bytes above 0x7F, such as UTF-8
        // text.
        while (count < maxDigits && t_ < text_.size() &&
               std::isdigit(static_cast<unsigned char>(text_[t_]))) {
            value = value * 10 + (text_[t_] - '0');
            ++t_;
            ++count;
        }
        if (count < minDigits) Fail();
        return value;
    }

    void Literal(char c) {
        if (t_ >= text_.size() || text_[t_] != c) Fail();
        ++t_;
    }

    void Quoted(char quote) {
        ++f_;
        while (f_ < format_.size() && format_[f_] != quote) {
            Literal(format_[f_]);
            ++f_;
        }
        if (f_ >= format_.size()) Fail();  // an unclosed quote is a malformed format
        ++f_;
    }

    void Meridiem(std::size_t letters) {
        const std::string_view rest = text_.substr(t_);
        // Only the text is upper-cased, so the words passed in must be capitals; "pm" and "Pm"
        // both match "PM".
        auto starts = [&](std::string_view word) {
            if (rest.size() < word.size()) return false;
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (std::toupper(static_cast<unsigned char>(rest[i])) != word[i]) return false;
            }
            return true;
        };
        // A single t consumes one letter only, so the M of "PM" stays in the text for the next
        // format item.
        const std::string_view am = letters == 1 ? "A" : "AM";
        const std::string_view pm = letters == 1 ? "P" : "PM";
        if (starts(am)) {
            fields_.meridiem = 0;
            t_ += am.size();
        } else if (starts(pm)) {
            fields_.meridiem = 1;
            t_ += pm.size();
        } else {
            Fail();
        }
    }

    void Step() {
        const char c = format_[f_];
        const std::size_t n = RunLength();
        switch (c) {
            case 'y':
                if (n > 5) Fail();
                if (n <= 2) {
                    const int yy = Number(n, 2);
                    // 49 becomes 2049 and 50 becomes 1950.
                    fields_.year = yy < 50 ? 2000 + yy : 1900 + yy;  // invariant calendar's two-digit window
                } else {
                    // yyy takes three or four digits; yyyy and yyyyy take exactly their own
                    // length.
                    fields_.year = Number(n, n == 3 ? 4 : n);
                }
                break;
            case 'M':
                fields_.month = PairOrOne(n);
                break;
            case 'd':
                fields_.day = PairOrOne(n);
                break;
            case 'H':
                fields_.hour = PairOrOne(n);
                break;
            case 'h':
                fields_.hour = PairOrOne(n);
                fields_.twelveHour = true;
                break;
            case 'm':
                fields_.minute = PairOrOne(n);
                break;
            case 's':
                fields_.second = PairOrOne(n);
                break;
            case 'f':
            case 'F':
                Fraction(n, c == 'F');
                break;
            case 't':
                if (n > 2) Fail();
                Meridiem(n);
                break;
            case '\'':
            case '"':
                Quoted(c);
                // Quoted has already moved f_ past the closing quote, so this returns before the
                // shared advance by n, which would skip format characters.
                return;
            case '\\':
                if (f_ + 1 >= format_.size()) Fail();
                Literal(format_[f_ + 1]);
                f_ += 2;
                return;
            default:
                for (std::size_t i = 0; i < n; ++i) Literal(c);
                break;
        }
        f_ += n;
    }

    int PairOrOne(std::size_t n) {
        if (n > 2) Fail();
        // A single letter takes one or two digits, greedily: "H:mm" reads both "7:05" and "17:05".
        return n == 2 ? Number(2, 2) : Number(1, 2);
    }

    void Fraction(std::size_t n, bool optional) {
        if (n > 7) Fail();
        const std::size_t start = t_;
        // F accepts fewer digits than its run, even none, while f needs exactly n.
        const int value = Number(optional ? 0 : n, n);
        const std::size_t digits = t_ - start;
        std::int64_t scaled = value;
        // Padding gives the digits their decimal place: "5" becomes 5000000 ticks, hence 500 ms.
        // Digits beyond the third are cut off, not rounded.
        for (std::size_t i = digits; i < 7; ++i) scaled *= 10;  // to 100 ns ticks
        fields_.fractionMillis = scaled / 10'000;
    }

    std::int64_t Combine() const {
        Fields f = fields_;
        if (f.twelveHour || f.meridiem >= 0) {
            // Hour 0 is refused for h, which also means a format with h needs an hour from 1 to 12
            // in the text.
            if (f.twelveHour && (f.hour < 1 || f.hour > 12)) Fail();
            // 1 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0 below.
            if (f.meridiem == 1 && f.hour < 12) f.hour += 12;
            if (f.meridiem == 0 && f.hour == 12) f.hour = 0;
        }
        if (f.hour > 23 || f.minute > 59 || f.second > 59) Fail();
        using namespace std::chrono;
        const year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)},
                                  day{static_cast<unsigned>(f.day)}};
        // The range test uses the plain int because chrono's year cannot hold five-digit values
        // like 99999; ok() rejects days such as February 30.
        if (f.year < 1 || f.year > 9999 || !date.ok()) Fail();
        const std::int64_t days = sys_days(date).time_since_epoch().count();
        // 1970-01-02 01:00 gives 25 hours, 1500 minutes, 90000000 ms. The 64-bit day count keeps
        // the whole sum wide, and dates before 1970 come out negative.
        return ((days * 24 + f.hour) * 60 + f.minute) * 60'000LL + f.second * 1000LL + f.fractionMillis;
    }

    std::string_view text_;
    std::string_view format_;
    std::size_t t_ = 0;
    std::size_t f_ = 0;
    Fields fields_;
};

}  // namespace

std::int64_t ExactDateFormat::ParseMillis(std::string_view text, std::string_view format) {
    // Without this check an empty text would match an empty format and yield the default date.
    if (format.empty()) throw std::invalid_argument("empty date format");
    return Reader(text, format).Run();
}

}  // namespace slg
