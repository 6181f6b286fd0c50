/*
 * Checks the run-time type information that the DECLARE_ and IMPLEMENT_ macros attach to classes
 * derived from CObject. The small class tree uses each macro level, because the level decides
 * whether a class can only be queried, can also be created by name, or can be serialised too. The
 * tests then follow base chains, look classes up by name, create objects and cast downwards,
 * always comparing with the descriptor that RUNTIME_CLASS yields.
 */
#include "platform/core/Object.h"

#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"

#include <gtest/gtest.h>

#include <memory>

namespace object_test {

// A small class tree: shape <- circle (both creatable by name), a plain class that can only
// answer type questions, and one that can be created but not archived.
class CTestShape : public CObject
{
    DECLARE_SERIAL(CTestShape)
};
// The second argument is the link IsKindOf climbs, so it must name the direct base class. The last
// one is the schema number.
IMPLEMENT_SERIAL(CTestShape, CObject, 1)

class CTestCircle : public CTestShape
{
    DECLARE_SERIAL(CTestCircle)
public:
    // The non-zero default shows that creation by name really runs the constructor.
    LONG m_radius = 5;
};
IMPLEMENT_SERIAL(CTestCircle, CTestShape, 1)

class CTestPlain : public CObject
{
    DECLARE_DYNAMIC(CTestPlain)
};
IMPLEMENT_DYNAMIC(CTestPlain, CObject)

class CTestMade : public CObject
{
    DECLARE_DYNCREATE(CTestMade)
};
IMPLEMENT_DYNCREATE(CTestMade, CObject)

struct KindCase
{
    const char* name;
    // Returns a new object that the caller owns. The static type is CObject*, so the answer has to
    // come from the object itself.
    CObject* (*make)();
    CRuntimeClass* query;
    bool expected;
};

CObject* MakeCircle() { return new CTestCircle; }
CObject* MakeShape() { return new CTestShape; }
CObject* MakePlain() { return new CTestPlain; }
CObject* MakeFileException() { return new CFileException; }

const KindCase kKindCases[] = {
    {"CircleIsCircle", MakeCircle, RUNTIME_CLASS(CTestCircle), true},
    {"CircleIsShape", MakeCircle, RUNTIME_CLASS(CTestShape), true},
    {"CircleIsObject", MakeCircle, RUNTIME_CLASS(CObject), true},
    {"ShapeIsNotCircle", MakeShape, RUNTIME_CLASS(CTestCircle), false},
    {"PlainIsNotShape", MakePlain, RUNTIME_CLASS(CTestShape), false},
    {"FileExceptionIsException", MakeFileException, RUNTIME_CLASS(CException), true},
    {"FileExceptionIsNotArchiveException", MakeFileException, RUNTIME_CLASS(CArchiveException),
     false},
};

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain)
{
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CObject> object(c.make());
        // IsKindOf returns a BOOL; comparing with FALSE makes it a bool that matches the table.
        EXPECT_EQ(object->IsKindOf(c.query) != FALSE, c.expected);
    }
}

TEST(RuntimeClass, VirtualRuntimeClassIsTheMostDerived)
{
    // Held through a base pointer on purpose: a non-virtual lookup would report CTestShape.
    const std::unique_ptr<CTestShape> shape(new CTestCircle);
    EXPECT_EQ(shape->GetRuntimeClass(), RUNTIME_CLASS(CTestCircle));
    EXPECT_STREQ(shape->GetRuntimeClass()->m_lpszClassName, "CTestCircle");
    EXPECT_EQ(RUNTIME_CLASS(CTestCircle)->m_pBaseClass, RUNTIME_CLASS(CTestShape));
}

TEST(RuntimeClass, CreatesObjectsByName)
{
    ASSERT_EQ(CRuntimeClass::FromName("CTestCircle"), RUNTIME_CLASS(CTestCircle));
    const std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CTestCircle"));
    ASSERT_NE(object, nullptr);
    // Must be an ASSERT, because the static_cast below is undefined for an object of another
    // class.
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CTestCircle)));
    EXPECT_EQ(static_cast<CTestCircle*>(object.get())->m_radius, 5);    // constructed
}

TEST(RuntimeClass, NamesThatCannotBeCreatedGiveNull)
{
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    // Known, but without a factory.
    EXPECT_EQ(CRuntimeClass::FromName("CTestPlain"), RUNTIME_CLASS(CTestPlain));
    // A null result thus has two causes: an unknown name, or a known class without a factory.
    EXPECT_EQ(CRuntimeClass::CreateObject("CTestPlain"), nullptr);
    const std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTestMade"));
    EXPECT_NE(made, nullptr);
}

TEST(RuntimeClass, OnlyClassesWithASchemaAreSerializable)
{
    CTestCircle circle;
    CTestMade made;
    EXPECT_TRUE(circle.IsSerializable());
    EXPECT_FALSE(made.IsSerializable());
}

TEST(RuntimeClass, DynamicDowncastRefusesOtherClasses)
{
    CTestCircle circle;
    CTestShape shape;
    CObject* asObject = &circle;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestCircle, asObject), &circle);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, asObject), &circle);
    CObject* plainShape = &shape;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestCircle, plainShape), nullptr);
    // Null passes through the cast as null, so callers need one check for both outcomes.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestCircle, static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CTestShape, asObject), &circle);
}

} // namespace object_test
