#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Turning a reading of the local clock into UTC by the zone's rules for that date, given
// only the zone's offset at any instant: one rule for both systems' seams.
namespace kalvon::platform {

// The offset (seconds east of UTC) that turns the local clock reading `local` (seconds on
// the local clock, counted from the same origin as the instants) into UTC. `offsetAt(t)` is
// the zone's offset at the instant t; `known` holds offsets the zone is known to have (those
// of its rules, the one the system itself suggests), so that changes closer together than
// a day are not missed.
//
// An offset o fits the reading when the zone has the offset o at the instant local - o.
// Every candidate is checked so: the offsets a day either side, the known ones, and the
// offset at the instant each of those gives. A reading that occurs twice (the clock set
// back) is its first occurrence, the fitting offset that gives the earlier instant, which is
// the greater one. A reading that never occurs (the clock set forward past it) counts on
// with the offset of before the change: for offsets a < b, the instant local - b lies before
// the change (offset a) and local - a after it (offset b), and local - a is the instant the
// clock shows just as far after the gap.
template <typename OffsetAt>
std::int64_t OffsetOfLocalReading(std::int64_t local, const OffsetAt& offsetAt,
                                  std::span<const std::int64_t> known = {}) {
    constexpr std::int64_t SecondsPerDay = 86400;
    const auto fits = [&](std::int64_t offset) { return offsetAt(local - offset) == offset; };
    const std::int64_t before = offsetAt(local - SecondsPerDay);
    const std::int64_t after = offsetAt(local + SecondsPerDay);
    // The usual case, with no change near: only a greater known offset can fit as well.
    if (before == after && fits(before)) {
        std::int64_t first = before;
        for (const std::int64_t offset : known) {
            if (offset > first && fits(offset)) first = offset;
        }
        return first;
    }

    // Each candidate with the offset at the instant it gives; those found so join in turn.
    struct Candidate {
        std::int64_t offset;
        std::int64_t given;  // the zone's offset at local - offset
    };
    constexpr int MaxCandidates = 24;
    Candidate candidates[MaxCandidates];
    int count = 0;
    const auto add = [&](std::int64_t offset) {
        for (int i = 0; i < count; ++i) {
            if (candidates[i].offset == offset) return;
        }
        if (count < MaxCandidates) candidates[count++] = {offset, offsetAt(local - offset)};
    };
    add(before);
    add(after);
    for (const std::int64_t offset : known) add(offset);
    for (int i = 0; i < count; ++i) add(candidates[i].given);

    std::optional<std::int64_t> first;
    for (int i = 0; i < count; ++i) {
        const Candidate& c = candidates[i];
        if (c.given == c.offset && (!first || c.offset > *first)) first = c.offset;
    }
    if (first) return *first;

    // In a gap: the pair of offsets on its two sides, and the one of before the change.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const Candidate& a = candidates[i];
            const Candidate& b = candidates[j];
            if (a.offset < b.offset && b.given == a.offset && a.given == b.offset) return a.offset;
        }
    }
    return before;
}

}  // namespace kalvon::platform
