/*
 * Maps wide strings to strings through a chained hash table whose nodes come off a free list fed
 * by node blocks. Searches go through Find, which also hands back the bucket that Insert needs
 * when the key is missing. The table can stay unallocated until the first insertion, and removing
 * the last association gives table and blocks back together. The blocks are raw memory, so the
 * strings inside a node are constructed and destroyed by hand as it enters and leaves a chain.
 */
#include <cstdlib>
#include <cwchar>
#include <new>

#include "collections.h"
#include "node_blocks.h"

namespace {
constexpr UINT kDefaultTableSize = 17;
}

// A block of no nodes would leave the free list empty after a successful Grow, and Insert would
// then use a null node; hence the minimum of 1.
CMapSS::CMapSS(int blockSize)
    : m_pHashTable(nullptr), m_nHashTableSize(kDefaultTableSize), m_nCount(0),
      m_pFreeList(nullptr), m_pBlocks(nullptr), m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

CMapSS::~CMapSS() { RemoveAll(); }

void CMapSS::InitHashTable(UINT size, BOOL allocateNow) {
  // Associations keep their bucket index, so the table changes only while empty.
  if (m_nCount || size == 0) return;
  free(m_pHashTable);
  m_pHashTable = nullptr;
  m_nHashTableSize = size;
  if (allocateNow) m_pHashTable = static_cast<CAssoc**>(calloc(size, sizeof(CAssoc*)));
}

UINT CMapSS::HashKey(const wchar_t* key) {
  UINT hash = 0;
  // "ab" gives 97 * 33 + 98 = 3299, which is bucket 1 of 17. Overflow wraps, the arithmetic being
  // unsigned, and a null key hashes to 0 like an empty one.
  for (; key && *key; ++key) hash = hash * 33 + static_cast<UINT>(*key);
  return hash;
}

CMapSS::CAssoc* CMapSS::Find(const wchar_t* key, UINT& bucket) const {
  // Set before the table is tested, because Insert allocates a table of this same size and stores
  // the new node under this index.
  bucket = HashKey(key) % m_nHashTableSize;
  if (!m_pHashTable) return nullptr;
  for (CAssoc* assoc = m_pHashTable[bucket]; assoc; assoc = assoc->pNext) {
    if (assoc->key.Compare(key) == 0) return assoc;
  }
  return nullptr;
}

CMapSS::CAssoc* CMapSS::Insert(const wchar_t* key, UINT bucket) {
  if (!m_pHashTable) {
    m_pHashTable = static_cast<CAssoc**>(calloc(m_nHashTableSize, sizeof(CAssoc*)));
    if (!m_pHashTable) return nullptr;
  }
  if (!m_pFreeList && !CNodeBlocks::Grow(m_pFreeList, m_pBlocks, m_nBlockSize)) return nullptr;
  CAssoc* assoc = m_pFreeList;
  m_pFreeList = assoc->pNext;
  new (&assoc->key) CString(key);
  new (&assoc->value) CString;
  assoc->nHashValue = bucket;
  assoc->pNext = m_pHashTable[bucket];
  m_pHashTable[bucket] = assoc;
  ++m_nCount;
  return assoc;
}

void CMapSS::FreeAssoc(CAssoc* assoc) {
  assoc->key.~CString();
  assoc->value.~CString();
  assoc->pNext = m_pFreeList;
  m_pFreeList = assoc;
  if (--m_nCount == 0) RemoveAll();
}

void CMapSS::RemoveAll() {
  if (m_pHashTable) {
    for (UINT i = 0; i < m_nHashTableSize; ++i) {
      // Nodes on the free list lost their strings in FreeAssoc, so only chained ones are destroyed
      // here.
      for (CAssoc* assoc = m_pHashTable[i]; assoc; assoc = assoc->pNext) {
        assoc->key.~CString();
        assoc->value.~CString();
      }
    }
    free(m_pHashTable);
    m_pHashTable = nullptr;
  }
  m_nCount = 0;
  m_pFreeList = nullptr;
  CNodeBlocks::FreeAll(m_pBlocks);
}

BOOL CMapSS::Lookup(const wchar_t* key, CString& value) const {
  UINT bucket;
  CAssoc* assoc = Find(key, bucket);
  if (!assoc) return 0;
  value = assoc->value;
  return 1;
}

BOOL CMapSS::LookupKey(const wchar_t* key, const wchar_t*& storedKey) const {
  UINT bucket;
  CAssoc* assoc = Find(key, bucket);
  if (!assoc) return 0;
  storedKey = assoc->key;
  return 1;
}

const wchar_t* CMapSS::GetAt(const wchar_t* key) const {
  UINT bucket;
  CAssoc* assoc = Find(key, bucket);
  return assoc ? static_cast<const wchar_t*>(assoc->value) : nullptr;
}

// Asking for a missing key adds it with an empty value, so even a plain read can grow the map.
CString& CMapSS::operator[](const wchar_t* key) {
  UINT bucket;
  CAssoc* assoc = Find(key, bucket);
  if (!assoc) assoc = Insert(key, bucket);
  if (!assoc) {
    // Out of memory: a value that belongs to no key, so that the caller's
    // assignment has somewhere harmless to go.
    static CString s_orphan;
    s_orphan.Empty();
    return s_orphan;
  }
  return assoc->value;
}

void CMapSS::SetAt(const wchar_t* key, const wchar_t* value) {
  UINT bucket;
  if (Find(key, bucket)) return;
  CAssoc* assoc = Insert(key, bucket);
  if (assoc) assoc->value = value;
}

BOOL CMapSS::RemoveKey(const wchar_t* key) {
  if (!m_pHashTable) return 0;
  UINT bucket = HashKey(key) % m_nHashTableSize;
  for (CAssoc** link = &m_pHashTable[bucket]; *link; link = &(*link)->pNext) {
    CAssoc* assoc = *link;
    if (assoc->key.Compare(key) == 0) {
      *link = assoc->pNext;
      // If this was the last key, the table and the blocks are freed here, so neither link nor
      // assoc may be used afterwards.
      FreeAssoc(assoc);
      return 1;
    }
  }
  return 0;
}

CMapSS::CAssoc* CMapSS::FirstFrom(UINT bucket) const {
  if (!m_pHashTable) return nullptr;
  for (; bucket < m_nHashTableSize; ++bucket) {
    if (m_pHashTable[bucket]) return m_pHashTable[bucket];
  }
  return nullptr;
}

// A walk starts at -1 and ends when position becomes 0; an empty map gives 0 at once and leaves
// key and value untouched. Otherwise position already names the following association on return,
// so the one just delivered may be removed.
void CMapSS::GetNextAssoc(int& position, CString& key, CString& value) const {
  CAssoc* assoc = position == -1 ? FirstFrom(0)
                                 : reinterpret_cast<CAssoc*>(static_cast<INT_PTR>(position));
  if (!assoc) {
    position = 0;
    return;
  }
  key = assoc->key;
  value = assoc->value;
  // nHashValue holds the bucket index, not the full hash. After the last node of bucket 16 in a
  // table of 17, the search starts at 17 and finds nothing.
  CAssoc* next = assoc->pNext ? assoc->pNext : FirstFrom(assoc->nHashValue + 1);
  position = static_cast<int>(reinterpret_cast<INT_PTR>(next));
}
