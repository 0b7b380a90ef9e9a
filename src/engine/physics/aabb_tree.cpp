#include "engine/physics/aabb_tree.h"

#include <algorithm>

namespace engine {

Aabb AabbTree::Fatten(const Aabb& bounds) {
  Vec2 size = bounds.Size();
  return bounds.Expanded(0.1f * std::max(size.x, size.y));
}

int AabbTree::Allocate() {
  if (free_ < 0) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size() - 1);
  }
  int node = free_;
  free_ = nodes_[node].parent;
  nodes_[node] = Node{};
  return node;
}

void AabbTree::Free(int node) {
  nodes_[node] = Node{};
  nodes_[node].parent = free_;
  nodes_[node].height = -1;
  free_ = node;
}

int AabbTree::Insert(const Aabb& bounds, Collider2D* collider) {
  int leaf = Allocate();
  nodes_[leaf].box = Fatten(bounds);
  nodes_[leaf].collider = collider;
  InsertLeaf(leaf);
  return leaf;
}

void AabbTree::Remove(int proxy) {
  RemoveLeaf(proxy);
  Free(proxy);
}

void AabbTree::Move(int proxy, const Aabb& bounds) {
  const Aabb& fat = nodes_[proxy].box;
  Aabb fitted = Fatten(bounds);
  // A fat box more than twice the fitted one's perimeter would make queries test it in vain.
  if (fat.Contains(bounds) && fat.Perimeter() <= 2 * fitted.Perimeter()) return;
  RemoveLeaf(proxy);
  nodes_[proxy].box = fitted;
  InsertLeaf(proxy);
}

void AabbTree::InsertLeaf(int leaf) {
  if (root_ < 0) {
    root_ = leaf;
    nodes_[leaf].parent = -1;
    return;
  }
  // Walk down to the sibling whose pairing with the leaf costs the least perimeter.
  const Aabb box = nodes_[leaf].box;
  int index = root_;
  while (!nodes_[index].IsLeaf()) {
    const Node& node = nodes_[index];
    float combined = node.box.Union(box).Perimeter();
    float cost = 2 * combined;                                // new parent here
    float inherited = 2 * (combined - node.box.Perimeter());  // growth of every ancestor below
    auto descendCost = [&](int child) {
      const Node& c = nodes_[child];
      float grown = c.box.Union(box).Perimeter();
      return (c.IsLeaf() ? grown : grown - c.box.Perimeter()) + inherited;
    };
    float cost1 = descendCost(node.child1), cost2 = descendCost(node.child2);
    if (cost < cost1 && cost < cost2) break;
    index = cost1 < cost2 ? node.child1 : node.child2;
  }

  int sibling = index;
  int oldParent = nodes_[sibling].parent;
  int parent = Allocate();
  nodes_[parent].parent = oldParent;
  nodes_[parent].box = nodes_[sibling].box.Union(box);
  nodes_[parent].height = nodes_[sibling].height + 1;
  nodes_[parent].child1 = sibling;
  nodes_[parent].child2 = leaf;
  nodes_[sibling].parent = parent;
  nodes_[leaf].parent = parent;
  if (oldParent < 0) {
    root_ = parent;
  } else if (nodes_[oldParent].child1 == sibling) {
    nodes_[oldParent].child1 = parent;
  } else {
    nodes_[oldParent].child2 = parent;
  }
  Refit(nodes_[leaf].parent);
}

void AabbTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = -1;
    return;
  }
  int parent = nodes_[leaf].parent;
  int grandParent = nodes_[parent].parent;
  int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
  nodes_[sibling].parent = grandParent;
  Free(parent);
  nodes_[leaf].parent = -1;
  if (grandParent < 0) {
    root_ = sibling;
    return;
  }
  if (nodes_[grandParent].child1 == parent)
    nodes_[grandParent].child1 = sibling;
  else
    nodes_[grandParent].child2 = sibling;
  Refit(grandParent);
}

void AabbTree::Refit(int from) {
  for (int index = from; index >= 0; index = nodes_[index].parent) {
    index = Balance(index);
    Node& node = nodes_[index];
    const Node& c1 = nodes_[node.child1];
    const Node& c2 = nodes_[node.child2];
    node.height = 1 + std::max(c1.height, c2.height);
    node.box = c1.box.Union(c2.box);
  }
}

// If one child of `a` is more than one level taller than the other, rotates that child up into
// a's place and returns it; otherwise returns a.
int AabbTree::Balance(int a) {
  Node& A = nodes_[a];
  if (A.IsLeaf() || A.height < 2) return a;
  int b = A.child1, c = A.child2;
  int balance = nodes_[c].height - nodes_[b].height;
  if (balance >= -1 && balance <= 1) return a;

  // `up` is the taller child, `other` the shorter one; up's taller child stays under up and
  // its shorter child moves under a.
  bool rightHeavy = balance > 1;
  int up = rightHeavy ? c : b;
  Node& U = nodes_[up];
  int f = U.child1, g = U.child2;
  int keep = nodes_[f].height > nodes_[g].height ? f : g;
  int move = keep == f ? g : f;

  U.child1 = a;
  U.child2 = keep;
  U.parent = A.parent;
  A.parent = up;
  if (U.parent < 0) {
    root_ = up;
  } else if (nodes_[U.parent].child1 == a) {
    nodes_[U.parent].child1 = up;
  } else {
    nodes_[U.parent].child2 = up;
  }

  if (rightHeavy)
    A.child2 = move;
  else
    A.child1 = move;
  nodes_[move].parent = a;

  const Node& sibling = nodes_[rightHeavy ? b : c];
  A.box = sibling.box.Union(nodes_[move].box);
  A.height = 1 + std::max(sibling.height, nodes_[move].height);
  U.box = A.box.Union(nodes_[keep].box);
  U.height = 1 + std::max(A.height, nodes_[keep].height);
  return up;
}

}  // namespace engine
