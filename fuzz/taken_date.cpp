// The taken-date reader on any bytes, as a file of that content. Checked on every input:
// - a date read is a date and time of the calendar (years 1 to 9999), its sub-seconds
//   below one second, its offset within 18 hours;
// - no read reaches past the input, and none asks for more than a block may be buffered
//   to (256 KiB), whatever sizes and counts the input claims.
#include <cstddef>
#include <cstdint>

#include "dates/datetime.h"
#include "fuzz_support.h"
#include "media/byte_reader.h"
#include "media/taken_date.h"

namespace {

using kalvon::fuzzing::Check;

class CheckedReader final : public kalvon::media::ByteReader {
public:
    explicit CheckedReader(kalvon::media::ByteReader& inner) : inner_(inner) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        Check(offset <= Size() && out.size() <= Size() - offset, "a read stays inside the file");
        Check(out.size() <= 256 * 1024, "no read is larger than a buffered block");
        return inner_.ReadAt(offset, out);
    }

private:
    kalvon::media::ByteReader& inner_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalvon::media::MemoryReader memory({data, size});
    CheckedReader reader(memory);
    const auto date = kalvon::media::ReadTakenDate(reader);
    if (!date) return 0;
    Check(date->year >= 1 && date->year <= 9999, "year 1..9999");
    Check(date->month >= 1 && date->month <= 12, "month 1..12");
    Check(date->day >= 1 && date->day <= kalvon::DaysInMonth(date->year, date->month), "a day of the month");
    Check(date->hour <= 23 && date->minute <= 59 && date->second <= 59, "a time of day");
    Check(!date->nanoseconds || *date->nanoseconds < 1000000000u, "sub-seconds below a second");
    Check(!date->utcOffsetMinutes || (*date->utcOffsetMinutes >= -18 * 60 && *date->utcOffsetMinutes <= 18 * 60),
          "an offset within 18 hours");
    Check(!kalvon::media::SourceName(date->source).empty() && !kalvon::media::FormatName(date->format).empty(),
          "a named source and format");
    return 0;
}
