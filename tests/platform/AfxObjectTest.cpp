/*
 * Checks the runtime class records of CObject types. A small family of classes is linked to its
 * bases by the DYNAMIC macros, and IsKindOf is asked about ancestors, descendants, siblings and a
 * class with no record of its own. The collections are then tested in the same way through CObject
 * pointers.
 */
#include "AfxColl.h"

#include <gtest/gtest.h>

namespace {

class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    DECLARE_DYNAMIC(CDog)
};
IMPLEMENT_DYNAMIC(CDog, CAnimal)

class CCat : public CAnimal {
    DECLARE_DYNAMIC(CCat)
};
IMPLEMENT_DYNAMIC(CCat, CAnimal)

// A class without its own record answers with its nearest base's.
class CPuppy : public CDog {};

TEST(CObjectTest, IsKindOfWalksTheBaseChain) {
    CDog dog;
    // Going through a base reference shows that the answer comes from the object, not from the
    // static type.
    const CObject& rObject = dog;
    EXPECT_STREQ(rObject.GetRuntimeClass()->m_lpszClassName, "CDog");
    EXPECT_TRUE(rObject.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_TRUE(rObject.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(rObject.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(rObject.IsKindOf(RUNTIME_CLASS(CCat)));
    // A null class matches nothing, even though the chain of bases ends somewhere.
    EXPECT_FALSE(rObject.IsKindOf(nullptr));

    CAnimal animal;
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(CDog)));
    CCat cat;
    EXPECT_TRUE(cat.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_FALSE(cat.IsKindOf(RUNTIME_CLASS(CDog)));
    CObject plain;
    EXPECT_STREQ(plain.GetRuntimeClass()->m_lpszClassName, "CObject");
    EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CAnimal)));

    CPuppy puppy;
    EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_STREQ(puppy.GetRuntimeClass()->m_lpszClassName, "CDog");
}

TEST(CObjectTest, CollectionsAreObjectsWithTheirOwnClass) {
    CObList list;
    CStringArray array;
    CMapWordToOb map;
    const CObject* apObjects[] = {&list, &array, &map};
    // Runs parallel to apObjects; both need the same order and length.
    const char* apszNames[] = {"CObList", "CStringArray", "CMapWordToOb"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(apObjects[i]->GetRuntimeClass()->m_lpszClassName, apszNames[i]);
        EXPECT_TRUE(apObjects[i]->IsKindOf(RUNTIME_CLASS(CObject)));
    }
    EXPECT_FALSE(list.IsKindOf(RUNTIME_CLASS(CPtrList)));
}

}  // namespace
