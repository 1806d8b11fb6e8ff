/*
 * Times work in milliseconds and prints the median and worst of a set.
 */
#include "BenchLibrary.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace BenchLibrary {

void print(const char *what, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    // Sorted ascending, the median is the one at size()/2: for 20 times, index 10, the upper
    // middle.
    std::printf("%-44s median %7.2f ms   worst %7.2f ms\n", what, milliseconds[milliseconds.size() / 2],
                milliseconds.back());
}

void report(const char *what, int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    print(what, times);
}

} // namespace BenchLibrary
