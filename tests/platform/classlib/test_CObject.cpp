// Run-time classes: names, bases, IsKindOf and dynamic creation.
#include "platform/classlib/core/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CShape : public CObject {
    // This macro pair gives type information but no way to create an object, which is why
    // CreateObject returns null for CShape below.
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    // The value 3 comes from construction, so finding it in the object made at run time shows that
    // its constructor ran.
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

}  // namespace

TEST(CObject, RunTimeClassesKnowTheirNamesBasesAndMakers)
{
    CCircle c;
    const CRuntimeClass* rc = c.GetRuntimeClass();
    EXPECT_STREQ("CCircle", rc->m_lpszClassName);
    EXPECT_EQ(RUNTIME_CLASS(CShape), rc->m_pBaseClass);
    EXPECT_EQ(static_cast<int>(sizeof(CCircle)), rc->m_nObjectSize);
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
    // Kinship runs only from derived to base: a CShape is not a CCircle.
    EXPECT_FALSE(static_cast<const CObject&>(CShape()).IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_FALSE(c.IsKindOf(nullptr));

    // The caller owns what CreateObject returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(3, static_cast<CCircle*>(made.get())->radius);
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());
}
