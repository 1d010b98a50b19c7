// CObList positions, node blocks and sort; CMapSS lookups and iteration order.
#include <windows.h>

#include <malloc.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collections.h"

namespace {

// A list element whose tag plays no part in the ordering, so that elements with equal keys can
// still be told apart after a sort.
struct Item : CObject {
  Item(int k = 0, int t = 0) : key(k), tag(t) {}
  int key;
  int tag;
};

// Orders by key, as the programs' derived lists order their entries.
class KeyList : public CObList {
 public:
  // Negative puts a before b, zero leaves them equal. The subtraction needs keys whose difference
  // fits an int, as the small keys here do.
  int Compare(CObject* a, CObject* b) override {
    return static_cast<Item*>(a)->key - static_cast<Item*>(b)->key;
  }
};

// The list's data pointers from head to tail, and again from tail to head.
std::vector<CObject*> Forward(const CObList& list) {
  std::vector<CObject*> out;
  // GetNext returns the element at pos and moves pos on; position 0 means there is no further
  // element and ends the loop.
  for (int pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}
std::vector<CObject*> Backward(const CObList& list) {
  std::vector<CObject*> out;
  // Inserting at the front turns the tail-to-head walk round, so the result equals Forward's only
  // when the backward links agree with the forward ones.
  for (int pos = list.GetTailPosition(); pos;) out.insert(out.begin(), list.GetPrev(pos));
  return out;
}

// The node size the block tests count on: three pointer-sized fields, 12 bytes where pointers have
// 4.
constexpr int kNodeBytes = 3 * sizeof(void*);

TEST(ObListTest, FindIndexGivesPositionsWithinTheCountOnly) {
  Item a, b, c;
  CObList list;
  int pa = list.AddTail(&a), pb = list.AddTail(&b), pc = list.AddTail(&c);
  // An index outside 0 to 2 gives 0, the value that also stands for "no position", so a caller can
  // test the result directly.
  const struct {
    int index;
    int position;
  } kCases[] = {{0, pa}, {1, pb}, {2, pc}, {3, 0}, {-1, 0}, {100, 0}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.index);
    EXPECT_EQ(k.position, list.FindIndex(k.index));
  }
  EXPECT_EQ(pa, list.GetHeadPosition());
  EXPECT_EQ(pc, list.GetTailPosition());
  EXPECT_EQ(0, CObList().FindIndex(0));
}

TEST(ObListTest, InsertionAtPositionZeroAndBetweenKeepsBothDirectionsLinked) {
  Item a, b, c, d, e;
  CObList list;
  int pb = list.AddTail(&b);
  // With position 0 there is no neighbour to insert next to: before it means in front of the head,
  // after it means behind the tail.
  EXPECT_NE(0, list.InsertBefore(0, &a));  // new head
  EXPECT_NE(0, list.InsertAfter(0, &e));   // new tail
  // The list is a, b, e here. d goes in front of the tail, then c behind b, which gives a, b, c,
  // d, e.
  int pd = list.InsertBefore(list.GetTailPosition(), &d);
  list.InsertAfter(pb, &c);
  std::vector<CObject*> expected = {&a, &b, &c, &d, &e};
  EXPECT_EQ(expected, Forward(list));
  EXPECT_EQ(expected, Backward(list));
  EXPECT_EQ(5, list.GetCount());
  EXPECT_EQ(&a, list.GetHead());
  EXPECT_EQ(&e, list.GetTail());
  EXPECT_EQ(&d, list.GetAt(pd));

  list.SetAt(pd, &a);
  // &a now sits both at the head and at pd. The search begins behind the start position, so
  // starting at the head finds pd; without a start position the head itself is found.
  EXPECT_EQ(pd, list.Find(&a, list.GetHeadPosition()));
  EXPECT_EQ(list.GetHeadPosition(), list.Find(&a));
  EXPECT_EQ(0, list.Find(&d));

  EXPECT_EQ(&a, list.RemoveHead());
  EXPECT_EQ(&e, list.RemoveTail());
  list.RemoveAt(pb);
  // Without its head a and its tail e the list is b, c and the node pd, which holds &a since
  // SetAt. Removing b leaves c, a.
  expected = {&c, &a};
  EXPECT_EQ(expected, Forward(list));
  EXPECT_EQ(expected, Backward(list));
}

TEST(ObListTest, AddingAListKeepsItsOrderAlsoWhenAddedToItself) {
  Item a, b, x;
  CObList other;
  other.AddTail(&a);
  other.AddTail(&b);
  CObList list;
  list.AddTail(&x);
  // The added list goes in as a unit: its elements stand in front of x as a, b and not reversed,
  // and the source keeps them for the second call.
  list.AddHead(&other);
  list.AddTail(&other);
  EXPECT_EQ((std::vector<CObject*>{&a, &b, &x, &a, &b}), Forward(list));
  // Adding a list to itself doubles it, from 2 to 4 to 8 elements. The walk over the source has to
  // stop at the elements it had at the start; following the growing tail would never end.
  other.AddTail(&other);
  other.AddHead(&other);
  EXPECT_EQ((std::vector<CObject*>{&a, &b, &a, &b, &a, &b, &a, &b}), Forward(other));
}

TEST(ObListTest, NodesComeFromBlocksOfTenHandedOutFirstNodeFirst) {
  // One element serves for all entries, because only the addresses of the nodes matter here.
  Item item;
  CObList list(10);
  std::vector<int> positions;
  for (int i = 0; i < 11; ++i) positions.push_back(list.AddTail(&item));
  for (int i = 1; i < 10; ++i) {
    SCOPED_TRACE(i);
    // A position is the address of its node held in an int, so neighbours in a block differ by
    // exactly one node size.
    EXPECT_EQ(positions[0] + i * kNodeBytes, positions[i]);
  }
  // One allocation per block: its chain pointer, then the ten nodes.
  void* block = reinterpret_cast<void*>(positions[0] - sizeof(void*));
  // The block starts one pointer before its first node, and _msize accepts only the start of an
  // allocation. With 4-byte pointers the block has 4 + 10 * 12 = 124 bytes.
  EXPECT_EQ(sizeof(void*) + 10 * kNodeBytes, _msize(block));
  // The eleventh element needed a second block.
  EXPECT_TRUE(positions[10] < positions[0] || positions[10] >= positions[0] + 10 * kNodeBytes);

  // A removed node is the next one handed out.
  list.RemoveAt(positions[4]);
  EXPECT_EQ(positions[4], list.AddTail(&item));
}

TEST(ObListTest, RemovingTheLastElementGivesTheBlocksBack) {
  Item item;
  const struct {
    const char* how;
    // Lambdas without captures convert to a plain function pointer, which lets the table hold both
    // ways of emptying the list.
    void (*empty)(CObList&);
  } kCases[] = {
      {"RemoveHead", [](CObList& l) { while (!l.IsEmpty()) l.RemoveHead(); }},
      {"RemoveAll", [](CObList& l) { l.RemoveAll(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.how);
    CObList list;
    for (int i = 0; i < 3; ++i) list.AddTail(&item);
    c.empty(list);
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(0, list.GetHeadPosition());
    // Kept nodes would come back last-freed first; a fresh block hands its
    // nodes out in address order.
    int p0 = list.AddTail(&item);
    int p1 = list.AddTail(&item);
    int p2 = list.AddTail(&item);
    EXPECT_EQ(p0 + kNodeBytes, p1);
    EXPECT_EQ(p1 + kNodeBytes, p2);
    // Asking for the size also confirms that p0 is the first node of its block, and that a list
    // made without a block size uses ten nodes as well.
    EXPECT_EQ(sizeof(void*) + 10 * kNodeBytes, _msize(reinterpret_cast<void*>(p0 - sizeof(void*))));
  }
}

TEST(ObListTest, SortOrdersByCompareAndKeepsEqualElementsInTheirOrder) {
  const struct {
    std::vector<int> keys;
    // For the keys 2, 1, 2, 1 the ones stand at indices 1 and 3 and the twos at 0 and 2, so a
    // stable sort gives the tags 1, 3, 0, 2.
    std::vector<int> sortedTags;  // tag = index in the input
  } kCases[] = {
      {{3, 1, 2}, {1, 2, 0}},
      {{2, 1, 2, 1}, {1, 3, 0, 2}},
      {{5, 4, 3, 2, 1}, {4, 3, 2, 1, 0}},
      {{7}, {0}},
      {{}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys");
    std::vector<Item> items;
    for (size_t i = 0; i < c.keys.size(); ++i) items.emplace_back(c.keys[i], static_cast<int>(i));
    KeyList list;
    // The addresses are taken only after the vector is complete, because emplace_back may move its
    // elements while it grows.
    for (Item& item : items) list.AddTail(&item);
    EXPECT_EQ(1, list.Sort());
    std::vector<int> tags;
    for (CObject* o : Forward(list)) tags.push_back(static_cast<Item*>(o)->tag);
    EXPECT_EQ(c.sortedTags, tags);
  }
  // The base Compare calls everything equal: the order stays.
  Item a(3), b(1);
  CObList plain;
  plain.AddTail(&a);
  plain.AddTail(&b);
  plain.Sort();
  // The keys 3 and 1 would change places if the base class looked at them.
  EXPECT_EQ((std::vector<CObject*>{&a, &b}), Forward(plain));
}

// Lists the entries as "key=value" in the map's own order. GetNextAssoc fills key and value and
// moves pos on, until it is 0.
std::vector<std::wstring> Iterate(const CMapSS& map) {
  std::vector<std::wstring> out;
  int pos = map.GetStartPosition();
  while (pos) {
    CString key, value;
    map.GetNextAssoc(pos, key, value);
    out.push_back(std::wstring(key) + L"=" + static_cast<const wchar_t*>(value));
  }
  return out;
}

TEST(MapSSTest, LookupsCompareCharactersAndSetAtKeepsTheFirstValue) {
  CMapSS map;
  map.SetAt(L"a", L"1");
  // A separate array with the same text: a lookup that compared addresses would miss the entry.
  wchar_t otherBuffer[] = L"a";
  CString value;
  EXPECT_EQ(1, map.Lookup(otherBuffer, value));
  EXPECT_STREQ(L"1", value);
  map.SetAt(L"a", L"2");
  EXPECT_STREQ(L"1", map.GetAt(L"a"));
  // SetAt left the existing value at 1; operator[] gives access to the stored value itself, so
  // this assignment replaces it.
  map[L"a"] = L"2";
  EXPECT_STREQ(L"2", map.GetAt(L"a"));

  const wchar_t* stored = nullptr;
  EXPECT_EQ(1, map.LookupKey(otherBuffer, stored));
  EXPECT_STREQ(L"a", stored);
  // The key handed back is the map's own copy, not the caller's buffer.
  EXPECT_NE(otherBuffer, stored);

  // Lookups tell upper from lower case.
  EXPECT_EQ(0, map.Lookup(L"A", value));
  EXPECT_EQ(nullptr, map.GetAt(L"missing"));
  EXPECT_STREQ(L"", map[L"new"]);
  // operator[] added "new" with an empty value, while the failed Lookup and GetAt added nothing.
  // That leaves "a" and "new".
  EXPECT_EQ(2, map.GetCount());
}

TEST(MapSSTest, HashIsTimes33PlusEachCodeUnit) {
  // The hash starts at 0 and each step multiplies by 33 and adds the next code unit: "ab" gives 97
  // * 33 + 98 = 3299.
  const struct {
    const wchar_t* key;
    UINT hash;
  } kCases[] = {
      {L"", 0}, {L"a", 97}, {L"ab", 97 * 33 + 98}, {L"\x00e9", 0xe9},
      {L"abcdefgh", 0xeaf655a4u},  // wraps past 2^32
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hash);
    EXPECT_EQ(c.hash, CMapSS::HashKey(c.key));
  }
}

TEST(MapSSTest, IterationRunsByBucketAndNewestFirstWithinABucket) {
  // With 17 buckets: "a" (97) and "r" (114) share bucket 12, "b" (98) is in 13,
  // "c" (99) in 14.
  CMapSS map;
  map.SetAt(L"c", L"3");
  map.SetAt(L"a", L"1");
  map.SetAt(L"b", L"2");
  map.SetAt(L"r", L"4");
  // Inserted as c, a, b, r, so the result follows neither insertion nor alphabet: bucket 12 comes
  // first, and in it r stands ahead of the older a.
  EXPECT_EQ((std::vector<std::wstring>{L"r=4", L"a=1", L"b=2", L"c=3"}), Iterate(map));

  EXPECT_EQ(1, map.RemoveKey(L"r"));
  EXPECT_EQ(0, map.RemoveKey(L"r"));
  EXPECT_EQ((std::vector<std::wstring>{L"a=1", L"b=2", L"c=3"}), Iterate(map));

  // One bucket: pure newest-first order.
  CMapSS single;
  // Has to come before the first SetAt, as the table keeps its size once it holds entries.
  single.InitHashTable(1);
  for (const wchar_t* k : {L"x", L"y", L"z"}) single.SetAt(k, k);
  EXPECT_EQ((std::vector<std::wstring>{L"z=z", L"y=y", L"x=x"}), Iterate(single));
  // The table size changes only while the map is empty.
  single.InitHashTable(17);
  // With 17 buckets x, y and z (120, 121, 122) would fall into buckets 1, 2 and 3 and come out in
  // that order. The unchanged z, y, x shows that the call had no effect.
  EXPECT_EQ((std::vector<std::wstring>{L"z=z", L"y=y", L"x=x"}), Iterate(single));
}

TEST(MapSSTest, EmptiedMapStartsAgainFromNothing) {
  CMapSS map;
  EXPECT_EQ(0, map.GetStartPosition());
  // The first round empties the map key by key, the second with RemoveAll. The second also shows
  // that a map emptied by single removals can be filled again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 25; ++i) map.SetAt(std::to_wstring(i).c_str(), L"v");
    EXPECT_EQ(25, map.GetCount());
    // With 25 keys in 17 buckets some must share one, so this also checks that the chains lose
    // nothing.
    EXPECT_EQ(25u, Iterate(map).size());
    if (round == 0) {
      for (int i = 0; i < 25; ++i) EXPECT_EQ(1, map.RemoveKey(std::to_wstring(i).c_str()));
    } else {
      map.RemoveAll();
    }
    EXPECT_EQ(0, map.GetCount());
    EXPECT_EQ(0, map.GetStartPosition());
    EXPECT_EQ(nullptr, map.GetAt(L"3"));
  }
}

}  // namespace
