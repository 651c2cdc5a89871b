// What the whole-program runs noted, checked as lines in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace menustest
{
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
    {
        out += line + "\n";
    }
    return out;
}

// Each line found after the one before it; the whole log on failure.
inline void ExpectInOrder(const std::vector<std::string>& events, const std::vector<std::string>& expected)
{
    auto at = events.begin();
    for (const std::string& line : expected)
    {
        at = std::find(at, events.end(), line);
        ASSERT_NE(at, events.end()) << "missing or out of order: " << line << "\n" << Joined(events);
        ++at;
    }
}
} // namespace menustest
