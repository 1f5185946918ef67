/*
 * Checks that an object held through two interfaces keeps one reference count and is destroyed
 * once, when its last holder lets go. The test obtains the second interface from the first by
 * query, drops the first holder and watches a counter that the destructor raises.
 */
#include "rtl/System.h"

#include <gtest/gtest.h>

namespace {

struct IFirst : public virtual IInterface {
    static constexpr TGUID IID = StringToGUID("{11111111-2222-3333-4444-555555555555}");
    virtual int First() = 0;
};
struct ISecond : public virtual IInterface {
    static constexpr TGUID IID = StringToGUID("{BE2B8CF7-DDCA-4D4B-BE26-2396B969F8E0}");
    virtual int Second() = 0;
};

int destroyed = 0;

class TBoth : public TInterfacedObject, public IFirst, public ISecond {
public:
    ~TBoth() override { ++destroyed; }
    int First() override { return 1; }
    int Second() override { return 2; }
    bool QueryInterface(const TGUID& iid, void** result) override
    {
        if (iid == IFirst::IID) *result = static_cast<IFirst*>(this);
        else if (iid == ISecond::IID) *result = static_cast<ISecond*>(this);
        else return TInterfacedObject::QueryInterface(iid, result);
        // Reached only when a pointer was set above; the inherited call returns earlier, so this
        // class adds no second reference to its result.
        _AddRef();
        return true;
    }
};

}  // namespace

TEST(Interfaces, OneCountServesTheObjectWhicheverInterfaceIsHeld)
{
    constexpr TGUID parsed = StringToGUID("{BE2B8CF7-DDCA-4D4B-BE26-2396B969F8E0}");
    static_assert(parsed.D1 == 0xBE2B8CF7 && parsed.D2 == 0xDDCA && parsed.D4[7] == 0xE0);
    destroyed = 0;
    auto* object = new TBoth();
    {
        TIntf<IFirst> first(object);
        TIntf<ISecond> second = Supports<ISecond>(first.get());
        ASSERT_TRUE(bool(second));
        EXPECT_EQ(object->RefCount(), 2);
        EXPECT_EQ(second->Second(), 2);
        // Leaves the second holder alone with the object.
        first = TIntf<IFirst>();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}
