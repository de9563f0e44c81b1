#pragma once
// Inheritance along "PARENTCLASS" links, resolved for every section at once.
//
// Each section names at most one parent, so the links form chains, and a chain may end in a ring (A names B, B
// names A). A skin author's chain of a few sections and a hostile one of thousands cost the same per section:
// asking which section a key's value comes from is answered for all sections in one pass over the links.
#include <functional>
#include <vector>

namespace skin {

class TacParentLinks {
 public:
  // `parents[s]` is the section s inherits from, -1 for none.
  explicit TacParentLinks(std::vector<int> parents);

  int Count() const { return static_cast<int>(parents_.size()); }
  int Parent(int section) const { return parents_[static_cast<std::size_t>(section)]; }

  // For every section, the first section that `holds` on its chain, starting with the section itself and
  // following the links until a section comes round again; -1 where none does. `holds` is asked once per
  // section.
  std::vector<int> NearestHolder(const std::function<bool(int section)>& holds) const;
  // The same without the section itself: the first holder from its parent on, the chain ending before it would
  // come back to the section. `nearest` is what NearestHolder answered.
  std::vector<int> NearestHolderAbove(const std::vector<int>& nearest) const;

 private:
  std::vector<int> parents_;
  std::vector<std::vector<int>> rings_;  // the sections of each ring, each followed by its parent
  std::vector<int> outside_;             // every section on no ring, each after its parent
};

}  // namespace skin
