#include "skin/data/parent_chains.h"

#include <utility>

namespace skin {

TacParentLinks::TacParentLinks(std::vector<int> parents) : parents_(std::move(parents)) {
  const int n = Count();
  for (int& p : parents_) {
    if (p < 0 || p >= n) p = -1;
  }
  // Each section is walked once: a walk goes up the links until it meets a section already placed, the end of a
  // chain, or a section of its own walk (a ring).
  enum : char { kNew, kWalking, kPlaced };
  std::vector<char> state(static_cast<std::size_t>(n), kNew);
  std::vector<int> positionInWalk(static_cast<std::size_t>(n), -1);
  std::vector<int> walk;
  outside_.reserve(static_cast<std::size_t>(n));
  for (int start = 0; start < n; ++start) {
    if (state[static_cast<std::size_t>(start)] != kNew) continue;
    walk.clear();
    int s = start;
    while (s >= 0 && state[static_cast<std::size_t>(s)] == kNew) {
      state[static_cast<std::size_t>(s)] = kWalking;
      positionInWalk[static_cast<std::size_t>(s)] = static_cast<int>(walk.size());
      walk.push_back(s);
      s = parents_[static_cast<std::size_t>(s)];
    }
    std::size_t tail = walk.size();
    if (s >= 0 && state[static_cast<std::size_t>(s)] == kWalking) {
      // The walk came back to one of its own sections: from there on it is a ring.
      tail = static_cast<std::size_t>(positionInWalk[static_cast<std::size_t>(s)]);
      rings_.emplace_back(walk.begin() + static_cast<std::ptrdiff_t>(tail), walk.end());
    }
    // The sections before the ring (or before what was placed already) are placed nearest the top first.
    for (std::size_t i = tail; i-- > 0;) outside_.push_back(walk[i]);
    for (int w : walk) state[static_cast<std::size_t>(w)] = kPlaced;
  }
}

std::vector<int> TacParentLinks::NearestHolder(const std::function<bool(int section)>& holds) const {
  std::vector<int> nearest(parents_.size(), -1);
  std::vector<char> held(parents_.size(), 0);
  for (std::size_t s = 0; s < parents_.size(); ++s) held[s] = holds(static_cast<int>(s)) ? 1 : 0;
  for (const std::vector<int>& ring : rings_) {
    // Going round twice backwards, every section of the ring sees the next holder within one round.
    const std::size_t k = ring.size();
    int next = -1;
    for (std::size_t i = 2 * k; i-- > 0;) {
      const int s = ring[i % k];
      if (held[static_cast<std::size_t>(s)]) next = s;
      if (i < k) nearest[static_cast<std::size_t>(s)] = next;
    }
  }
  for (int s : outside_) {
    const int p = parents_[static_cast<std::size_t>(s)];
    nearest[static_cast<std::size_t>(s)] = held[static_cast<std::size_t>(s)] ? s
                                           : p < 0                           ? -1
                                                                             : nearest[static_cast<std::size_t>(p)];
  }
  return nearest;
}

std::vector<int> TacParentLinks::NearestHolderAbove(const std::vector<int>& nearest) const {
  std::vector<int> above(parents_.size(), -1);
  for (std::size_t s = 0; s < parents_.size(); ++s) {
    const int p = parents_[s];
    if (p < 0) continue;
    const int holder = nearest[static_cast<std::size_t>(p)];
    // Round a ring the only holder may be the section itself, which does not count here.
    above[s] = holder == static_cast<int>(s) ? -1 : holder;
  }
  return above;
}

}  // namespace skin
