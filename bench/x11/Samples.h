#pragma once
// What a run of timed samples comes to. The median, since a shared machine stalls a process now
// and then for longer than the whole path takes, and one stall would move a mean.
#include <algorithm>
#include <vector>

namespace corvane::bench {

inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

}  // namespace corvane::bench
