// Node memory for the containers: blocks of nodes, one allocation each, with
// spare nodes on a free list. Private to the library.
//
// Classes in this file:
//   CNodeBlocks   grows a free list by one block; frees a chain of blocks
#pragma once
#include <windows.h>

#include <cstdlib>

class CNodeBlocks {
 public:
  // Allocates one block (a chain pointer, then count nodes of type Node),
  // links it at the front of chain and pushes its nodes onto freeList (linked
  // through pNext) so that the block's first node comes off first. 0 when
  // memory runs out.
  template <class Node>
  static BOOL Grow(Node*& freeList, void*& chain, int count) {
    void** block = static_cast<void**>(malloc(sizeof(void*) + sizeof(Node) * count));
    if (!block) return 0;
    *block = chain;
    chain = block;
    Node* nodes = reinterpret_cast<Node*>(block + 1);
    for (int i = count - 1; i >= 0; --i) {
      nodes[i].pNext = freeList;
      freeList = &nodes[i];
    }
    return 1;
  }

  // Frees every block of the chain; chain becomes null.
  static void FreeAll(void*& chain) {
    while (chain) {
      void* next = *static_cast<void**>(chain);
      free(chain);
      chain = next;
    }
  }
};
