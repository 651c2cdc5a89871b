// Slider maths: knob placement, snapping, the response curve, a bar without
// travel, and the configuration slider writing its variable.
#include "MenuTestSupport.h"

#include "menus/VMenuConfigSlider.h"
#include "menus/VMenuLabel.h"

#include <cmath>

using namespace menutest;

namespace
{
// A bar of 448 units with a knob 56 wide (travel 392), as the engine's bar
// of eight images is at factor 1, without needing a font.
template <typename Base>
class Measured : public Base
{
public:
    explicit Measured(float bar = 448.0f, float knobWidth = 56.0f) : barWidth(bar), knobSize(knobWidth)
    {
        // Layout runs here and not in the base, because a base constructor cannot reach the
        // overrides below. The two sizes are already set at this point, which the overrides rely
        // on.
        this->Layout();
    }
    void MeasureText(float& w, float& h, float) const override
    {
        w = barWidth;
        h = 40.0f;
    }
    void MeasureKnob(float& w, float& h) const override
    {
        w = knobSize;
        h = 40.0f;
    }
    float barWidth;
    float knobSize;
};

using Slider = Measured<VMenuSlider>;
using ConfigSlider = Measured<VMenuConfigSlider>;

// The knob's share of the travel.
float Share(const VMenuSlider& s)
{
    // The knob's position is its centre, so it runs from 28, half its width, to 420. For example,
    // 224 gives (224 - 28) / 392 = 0.5. The numbers fit the default sizes alone.
    return (s.knob - 28.0f) / 392.0f;
}

// With the default range, 0.5 lands at 28 + 392 * 0.5 = 224. Values outside the range are held at
// the ends, so the knob does not leave the bar.
TEST(VMenuSliderTest, TheMidpointPutsTheKnobInTheMiddle)
{
    Slider s;
    ASSERT_EQ(s.width, 448.0f);
    s.SetValue(0.5f);
    EXPECT_FLOAT_EQ(s.knob, 224.0f);
    EXPECT_FLOAT_EQ(s.GetValue(), 0.5f);
    s.SetValue(-3.0f);
    EXPECT_FLOAT_EQ(s.knob, 28.0f) << "below the minimum: the left end";
    s.SetValue(7.0f);
    EXPECT_FLOAT_EQ(s.knob, 420.0f);
}

// A drag snaps on either side of the point when it ends within 0.02 of it: 0.481 is 0.019 away and
// snaps, 0.479 is 0.021 away and stays. A step snaps when it stops short of the point but not when
// it has passed it, so 0.56 down to 0.51 snaps while 0.54 down to 0.49 does not.
TEST(VMenuSliderTest, SnappingAroundAPointAtTheMiddle)
{
    struct Case
    {
        const char* how;
        float from;     // share the knob starts at
        float move;     // share moved (steps move by stepFraction)
        int32_t step;   // 0: a drag by move, else an Adjust of this sign
        float expected; // share afterwards
    };
    const Case cases[] = {
        {"step down to 0.51", 0.56f, -0.05f, -1, 0.5f},
        {"step down to 0.49", 0.54f, -0.05f, -1, 0.49f},
        {"step up to 0.49", 0.44f, 0.05f, 1, 0.5f},
        {"step up to 0.51", 0.46f, 0.05f, 1, 0.51f},
        {"drag to 0.51", 0.60f, -0.09f, 0, 0.5f},
        {"drag to 0.481", 0.60f, -0.119f, 0, 0.5f},
        {"drag to 0.479", 0.60f, -0.121f, 0, 0.479f},
        {"drag to 0.521", 0.40f, 0.121f, 0, 0.521f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        Slider s;
        s.AddSnapValue(0.5f);
        // A step is a fraction of the whole bar, while the table counts in shares of the travel. A
        // share of 0.05 is 19.6 units, which is 0.04375 of 448.
        s.stepFraction = std::fabs(c.move) * 392.0f / 448.0f;
        s.target = 28.0f + 392.0f * c.from;
        // Knob and target start together, so the movement and the snapping are both measured from
        // the same place.
        s.knob = s.target;
        if (c.step != 0)
        {
            s.Adjust(c.step);
        }
        else
        {
            // A drag is given in units, not shares: -0.09 becomes -35.28.
            s.AdjustBy(c.move * 392.0f);
        }
        EXPECT_NEAR(Share(s), c.expected, 1e-4f);
    }
}

// The knob's share is the square root of the value here, and reading squares it again: 0.25 puts
// the knob at 0.5, which reads back as 0.25. Snap values go through the same curve when added and
// are kept as shares, so later comparisons need no conversion.
TEST(VMenuSliderTest, ACurveOfTwoPutsAQuarterInTheMiddle)
{
    Slider s;
    s.curve = 2.0f;
    s.SetValue(0.25f);
    EXPECT_NEAR(s.knob, 224.0f, 1e-3f);
    EXPECT_NEAR(s.GetValue(), 0.25f, 1e-5f);
    s.AddSnapValue(0.25f);
    ASSERT_EQ(s.snapPoints.count, 1u);
    EXPECT_NEAR(s.snapPoints[0], 0.5f, 1e-5f);
}

// Without travel (a bar no wider than its knob) or with an empty range the
// sums would divide by zero: the knob rests at the left and reads the minimum.
TEST(VMenuSliderTest, ABarWithoutTravelOrRangeReadsTheMinimumAndNeverNaN)
{
    struct Case
    {
        const char* name;
        float bar;
        float knob;
        float min;
        float max;
    };
    const Case cases[] = {
        {"bar as wide as the knob", 56.0f, 56.0f, -1.0f, 1.0f},
        {"no font: nothing measured", 0.0f, 0.0f, 0.0f, 1.0f},
        {"empty range", 448.0f, 56.0f, 0.5f, 0.5f},
        {"reversed range", 448.0f, 56.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Slider s(c.bar, c.knob);
        s.minValue = c.min;
        s.maxValue = c.max;
        // The curve brings in a root, which would turn a negative share into NaN. A straight
        // slider would not show that.
        s.curve = 2.0f;
        // Each way of moving the knob is tried in turn on the same slider, so a bad number left by
        // one call would also spoil the ones after it.
        s.SetValue(0.7f);
        s.Adjust(1);
        s.AdjustBy(30.0f);
        s.SetFromPointer(100.0f);
        s.AddSnapValue(0.7f);
        EXPECT_TRUE(std::isfinite(s.knob));
        EXPECT_TRUE(std::isfinite(s.target));
        // The comparison is exact: the minimum must be handed back as it is, not worked out from
        // the knob. For the reversed range that is 1.0, the larger of the two.
        EXPECT_EQ(s.GetValue(), c.min);
        for (float p : s.snapPoints)
        {
            EXPECT_TRUE(std::isfinite(p));
        }
    }
}

class VMenuConfigSliderTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        VConfigVarMgr* config = VConfigVarMgr::GetInstance();
        config->RegisterFloat(section, key, 0.0f, &OnChanged);
        VConfigVar* var = config->GetVar(section, key);
        var->minimum = -1.0f;
        var->maximum = 1.0f;
        var->step = 0.05f;
        // The counter is static and outlives each test. It is cleared last, so nothing that
        // registering the variable might trigger is counted.
        notified = 0;
    }
    // Static because the variable takes a plain function as its callback, with no object to go
    // with it.
    static void OnChanged() { ++notified; }
    float Stored() const { return VConfigVarMgr::GetInstance()->GetVar(section, key)->value.f; }

    // A slider wired as VMenu::AddConfigSlider wires one.
    ConfigSlider* Wire(VMenu& menu, const char* display, const char* store)
    {
        auto* value = new VMenuLabel();
        // The menu owns the label from here on; the slider just points at it.
        menu.AddElement(value);
        auto* s = new ConfigSlider();
        s->valueElement = value;
        s->displayFormat = display;
        s->storeFormat = store;
        s->minValue = -1.0f;
        s->maxValue = 1.0f;
        // A step of 0.05 in a range of 2 is 0.025 of the bar, or 11.2 units. Measured against the
        // travel of 392 this changes the value by 11.2 / 392 * 2 = 0.057.
        s->stepFraction = 0.05f / 2.0f;
        // Must come before section and key are set: a slider that names no variable yet has
        // nothing to write, so showing the stored value does not notify. It must also follow the
        // label, the formats and the range, which it uses.
        s->SetValue(Stored());
        s->section = section;
        s->key = key;
        menu.AddElement(s);
        return s;
    }

    HashedString section = HashedString::FromText("SliderTest");
    HashedString key = HashedString::FromText("Level");
    static inline int32_t notified = 0;
};

TEST_F(VMenuConfigSliderTest, EveryKnobMoveWritesTheStoreFormatAndShowsTheDisplayFormat)
{
    VMenu menu;
    ConfigSlider* s = Wire(menu, "%+.2f", "%.1f");
    EXPECT_EQ(notified, 0) << "setting up writes nothing";
    EXPECT_EQ(s->valueElement->GetText(), "+0.00");
    s->SetValue(0.25f);
    EXPECT_EQ(s->valueElement->GetText(), "+0.25");
    EXPECT_FLOAT_EQ(Stored(), 0.2f) << "stored through its own format (\"%.1f\" of 0.25)";
    EXPECT_EQ(notified, 1);
    // The step starts from the knob's 0.25 and not from the stored 0.2: 0.25 - 0.057 = 0.193.
    // Starting from 0.2 would show +0.14.
    s->Adjust(-1);
    // One step is a twentieth of the bar's width, a little more of the travel.
    EXPECT_EQ(s->valueElement->GetText(), "+0.19");
    // At one decimal 0.193 is stored as 0.2 again, the number already there, and the change is
    // still announced.
    EXPECT_EQ(notified, 2);
    s->SetFromPointer(s->left);
    EXPECT_EQ(s->valueElement->GetText(), "-1.00");
    EXPECT_FLOAT_EQ(Stored(), -1.0f);
}

TEST_F(VMenuConfigSliderTest, ASliderWithoutTravelWritesNothingAndShowsTheMinimum)
{
    VMenu menu;
    ConfigSlider* s = Wire(menu, "%+.2f", "%+.2f");
    s->barWidth = 56.0f;
    // The new width counts only once the bar is measured again. Bar and knob are then both 56
    // wide, which leaves no travel.
    s->Layout();
    // Written straight into the variable, past its callback. It differs from the minimum, so a
    // stray write by the slider would be seen.
    VConfigVarMgr::GetInstance()->GetVar(section, key)->value.f = 0.5f;
    s->SetValue(0.5f);
    s->Adjust(1);
    s->AdjustBy(12.0f);
    EXPECT_EQ(notified, 0);
    EXPECT_FLOAT_EQ(Stored(), 0.5f);
    EXPECT_EQ(s->valueElement->GetText(), "-1.00");
}

TEST(VMenuConfigSliderFormatTest, OnlyOneFloatConversionIsUsedAsAFormat)
{
    struct Case
    {
        const char* format;
        const char* text;
    };
    // A format is used when it holds a single float conversion, with "%%" and plain text allowed
    // around it. Others fall back to "0.25", because "%s" or "%n" would make the formatter treat
    // the number as a pointer. Long results are cut at 15 characters, as with "%.99f" and the long
    // tail.
    const Case cases[] = {
        {"%+.2f", "+0.25"},     {"%.0f%%", "0%"},         {"%5.1f", "  0.2"},        {"%s", "0.25"},
        {"%n", "0.25"},         {"%f %f", "0.25"},        {"%d", "0.25"},            {"", "0.25"},
        {"x%.3e", "x2.500e-01"}, {"%.99f", "0.2500000000000"},       {"%.2f and a long tail", "0.25 and a long"},
    };
    for (const Case& c : cases)
    {
        const VString out = VMenuConfigSlider::FormatValue(VString(c.format), 0.25f);
        EXPECT_EQ(out, c.text) << c.format;
        EXPECT_LE(out.GetLength(), VMenuConfigSlider::kMaxValueText);
    }
}
} // namespace
