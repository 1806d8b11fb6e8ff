#pragma once

#include "TestLibrary.h"

#include <functional>
#include <vector>

// Timing for the benchmarks.
namespace BenchLibrary {

// Times `rounds` runs of `work` and prints the median and the worst in milliseconds.
void report(const char *what, int rounds, const std::function<void()> &work);
// Prints the median and the worst of times measured elsewhere.
void print(const char *what, std::vector<double> milliseconds);

} // namespace BenchLibrary
