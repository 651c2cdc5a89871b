// Typed datums and the Data component.
#include "EntityTestSupport.h"

#include "entities/ComponentRegistry.h"
#include "entities/EntitySpawning.h"
#include "entities/VDataComponent.h"
#include "entities/VDatum.h"

#include <cmath>
#include <limits>

using namespace entitytest;

namespace
{
// Checks VDatum, a value tagged with its type, and VDataComponent, which keeps datums under names.
// The first tests use loose datums: the left operand's type decides how arithmetic reads both
// sides, conversions fall back to neutral values, and comparisons follow the type. The later ones
// declare names through a definition, a loaded node or AddDatum, change them through the
// component's hooks and listeners, and carry them through Save and Load. A name has to be declared
// before it can be set, and the change operations report failure by returning false.
TEST(DatumTest, ArithmeticReadsTheOperandsSlotOfTheStoredType)
{
    const VDatum three(3);
    const VDatum half(2.5f);
    EXPECT_EQ(three.Add(half).type, VDatum::kInt);
    EXPECT_EQ(three.Add(half).value.Int, 3); // the Float's Int slot is 0
    // Mixed types need a conversion first: 2.5 rounds to 3, and 3 + 3 gives 6.
    EXPECT_EQ(three.Add(half.ConvertTo(VDatum::kInt)).value.Int, 6);
    // The other way round, the Int datum's Float slot is 0, so 2.5 stays as it is.
    EXPECT_FLOAT_EQ(half.Add(three).value.Float, 2.5f);
    // Integer division drops the fraction towards zero: -3.5 becomes -3, not -4.
    EXPECT_EQ(VDatum(7).Divide(VDatum(-2)).value.Int, -3);
    EXPECT_EQ(VDatum(7).Min(VDatum(-2)).value.Int, -2);
    EXPECT_FLOAT_EQ(VDatum(1.0f).Max(VDatum(4.0f)).value.Float, 4.0f);
    // Text has no arithmetic. The result is an empty datum, not a copy of the left operand.
    EXPECT_EQ(VDatum(VString("x")).Add(three).type, VDatum::kNone);
}

TEST(DatumTest, IntArithmeticWithoutAResultLeavesTheDatum)
{
    const int32_t smallest = std::numeric_limits<int32_t>::min();
    EXPECT_FALSE(VDatum(5).CanDivide(VDatum(0)));
    EXPECT_EQ(VDatum(5).Divide(VDatum(0)).value.Int, 5);
    // The quotient would be 2147483648, one more than an int32_t can hold, so this division is
    // refused like one by zero and Divide hands back the left operand.
    EXPECT_FALSE(VDatum(smallest).CanDivide(VDatum(-1)));
    EXPECT_EQ(VDatum(smallest).Divide(VDatum(-1)).value.Int, smallest);
    // Floats have a defined result for division by zero, infinity, so CanDivide allows it.
    EXPECT_TRUE(VDatum(5.0f).CanDivide(VDatum(0.0f)));
    EXPECT_TRUE(std::isinf(VDatum(5.0f).Divide(VDatum(0.0f)).value.Float));
    // Overflow wraps instead of being undefined.
    EXPECT_EQ(VDatum(std::numeric_limits<int32_t>::max()).Add(VDatum(1)).value.Int, smallest);
    // The product 2147483648 wraps round to the smallest value again.
    EXPECT_EQ(VDatum(smallest).Multiply(VDatum(-1)).value.Int, smallest);
}

TEST(DatumTest, ConversionsReadOnlyTheSourcesType)
{
    // Halves round upwards, not away from zero: -2.5 gives -2 and 2.5 gives 3.
    EXPECT_EQ(VDatum(-2.5f).AsInt(), -2);
    EXPECT_EQ(VDatum(2.5f).AsInt(), 3);
    // NaN becomes 0 and floats out of range stop at the nearest limit, since a plain cast of such
    // values is undefined in C++.
    EXPECT_EQ(VDatum(std::nanf("")).AsInt(), 0);
    EXPECT_EQ(VDatum(1e20f).AsInt(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(VDatum(-1e20f).AsInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(VDatum(true).AsInt(), 1);
    EXPECT_FLOAT_EQ(VDatum(3).AsFloat(), 3.0f);
    EXPECT_TRUE(VDatum(0.5f).AsBool());
    // A number is not formatted as text. A source of an unsuitable type yields the target's
    // neutral value: empty text, the none name, a null handle or a matrix with ones on its
    // diagonal.
    EXPECT_TRUE(VDatum(3).AsString().IsEmpty());
    EXPECT_EQ(VDatum(3).AsHashedString(), HashedString::None());
    EXPECT_TRUE(VDatum(VString("x")).AsHandle().IsNull());
    EXPECT_FLOAT_EQ(VDatum(3).AsMatrix().m[2][2], 1.0f);

    // ConvertTo still takes on the requested type when the source has nothing to offer, here with
    // the quaternion's w at 1.
    const VDatum quat = VDatum(3).ConvertTo(VDatum::kQuat);
    EXPECT_EQ(quat.type, VDatum::kQuat);
    EXPECT_FLOAT_EQ(quat.value.Quat.w, 1.0f);
    // Vectors of different sizes do not share components: the x of 1 is lost and the result starts
    // from 0.
    const VDatum vec = VDatum(1.0f, 2.0f).ConvertTo(VDatum::kVec3);
    EXPECT_EQ(vec.type, VDatum::kVec3);
    EXPECT_FLOAT_EQ(vec.value.Vec3.x, 0.0f);
    // A type number that is not known gives an empty datum.
    EXPECT_EQ(VDatum(3).ConvertTo(99).type, VDatum::kNone);
    // A new value record is all zeros, the quaternion too.
    EXPECT_FLOAT_EQ(VDatumValue().Quat.w, 0.0f);
}

TEST(DatumTest, TextsAndVectorsCompareByTheirContents)
{
    const VDatum bob(VString("Bob"));
    EXPECT_TRUE(bob.Equal(VDatum(VString("bob"))));
    EXPECT_FALSE(bob.NotEqual(VDatum(VString("BOB"))));
    EXPECT_TRUE(bob.NotEqual(VDatum(VString("Bobby"))));
    // Case is ignored for order as well: c comes before d here, although a lower-case a has a
    // higher character code than a capital A.
    EXPECT_TRUE(VDatum(VString("abc")).Less(VDatum(VString("ABD"))));
    EXPECT_TRUE(VDatum(VString("b")).GreaterEqual(VDatum(VString("B"))));

    const VDatum v(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(v.Equal(VDatum(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(v.NotEqual(VDatum(1.0f, 2.0f, 4.0f)));
    EXPECT_FALSE(v.Less(VDatum(9.0f, 9.0f, 9.0f)));
    EXPECT_FALSE(v.LessEqual(VDatum(1.0f, 2.0f, 3.0f))); // equal, but vectors have no order
    EXPECT_TRUE(VDatum::FromQuat(1, 0, 0, 0).Equal(VDatum::FromQuat(1, 0, 0, 0)));

    // Floats keep the usual NaN rule: it differs from everything, itself included.
    const VDatum nan(std::nanf(""));
    EXPECT_FALSE(nan.Equal(nan));
    EXPECT_TRUE(nan.NotEqual(nan));

    // Empty datums answer false to Equal and NotEqual alike, so one cannot be taken as the
    // negation of the other without looking at the type.
    const VDatum none;
    EXPECT_FALSE(none.Equal(none));
    EXPECT_FALSE(none.NotEqual(none));
    EXPECT_FALSE(none.LessEqual(none));
}

TEST(DatumTest, NumbersAndNamesOrder)
{
    EXPECT_TRUE(VDatum(3).Less(VDatum(4)));
    EXPECT_TRUE(VDatum(false).Less(VDatum(true)));
    EXPECT_TRUE(VDatum(2.0f).GreaterEqual(VDatum(2.0f)));
    const VDatum a(HashedString::FromText("alpha"));
    // Names compare without regard to case, because both spellings make the same hashed name.
    EXPECT_TRUE(a.Equal(VDatum(HashedString::FromText("ALPHA"))));
}

class DataComponentTest : public EntityTest
{
};

TEST_F(DataComponentTest, DeadHandlesAreEqualAndOrderFirst)
{
    // One entity is spawned before the live one and one after it, so the order found below cannot
    // come from the order of spawning.
    VEntity* a = SpawnEntity<VEntity>(Id("empty.vdd"));
    VEntity* b = SpawnEntity<VEntity>(Id("empty.vdd"));
    VEntity* c = SpawnEntity<VEntity>(Id("empty.vdd"));
    // The handles are taken while all three entities exist, since a destroyed entity can no longer
    // be asked for its own.
    const VDatum live(b->GetHandle());
    const VDatum deadA(a->GetHandle());
    const VDatum deadC(c->GetHandle());
    DestroyEntity(a);
    DestroyEntity(c);
    // Two handles of different entities become equal once both resolve to nothing.
    EXPECT_TRUE(deadA.Equal(deadC));
    EXPECT_TRUE(deadA.Less(live));
    EXPECT_TRUE(live.Greater(deadC));
    EXPECT_TRUE(live.Equal(VDatum(b->GetHandle())));
}

TEST_F(DataComponentTest, TheDefinitionDeclaresTheDatums)
{
    VEntity* hero = SpawnEntity<VEntity>(Id("scripthero.vdd"));
    ASSERT_NE(hero, nullptr);
    VDataComponent* data = hero->GetComponent<VDataComponent>();
    ASSERT_NE(data, nullptr);
    // Adding a component that the entity already has returns the existing one, with its datums.
    EXPECT_EQ(AddComponentByName(hero, Id("data")), data);
    VDatum d;
    ASSERT_TRUE(data->GetDatum(Id("coins"), d));
    EXPECT_EQ(d.type, VDatum::kInt);
    EXPECT_EQ(d.value.Int, 4);
    ASSERT_TRUE(data->GetDatum(Id("Spot"), d));
    EXPECT_EQ(d.type, VDatum::kVec3);
    EXPECT_FLOAT_EQ(d.value.Vec3.x, 1.0f);
    EXPECT_FLOAT_EQ(d.value.Vec3.z, 0.0f);
    EXPECT_FALSE(data->HasDatum(Id("Unnamed")));   // no Type: skipped
    ASSERT_TRUE(data->GetDatum(Id("Untyped"), d)); // no Value: the text is empty
    EXPECT_EQ(d.value.Int, 0);
}

TEST_F(DataComponentTest, OperationsOnAnAbsentNameAnswerFalse)
{
    VEntity entity;
    VDataComponent* data = entity.GetOrAddComponent<VDataComponent>();
    EXPECT_FALSE(data->SetDatum(Id("X"), VDatum(1)));
    EXPECT_FALSE(data->AddToDatum(Id("X"), VDatum(1)));
    EXPECT_FALSE(data->HasDatum(Id("X")));
    // The 7 is a marker: a failed GetDatum has to leave the caller's datum untouched.
    VDatum out(7);
    EXPECT_FALSE(data->GetDatum(Id("X"), out));
    EXPECT_EQ(out.value.Int, 7);
    // Only a declared name accepts a value. The same SetDatum that failed above succeeds from here
    // on.
    data->AddDatum(Id("X"));
    EXPECT_TRUE(data->SetDatum(Id("X"), VDatum(10)));
    // A refused division is reported as false and the stored 10 stays. The division by 3 below
    // then stores 3, without the fraction.
    EXPECT_FALSE(data->DivideDatum(Id("X"), VDatum(0)));
    EXPECT_TRUE(data->GetDatum(Id("X"), out));
    EXPECT_EQ(out.value.Int, 10);
    EXPECT_TRUE(data->DivideDatum(Id("X"), VDatum(3)));
    data->GetDatum(Id("X"), out);
    EXPECT_EQ(out.value.Int, 3);
}

TEST_F(DataComponentTest, ChangeListenersHearEveryChange)
{
    // The listener is a plain static function, so its results need static storage. The count is
    // reset because statics outlive a single run of the test.
    static int heard;
    static int32_t lastValue;
    heard = 0;
    struct Listener
    {
        static bool Hear(VEntity*, HashedString, VDatum* stored, int32_t, void*)
        {
            ++heard;
            // The listener is handed the stored datum after the change, so the subtraction is
            // heard as 2 and not as its operand 1.
            lastValue = stored->value.Int;
            return false;
        }
    };
    VEntity entity;
    VDataComponent* data = entity.GetOrAddComponent<VDataComponent>();
    data->ChangeListeners.Add(&Listener::Hear);
    data->AddDatum(Id("Lives"));
    data->SetDatum(Id("Lives"), VDatum(3));
    data->SubtractFromDatum(Id("Lives"), VDatum(1));
    data->SubtractFromDatum(Id("Absent"), VDatum(1));
    // Of the four calls, SetDatum and the subtraction from Lives are heard. Declaring a name and
    // failing on an absent one are silent.
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(lastValue, 2);
}

TEST_F(DataComponentTest, AHookThatAnswersFalseMayAdjustTheValueThatIsStored)
{
    struct Cap
    {
        // Holds a counter to 0..99 and lets the component store it.
        static bool Clamp(Handle, HashedString, VDatum* datum, int32_t, VDataComponent*)
        {
            // The hook edits the datum on its way into the component, and false then lets the
            // component go on and store it. It works on the Int slot without looking at the type,
            // so it suits Int datums only.
            datum->value.Int = datum->value.Int < 0 ? 0 : (datum->value.Int > 99 ? 99 : datum->value.Int);
            return false;
        }
    };
    VEntity entity;
    VDataComponent* data = entity.GetOrAddComponent<VDataComponent>();
    data->HookOwner = entity.GetHandle();
    data->SetHooks.Add(&Cap::Clamp);
    // Each operation has its own list: SetHooks see the new value, AddHooks see the amount to be
    // added.
    data->AddHooks.Add(&Cap::Clamp);
    data->AddDatum(Id("Keys"));
    VDatum out;
    struct Case
    {
        int32_t set, stored;
    } const cases[] = {{-3, 0}, {12, 12}, {120, 99}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(data->SetDatum(Id("Keys"), VDatum(c.set)));
        data->GetDatum(Id("Keys"), out);
        EXPECT_EQ(out.value.Int, c.stored) << c.set;
    }
    // The operand of an arithmetic change goes through its hooks the same way.
    ASSERT_TRUE(data->AddToDatum(Id("Keys"), VDatum(500)));
    data->GetDatum(Id("Keys"), out);
    // The last case left 99 in store. The operand 500 is cut to 99 before the addition, and the
    // sum is not clamped again, so it reaches 198.
    EXPECT_EQ(out.value.Int, 99 + 99);
}

TEST_F(DataComponentTest, SaveWritesEachTypeAndLoadReadsItBack)
{
    VEntity entity;
    VDataComponent* data = entity.GetOrAddComponent<VDataComponent>();
    struct Entry
    {
        const char* name;
        VDatum datum;
    };
    VMatrix m;
    const Entry entries[] = {
        {"Tenth", VDatum(0.1f)},
        {"Count", VDatum(-12)},
        {"Flag", VDatum(true)},
        {"Where", VDatum(1.0f, 2.5f)},
        {"Turn", VDatum::FromQuat(1, 0, 0, 0)},
        {"Grid", VDatum::FromMatrix(VMatrix::Identity(m))},
        {"Word", VDatum(VString("Hello There"))},
        {"Tag", VDatum(Id("MixedCase"))},
    };
    for (const Entry& e : entries)
    {
        data->AddDatum(Id(e.name));
        data->SetDatum(Id(e.name), e.datum);
    }
    EZNode node;
    VArray<VString> strings;
    data->Save(node, strings);
    // Each datum gets a child node, even the quaternion and the matrix, whose values are not
    // written.
    ASSERT_EQ(node.GetChildCount(), 8u);
    // Children are looked up by name, so the checks do not depend on the order in which Save
    // writes them. The null node keeps the returned reference valid when nothing matches.
    const auto find = [&](const char* name) -> const EZNode&
    {
        for (const EZNode& child : node.GetChildren())
        {
            if (child.GetValue(Id("Name")).EqualsNoCase(name))
            {
                return child;
            }
        }
        return EZNode::Null();
    };
    EXPECT_EQ(find("Tenth").GetValue(Id("Type")), "float");
    // Floats are written with six decimals, which bounds the precision that a save keeps.
    EXPECT_EQ(find("Tenth").GetValue(Id("Value")), "0.100000");
    EXPECT_EQ(find("Count").GetValue(Id("Value")), "-12");
    EXPECT_EQ(find("Flag").GetValue(Id("Value")), "true");
    EXPECT_EQ(find("Where").GetValue(Id("Value")), "1.000000 2.500000");
    EXPECT_EQ(find("Turn").GetValue(Id("Type")), "quat");
    EXPECT_FALSE(find("Turn").HasValue(Id("Value")));
    // An entry without a type is skipped on loading, which is why the matrix is absent from the
    // copy below.
    EXPECT_FALSE(find("Grid").HasValue(Id("Type")));
    EXPECT_EQ(find("Word").GetValue(Id("Value")), "Hello There");
    EXPECT_EQ(find("Tag").GetValue(Id("Type")), "hashedstring");

    // A second entity does the loading, so none of the values found can be left over from the
    // first.
    VEntity copy;
    VDataComponent* loaded = copy.GetOrAddComponent<VDataComponent>();
    loaded->Load(node, strings, true);
    VDatum d;
    ASSERT_TRUE(loaded->GetDatum(Id("Tenth"), d));
    EXPECT_FLOAT_EQ(d.value.Float, 0.1f);
    ASSERT_TRUE(loaded->GetDatum(Id("Turn"), d));
    EXPECT_EQ(d.type, VDatum::kNone);           // a quaternion comes back empty
    EXPECT_FALSE(loaded->HasDatum(Id("Grid"))); // a matrix not at all
    ASSERT_TRUE(loaded->GetDatum(Id("Word"), d));
    EXPECT_EQ(d.value.String, "Hello There");
    ASSERT_TRUE(loaded->GetDatum(Id("Tag"), d));
    EXPECT_EQ(d.value.Name, Id("mixedcase"));
    ASSERT_TRUE(loaded->GetDatum(Id("Where"), d));
    EXPECT_FLOAT_EQ(d.value.Vec2.y, 2.5f);
}

TEST_F(DataComponentTest, ALaterDeclarationReplacesTypeAndValue)
{
    VEntity entity;
    VDataComponent* data = entity.GetOrAddComponent<VDataComponent>();
    EZNode definition;
    EZNode datum;
    datum.SetName(Id("Datum"));
    datum.SetText(Id("Name"), "Speed");
    datum.SetText(Id("Type"), "Int");
    datum.SetText(Id("Value"), "3");
    definition.AddChild(datum);
    VArray<VString> strings;
    // The last argument is false for a definition and true for saved state. Here the saved state
    // follows the definition and has to win.
    data->Load(definition, strings, false);
    EZNode saved;
    datum.SetText(Id("Type"), "float");
    datum.SetText(Id("Value"), "1.5");
    saved.AddChild(datum);
    data->Load(saved, strings, true);
    VDatum d;
    ASSERT_TRUE(data->GetDatum(Id("Speed"), d));
    // The type is replaced along with the value. Had the datum stayed an Int, 1.5 would have lost
    // its fraction.
    EXPECT_EQ(d.type, VDatum::kFloat);
    EXPECT_FLOAT_EQ(d.value.Float, 1.5f);
}

TEST_F(DataComponentTest, AHandleDatumSurvivesASaveByItsGuid)
{
    VEntity* hero = SpawnEntity<VEntity>(Id("scripthero.vdd"));
    VEntity* goblin = SpawnEntity<VEntity>(Id("scriptgoblin.vdd"));
    VDataComponent* data = hero->GetComponent<VDataComponent>();
    data->AddDatum(Id("Foe"));
    data->SetDatum(Id("Foe"), VDatum(goblin->GetHandle()));
    EZNode node;
    VArray<VString> strings;
    data->Save(node, strings);
    VEntity holder;
    VDataComponent* loaded = holder.GetOrAddComponent<VDataComponent>();
    loaded->Load(node, strings, true);
    VDatum d;
    ASSERT_TRUE(loaded->GetDatum(Id("Foe"), d));
    EXPECT_EQ(d.type, VDatum::kHandle);
    // The saved text has to lead back to the same object, so the goblin must stay alive until the
    // load is done.
    EXPECT_EQ(d.value.Ref.Resolve(), goblin);
}
} // namespace
