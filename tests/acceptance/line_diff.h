// Comparing expected and actual output lines, and showing how they differ.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qv::acceptance {

// Whether an actual line is what an expected line asks for. They must be equal, except that
// in an expected JSON line a member written `"KEY":?` accepts any one value there: the
// rectangle of animated art (`"bounds":?`) is the art's affair, and the record of a running
// level (`"level":?`) is the level's, checked by the level tests.
bool lineMatches(const std::string& expected, const std::string& actual);

// Hunks of changed lines with up to three unchanged lines around them: "  " both, "- " only
// expected, "+ " only actual. Each hunk starts with a header naming the expected line it
// begins at and what `where(line index)` says of that line. Where one expected line was
// replaced by one actual line, a marker shows the first column at which they differ.
// Empty when the two are equal.
std::string lineDiff(const std::vector<std::string>& expected,
                     const std::vector<std::string>& actual,
                     const std::function<std::string(std::size_t)>& where);

}  // namespace qv::acceptance
