/*
 * Tests LruCache keyed by int over ref-counted items, with WeighItem reading each item's weight
 * field so the cache's total is a sum of weights. The tests cover eviction of the least recently
 * used entry, refusal of an item heavier than the capacity, the reference Lookup adds and the one
 * the cache drops on eviction, weights read live, and Clear. Each inserted item comes from a
 * temporary Ref, so after insertion the cache's reference is what keeps it alive.
 */
#include "core/object/lru_cache.h"

#include <gtest/gtest.h>

#include "core/object/ref_counted.h"
#include "vell/ref.h"

namespace vell {
namespace {

// A minimal interface supplying the AddRef and Release pair that RefCounted implements.
class IItem {
public:
    virtual ~IItem() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

class Item : public RefCounted<IItem> {
public:
    // The weight is public and mutable so that a test can change it while the item sits in the
    // cache.
    explicit Item(uint32_t w = 1) : weight(w) {}
    uint32_t weight;
};

// The static_cast assumes every item in the cache is an Item.
uint32_t WeighItem(IItem* item) { return static_cast<Item*>(item)->weight; }

using Cache = LruCache<int, IItem, WeighItem>;

Ref<IItem> MakeItem(uint32_t weight) { return Ref<IItem>::Adopt(new Item(weight)); }

TEST(LruCache, InsertingEvictsTheLeastRecentlyUsedFirst) {
    Cache cache;
    cache.SetCapacity(3);
    for (int key : {1, 2, 3}) ASSERT_TRUE(cache.Insert(key, MakeItem(1).Get()));
    // Finding 1 makes it the most recent, so at capacity 3 inserting 4 has to evict 2.
    ASSERT_NE(cache.Find(1), nullptr);  // 2 is now the oldest
    ASSERT_TRUE(cache.Insert(4, MakeItem(1).Get()));
    EXPECT_TRUE(cache.Contains(1));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_TRUE(cache.Contains(3));
    EXPECT_TRUE(cache.Contains(4));
    EXPECT_EQ(cache.Weight(), 3u);
}

TEST(LruCache, AnObjectHeavierThanTheCapacityIsNotKept) {
    Cache cache;
    cache.SetCapacity(5);
    ASSERT_TRUE(cache.Insert(1, MakeItem(2).Get()));
    // Weight 6 exceeds capacity 5 on its own, so the insert fails and the existing entry stays.
    EXPECT_FALSE(cache.Insert(2, MakeItem(6).Get()));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_TRUE(cache.Contains(1));
}

TEST(LruCache, LookupAddsAReferenceAndTheCacheReleasesItsOwnOnEviction) {
    Cache cache;
    Ref<IItem> item = MakeItem(1);
    ASSERT_TRUE(cache.Insert(7, item.Get()));
    IItem* found = cache.Lookup(7);
    ASSERT_EQ(found, item.Get());
    // Before the Release the count was 3, from the test's Ref, the cache and Lookup.
    EXPECT_EQ(found->Release(), 2);  // the test's and the cache's
    // Capacity 0 evicts every entry at once.
    cache.SetCapacity(0);
    EXPECT_FALSE(cache.Contains(7));
    // AddRef returning 2 shows that only the test's reference and this new one remain, so eviction
    // released the cache's reference.
    EXPECT_EQ(item->AddRef(), 2);
    item->Release();
    EXPECT_EQ(cache.Lookup(7), nullptr);
}

TEST(LruCache, WeightsAreTakenLiveAndTheLimitHoldsAtTheNextInsertion) {
    Cache cache;
    cache.SetCapacity(10);
    Ref<IItem> growing = MakeItem(1);
    ASSERT_TRUE(cache.Insert(1, growing.Get()));
    ASSERT_TRUE(cache.Insert(2, MakeItem(1).Get()));
    static_cast<Item*>(growing.Get())->weight = 9;
    // The total is read live: 9 + 1 = 10, with no insertion needed.
    EXPECT_EQ(cache.Weight(), 10u);
    // Adding weight 1 would make 11 > 10, so the oldest entry, 1 (weight 9), goes and 1 + 1 = 2
    // remains.
    ASSERT_TRUE(cache.Insert(3, MakeItem(1).Get()));
    EXPECT_FALSE(cache.Contains(1));
    EXPECT_EQ(cache.Weight(), 2u);
}

TEST(LruCache, ClearDropsEveryObjectAndKeysCanReturn) {
    Cache cache;
    cache.SetCapacity(2);
    ASSERT_TRUE(cache.Insert(1, MakeItem(1).Get()));
    ASSERT_TRUE(cache.Insert(2, MakeItem(1).Get()));
    cache.Clear();
    EXPECT_EQ(cache.Weight(), 0u);
    ASSERT_TRUE(cache.Insert(2, MakeItem(1).Get()));
    ASSERT_TRUE(cache.Insert(1, MakeItem(1).Get()));
    // Reinserting 2 before 1 makes 2 the oldest, so inserting 3 evicts it; Clear leaves the
    // capacity as it was.
    ASSERT_TRUE(cache.Insert(3, MakeItem(1).Get()));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_TRUE(cache.Contains(1));
    EXPECT_EQ(cache.Capacity(), 2u);
}

}  // namespace
}  // namespace vell
