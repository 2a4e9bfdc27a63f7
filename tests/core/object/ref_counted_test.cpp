/*
 * Tests RefCounted counting, CreateInitialized and Ref ownership, observing destruction through
 * Probe's shared static counter, which each test resets.
 */
#include "core/object/ref_counted.h"

#include <gtest/gtest.h>

#include "vell/ref.h"

namespace vell {
namespace {

class IProbe {
public:
    virtual ~IProbe() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
};

class Probe : public RefCounted<IProbe> {
public:
    ~Probe() override { ++destroyed; }
    // Initialization succeeds or fails just as the argument says.
    bool Initialize(bool ok) { return ok; }
    static inline int destroyed = 0;
};

TEST(RefCounted, CountsStartAtOneAndObjectDiesAtZero) {
    Probe::destroyed = 0;
    IProbe* p = new Probe();
    EXPECT_EQ(p->AddRef(), 2);
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(Probe::destroyed, 0);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(Probe::destroyed, 1);
}

TEST(RefCounted, FailedInitialisationLeavesNoObject) {
    Probe::destroyed = 0;
    // A failed Initialize still destroys the object and returns null.
    EXPECT_EQ((CreateInitialized<Probe, IProbe>(false)), nullptr);
    EXPECT_EQ(Probe::destroyed, 1);
    IProbe* ok = CreateInitialized<Probe, IProbe>(true);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Release(), 0);
}

TEST(Ref, BalancesEveryReference) {
    Probe::destroyed = 0;
    {
        auto a = Ref<IProbe>::Adopt(new Probe());
        Ref<IProbe> b = a;
        // Moving leaves b empty; a and c hold two references, so AddRef returns 3.
        Ref<IProbe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->AddRef(), 3);
        a->Release();
    }
    EXPECT_EQ(Probe::destroyed, 1);
}

}  // namespace
}  // namespace vell
