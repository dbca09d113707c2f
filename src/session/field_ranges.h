#pragma once

#include <array>
#include <cstdint>

#include "dates/schedule.h"

namespace kalvon {

// The values a component's start and increment may take: the window's fields hold them,
// and kalvon-cli holds its START and INC to the same ones.
struct FieldRange {
    std::int32_t min;
    std::int32_t max;
};

struct ComponentFields {
    DateComponent component;
    FieldRange start;
    std::int32_t startValue;  // what the window's field shows at first
    FieldRange increment;
    std::int32_t incrementValue;
};

// The months increment stops at -11 and the days increment at -30: a step back by a whole
// month or year is what the next component up is for.
inline constexpr std::array<ComponentFields, 6> ComponentFieldTable{{
    {DateComponent::Years, {1980, 2100}, 2003, {-119, 119}, 1},
    {DateComponent::Months, {1, 12}, 1, {-11, 12}, 1},
    {DateComponent::Days, {1, 31}, 1, {-30, 31}, 1},
    {DateComponent::Hours, {0, 23}, 0, {-23, 23}, 1},
    {DateComponent::Minutes, {0, 59}, 0, {-59, 59}, 1},
    {DateComponent::Seconds, {0, 59}, 0, {-59, 59}, 1},
}};

constexpr const ComponentFields& FieldsOf(DateComponent component) {
    return ComponentFieldTable[static_cast<std::size_t>(component)];
}

}  // namespace kalvon
