// The library's containers: a doubly linked list of object pointers with an
// overridable sort, and a string-to-string hash map.
//
// Both take their elements from blocks of block-size nodes (one allocation
// each) so that adding an element rarely allocates; spare nodes wait on a
// free list, and all blocks go back to the heap when the last element goes,
// on RemoveAll and on destruction. Positions are node addresses held in an
// int; 0 means none (the end).
//
// Classes in this file:
//   CObList   list of CObject pointers (never owns the objects); bubble Sort by Compare
//   CMapSS    CString keys to CString values; iteration by bucket, newest first
#pragma once
#include <windows.h>

#include "object.h"
#include "wide_string.h"

static_assert(sizeof(int) == sizeof(void*), "a position is a node address in an int");

class FENNIC_API CObList : public CObject {
 public:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    CObject* data;
  };

  explicit CObList(int blockSize = 10);
  ~CObList() override;
  CObList(const CObList&) = delete;
  CObList& operator=(const CObList&) = delete;

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The list must not be empty.
  CObject*& GetHead() { return m_pNodeHead->data; }
  CObject* GetHead() const { return m_pNodeHead->data; }
  CObject*& GetTail() { return m_pNodeTail->data; }
  CObject* GetTail() const { return m_pNodeTail->data; }
  int GetHeadPosition() const { return PositionOf(m_pNodeHead); }
  int GetTailPosition() const { return PositionOf(m_pNodeTail); }

  // The data at position, which then moves to the next / previous node (0 past the end).
  CObject*& GetNext(int& position);
  CObject* GetNext(int& position) const;
  CObject*& GetPrev(int& position);
  CObject* GetPrev(int& position) const;
  CObject*& GetAt(int position) { return NodeAt(position)->data; }
  CObject* GetAt(int position) const { return NodeAt(position)->data; }
  void SetAt(int position, CObject* object) { NodeAt(position)->data = object; }

  // Each returns the new node's position; 0 when memory runs out.
  int AddHead(CObject* object);
  int AddTail(CObject* object);
  // Every element of other, keeping its order (other may be this list).
  void AddHead(const CObList* other);
  void AddTail(const CObList* other);
  // Next to position; position 0 means AddHead / AddTail.
  int InsertBefore(int position, CObject* object);
  int InsertAfter(int position, CObject* object);

  // The list must not be empty.
  CObject* RemoveHead();
  CObject* RemoveTail();
  void RemoveAt(int position);
  // Drops every node and gives all blocks back.
  void RemoveAll();

  // Position of the element at a zero-based index, 0 outside 0 .. count - 1.
  int FindIndex(int index) const;
  // The first position after `after` (from the head when 0) holding object, else 0.
  int Find(CObject* object, int after = 0) const;

  // Order of two elements for Sort: negative, zero or positive like wcscmp. The base says equal.
  virtual int Compare(CObject* a, CObject* b);
  // A stable bubble sort by Compare that moves data pointers, not nodes; returns 1.
  virtual int Sort();

 private:
  static int PositionOf(CNode* node) { return static_cast<int>(reinterpret_cast<INT_PTR>(node)); }
  static CNode* NodeAt(int position) {
    return reinterpret_cast<CNode*>(static_cast<INT_PTR>(position));
  }
  // A node from the free list (a new block when it is empty), counted and
  // filled in; the caller links its neighbours to it. Null when memory runs out.
  CNode* NewNode(CNode* prev, CNode* next, CObject* object);
  // Takes back an unlinked node; the last one gives all blocks back.
  void FreeNode(CNode* node);

  CNode* m_pNodeHead;
  CNode* m_pNodeTail;
  int m_nCount;
  CNode* m_pNodeFree;
  void* m_pBlocks;
  int m_nBlockSize;
};

class FENNIC_API CMapSS : public CObject {
 public:
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;  // the bucket index
    CString key;
    CString value;
  };

  explicit CMapSS(int blockSize = 10);
  ~CMapSS() override;
  CMapSS(const CMapSS&) = delete;
  CMapSS& operator=(const CMapSS&) = delete;

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // On an empty map: sets the table size (from 1) and allocates a zeroed table
  // now when asked. A map with elements is left as it is.
  void InitHashTable(UINT size, BOOL allocateNow = TRUE);
  // hash = hash x 33 + each UTF-16 code unit, unsigned 32-bit.
  static UINT HashKey(const wchar_t* key);

  // Copies the value of key into value; 1 if found.
  BOOL Lookup(const wchar_t* key, CString& value) const;
  // The stored key's characters; 1 if found.
  BOOL LookupKey(const wchar_t* key, const wchar_t*& storedKey) const;
  // The value's characters, or null.
  const wchar_t* GetAt(const wchar_t* key) const;
  // The value of key; a missing key is inserted with an empty value.
  CString& operator[](const wchar_t* key);
  // Inserts the pair when key is missing; an existing key keeps its value.
  void SetAt(const wchar_t* key, const wchar_t* value);
  BOOL RemoveKey(const wchar_t* key);
  void RemoveAll();

  // -1 (before the first) when the map has elements, else 0.
  int GetStartPosition() const { return m_nCount ? -1 : 0; }
  // The pair at position; position moves on, 0 after the last.
  void GetNextAssoc(int& position, CString& key, CString& value) const;

 private:
  // The association of key and its bucket index; null when missing.
  CAssoc* Find(const wchar_t* key, UINT& bucket) const;
  // A new association at the front of its bucket; null when memory runs out.
  CAssoc* Insert(const wchar_t* key, UINT bucket);
  void FreeAssoc(CAssoc* assoc);
  // The first association of the first non-empty bucket from `bucket` on.
  CAssoc* FirstFrom(UINT bucket) const;

  CAssoc** m_pHashTable;
  UINT m_nHashTableSize;
  int m_nCount;
  CAssoc* m_pFreeList;
  void* m_pBlocks;
  int m_nBlockSize;
};
