#pragma once
// A dynamic bounding-volume tree over the colliders' world boxes (the broad phase).
//
// Leaves hold a "fat" box a little larger than the collider, so small moves (a pulsing marker)
// do not touch the tree; a leaf is reinserted only when its collider leaves the fat box or
// shrinks well inside it. Insertion picks the sibling that grows the tree's perimeter least and
// rotations keep the tree height-balanced, so a query visits O(log n) nodes plus its hits.
#include <vector>

#include "engine/physics/geometry2d.h"

namespace engine {

class Collider2D;

class AabbTree {
 public:
  // Returns the leaf's proxy id.
  int Insert(const Aabb& bounds, Collider2D* collider);
  void Remove(int proxy);
  // Updates a leaf after its collider moved or changed shape.
  void Move(int proxy, const Aabb& bounds);

  // Calls visit(Collider2D*) for every leaf whose fat box overlaps `area`. visit must not
  // change the tree.
  template <class Visit>
  void Query(const Aabb& area, Visit&& visit) const {
    if (root_ < 0 || !nodes_[root_].box.Overlaps(area)) return;
    // Only nodes that overlap `area` are pushed, so the stack never holds more than the height.
    stack_.clear();
    stack_.push_back(root_);
    while (!stack_.empty()) {
      const Node& node = nodes_[stack_.back()];
      stack_.pop_back();
      if (node.IsLeaf()) {
        visit(node.collider);
        continue;
      }
      if (nodes_[node.child1].box.Overlaps(area)) stack_.push_back(node.child1);
      if (nodes_[node.child2].box.Overlaps(area)) stack_.push_back(node.child2);
    }
  }

  int height() const { return root_ < 0 ? 0 : nodes_[root_].height; }

 private:
  struct Node {
    Aabb box;
    Collider2D* collider = nullptr;  // leaves only
    int parent = -1;                 // also the next free node while unused
    int child1 = -1, child2 = -1;
    int height = 0;  // leaves 0, -1 while unused
    bool IsLeaf() const { return child1 < 0; }
  };

  int Allocate();
  void Free(int node);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int a);
  void Refit(int from);  // recomputes boxes and heights from `from` up to the root
  static Aabb Fatten(const Aabb& bounds);

  std::vector<Node> nodes_;
  int root_ = -1;
  int free_ = -1;
  mutable std::vector<int> stack_;
};

}  // namespace engine
