/*
 * Keeps object pointers in a doubly linked list whose nodes are recycled through a free list and
 * allocated in blocks. Callers hold elements by integer positions, with 0 standing for no element.
 * NewNode fills in a node's own links and counts it, while the inserting method joins its
 * neighbours and the list ends to it. RemoveAt does the reverse before FreeNode recycles the node.
 * The objects belong to the caller: removal drops the pointers and deletes nothing.
 */
#include "collections.h"
#include "node_blocks.h"

CObList::CObList(int blockSize)
    : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0), m_pNodeFree(nullptr),
      m_pBlocks(nullptr), m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

CObList::~CObList() { RemoveAll(); }

// Fails only when a new block is needed and memory runs out; nothing in the list has changed by
// then, so callers can simply return 0.
CObList::CNode* CObList::NewNode(CNode* prev, CNode* next, CObject* object) {
  if (!m_pNodeFree && !CNodeBlocks::Grow(m_pNodeFree, m_pBlocks, m_nBlockSize)) return nullptr;
  CNode* node = m_pNodeFree;
  m_pNodeFree = node->pNext;
  node->pPrev = prev;
  node->pNext = next;
  node->data = object;
  ++m_nCount;
  return node;
}

void CObList::FreeNode(CNode* node) {
  node->pNext = m_pNodeFree;
  m_pNodeFree = node;
  // Removing the last element releases all blocks, including the one this node lies in, so the
  // node must be unlinked first and not read later.
  if (--m_nCount == 0) RemoveAll();
}

void CObList::RemoveAll() {
  m_nCount = 0;
  m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
  CNodeBlocks::FreeAll(m_pBlocks);
}

CObject*& CObList::GetNext(int& position) {
  CNode* node = NodeAt(position);
  // The position moves on before the element is returned, so a caller may remove that element and
  // continue the walk.
  position = PositionOf(node->pNext);
  return node->data;
}

CObject* CObList::GetNext(int& position) const {
  CNode* node = NodeAt(position);
  position = PositionOf(node->pNext);
  return node->data;
}

CObject*& CObList::GetPrev(int& position) {
  CNode* node = NodeAt(position);
  position = PositionOf(node->pPrev);
  return node->data;
}

CObject* CObList::GetPrev(int& position) const {
  CNode* node = NodeAt(position);
  position = PositionOf(node->pPrev);
  return node->data;
}

int CObList::AddHead(CObject* object) {
  CNode* node = NewNode(nullptr, m_pNodeHead, object);
  if (!node) return 0;
  if (m_pNodeHead)
    m_pNodeHead->pPrev = node;
  else
    m_pNodeTail = node;
  m_pNodeHead = node;
  return PositionOf(node);
}

int CObList::AddTail(CObject* object) {
  CNode* node = NewNode(m_pNodeTail, nullptr, object);
  if (!node) return 0;
  if (m_pNodeTail)
    m_pNodeTail->pNext = node;
  else
    m_pNodeHead = node;
  m_pNodeTail = node;
  return PositionOf(node);
}

// Both walk a fixed number of elements, so that a list added to itself ends.
void CObList::AddHead(const CObList* other) {
  // Going from tail to head keeps the order: A, B put before C first gives B, C and then A, B, C.
  CNode* node = other->m_pNodeTail;
  for (int left = other->m_nCount; left > 0; --left, node = node->pPrev) AddHead(node->data);
}

void CObList::AddTail(const CObList* other) {
  CNode* node = other->m_pNodeHead;
  for (int left = other->m_nCount; left > 0; --left, node = node->pNext) AddTail(node->data);
}

int CObList::InsertBefore(int position, CObject* object) {
  if (!position) return AddHead(object);
  CNode* old = NodeAt(position);
  CNode* node = NewNode(old->pPrev, old, object);
  if (!node) return 0;
  // old->pPrev must still be the former neighbour here; it is redirected to the new node only
  // after this.
  if (old->pPrev)
    old->pPrev->pNext = node;
  else
    m_pNodeHead = node;
  old->pPrev = node;
  return PositionOf(node);
}

int CObList::InsertAfter(int position, CObject* object) {
  if (!position) return AddTail(object);
  CNode* old = NodeAt(position);
  CNode* node = NewNode(old, old->pNext, object);
  if (!node) return 0;
  if (old->pNext)
    old->pNext->pPrev = node;
  else
    m_pNodeTail = node;
  old->pNext = node;
  return PositionOf(node);
}

CObject* CObList::RemoveHead() {
  CNode* node = m_pNodeHead;
  // Copied first, since RemoveAt may free the node's block. The list must not be empty.
  CObject* data = node->data;
  RemoveAt(PositionOf(node));
  return data;
}

CObject* CObList::RemoveTail() {
  CNode* node = m_pNodeTail;
  CObject* data = node->data;
  RemoveAt(PositionOf(node));
  return data;
}

void CObList::RemoveAt(int position) {
  CNode* node = NodeAt(position);
  if (node == m_pNodeHead)
    m_pNodeHead = node->pNext;
  else
    node->pPrev->pNext = node->pNext;
  if (node == m_pNodeTail)
    m_pNodeTail = node->pPrev;
  else
    node->pNext->pPrev = node->pPrev;
  FreeNode(node);
}

int CObList::FindIndex(int index) const {
  if (index < 0 || index >= m_nCount) return 0;
  CNode* node = m_pNodeHead;
  while (index-- > 0) node = node->pNext;
  return PositionOf(node);
}

// Compares pointers, not contents. The search begins behind the element at after, so passing the
// last result finds the next duplicate.
int CObList::Find(CObject* object, int after) const {
  CNode* node = after ? NodeAt(after)->pNext : m_pNodeHead;
  for (; node; node = node->pNext) {
    if (node->data == object) return PositionOf(node);
  }
  return 0;
}

int CObList::Compare(CObject*, CObject*) { return 0; }

// Bubble sort that swaps the data and leaves the nodes in place, so a position may name another
// object afterwards. With 3, 1, 2 the first pass gives 1, 2, 3 and end moves back one node; the
// second pass swaps nothing. Equal elements keep their order, and an empty list ends at once
// because head and tail are both null.
int CObList::Sort() {
  CNode* end = m_pNodeTail;
  while (m_pNodeHead != end) {
    for (CNode* p = m_pNodeHead; p != end; p = p->pNext) {
      CNode* q = p->pNext;
      if (Compare(p->data, q->data) > 0) {
        CObject* swap = p->data;
        p->data = q->data;
        q->data = swap;
      }
    }
    end = end->pPrev;
  }
  return 1;
}
