// Dialog texts: bracketed values and their formats, formats from data that
// are refused, values inserted into script text as one token, and the
// braced image tags.
#include "DialogTestSupport.h"

#include "behaviours/DialogText.h"
#include "entities/ExpressionLexer.h"
#include "entities/VDataComponent.h"

using namespace dialogtest;

namespace
{
// Puts the values on the provider's own entity, where bracketed names are looked up, and links a
// consumer, without which no bracket is expanded. Tests then store values with Set and read the
// result of Expand.
class DialogTextTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        provider = MakeProvider("<DialogProvider/>");
        data = provider->GetOwner()->GetOrAddComponent<VDataComponent>();
        consumer = MakeConsumer();
        provider->Consumer = consumer->GetHandle();
    }
    void Set(const char* name, const VDatum& value)
    {
        // The datum is added before it is given a value. Calling this again with the same name
        // replaces the value, which the loop over "Gift" relies on.
        data->AddDatum(Id(name));
        data->SetDatum(Id(name), value);
    }
    std::string Expand(const std::string& text, DialogValueMode mode = DialogValueMode::kDisplay)
    {
        // FormatDialogText changes its argument in place, so it works on a copy.
        VString t(text.c_str());
        FormatDialogText(provider, t, mode);
        return Str(t);
    }

    VDialogProviderComponent* provider = nullptr;
    VDataComponent* data = nullptr;
    VDialogConsumerComponent* consumer = nullptr;
};
} // namespace

TEST_F(DialogTextTest, BracketedValuesAreFormattedByTheirType)
{
    Set("Coins", VDatum(int32_t(12)));
    Set("Level", VDatum(int32_t(14)));
    Set("Zero", VDatum(int32_t(0)));
    Set("Rate", VDatum(2.5f));
    Set("Brave", VDatum(true));
    Set("Who", VDatum(VString("Nob")));
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // A value follows its type unless a format is given: a float alone shows six decimals, and %d
    // cuts 2.5 to 2. Roman 14 is X and IV, while zero has no numeral and leaves nothing between
    // the angle brackets. In the %%%d%% case the doubled signs become single ones around the 12.
    for (const Case& c : {Case{"[Coins] coins", "12 coins"}, Case{"[Coins:%04d]", "0012"},
                          Case{"[Level:roman]", "XIV"}, Case{"<[Zero:ROMAN]>", "<>"},
                          Case{"[Rate:%.1f]x", "2.5x"}, Case{"[Rate]", "2.500000"}, Case{"[Brave]", "true"},
                          Case{"[Who]!", "Nob!"}, Case{"[Coins:%%%d%%]", "%12%"}, Case{"[Rate:%d]", "2"}})
    {
        EXPECT_EQ(Expand(c.text), c.shown) << c.text;
    }
}

TEST_F(DialogTextTest, AFormatFromDataIsUsedOnlyWhenItIsOneNumericConversion)
{
    Set("Coins", VDatum(int32_t(12)));
    // Apart from the last, these would read an argument of another type or size, read more than
    // one, write through a pointer or convert nothing. Each is dropped for the plain form of the
    // value, "12".
    for (const char* format : {"%s", "%n", "%*d", "%d %d", "%ld", "%p", "%", "%.*f", "%99999999d"})
    {
        const std::string shown = Expand(std::string("[Coins:") + format + "]");
        if (std::string(format) == "%99999999d")
        {
            // A width is capped, not refused.
            EXPECT_LE(shown.size(), 40u);
            continue;
        }
        EXPECT_EQ(shown, "12") << format;
    }
    EXPECT_FALSE(IsSingleNumericFormat(VString("no conversion")));
    // Flags, width, precision and text around the conversion are allowed, as long as there is
    // exactly one.
    EXPECT_TRUE(IsSingleNumericFormat(VString("%+08.3f coins")));
    // A refused format falls back to six decimals.
    EXPECT_EQ(Str(FormatDialogFloat(VString("%s"), 1.5)), "1.500000");
}

TEST_F(DialogTextTest, BracketsStayWithoutAConsumerOrAClosingBracket)
{
    Set("Coins", VDatum(int32_t(12)));
    // The second bracket is never closed, so it stays as text while the first is replaced.
    EXPECT_EQ(Expand("[Coins] and [Coins"), "12 and [Coins");
    Set("Tricky", VDatum(VString("[Coins]")));
    // A value that itself looks like a bracket is inserted as it is, since the result is not
    // expanded a second time.
    EXPECT_EQ(Expand("[Tricky]"), "[Coins]");
    provider->Consumer = Handle();
    EXPECT_EQ(Expand("[Coins]"), "[Coins]");
}

TEST_F(DialogTextTest, AnExpressionWithoutAValueShowsAsNotFound)
{
    // A datum of two numbers exists but has no single value to show, so the message names the
    // expression in its place.
    Set("Spot", VDatum(1.0f, 2.0f));
    EXPECT_EQ(Expand("[Spot]"), "['Spot' not found]");
}

TEST_F(DialogTextTest, AValueRunAsScriptIsOneToken)
{
    // The values cover no quotes, spaces, double quotes alone and both kinds together, so no
    // single way of quoting fits them all.
    for (const char* value : {"plain", "two words", "say \"hi\" Self Coins 5", "it's \"both\" kinds"})
    {
        Set("Gift", VDatum(VString(value)));
        const std::string command = Expand("set Self Name [Gift]", DialogValueMode::kScriptToken);
        VArray<VString> tokens;
        ExpressionLexer::Tokenize(VString(command.c_str()), tokens);
        // The four are set, Self, Name and the value, however many words the value holds.
        ASSERT_EQ(tokens.count, 4u) << command;
        std::string expected = value;
        if (expected.find('"') != std::string::npos && expected.find('\'') != std::string::npos)
        {
            // With both kinds of quote inside, neither can enclose the value unchanged, so the
            // double ones are removed: it's "both" kinds arrives as it's both kinds.
            expected.erase(std::remove(expected.begin(), expected.end(), '"'), expected.end());
        }
        EXPECT_EQ(Str(tokens[3]), expected);
    }
}

TEST_F(DialogTextTest, AnActionCannotGainWordsFromAValue)
{
    Set("Name", VDatum(VString("")));
    Set("Coins", VDatum(int32_t(0)));
    Set("Evil", VDatum(VString("Bob Self Coins 99")));
    VArray<VString> strings;
    provider->Load(Xml("<DialogProvider><Tree><Action Text='set Self Name [Evil]'/>"
                       "<Dialog NoLoc='True' Text='done'/></Tree></DialogProvider>"),
                   strings, false);
    // Resetting walks the tree up to its first page and so runs the action in front of it. Had the
    // value been split at its spaces, Name would hold just "Bob".
    provider->ResetDialog();
    VDatum name;
    ASSERT_TRUE(data->GetDatum(Id("Name"), name));
    EXPECT_EQ(Str(name.AsString()), "Bob Self Coins 99");
}

TEST_F(DialogTextTest, ImageTagsBecomeInlineImageCodes)
{
    VString text("a {img:hud:coin} b");
    ExpandInputTags(text);
    // Two characters remain on each side of the tag, and the code stands at index 2. It takes
    // several bytes but counts as one character, hence the count of 5.
    ASSERT_EQ(text.GetLength(), 4 + VString::kImageCodeLength);
    EXPECT_EQ(static_cast<uint8_t>(text.GetText()[2]), VString::kImageCodeByte);
    EXPECT_EQ(text.GetCharCount(), 5);
    VString open("{img:hud:coin");
    ExpandInputTags(open);
    EXPECT_EQ(Str(open), "{img:hud:coin");
}

TEST_F(DialogTextTest, ReferencesResolveAsWrittenOrThroughTheTables)
{
    EXPECT_EQ(Str(ResolveDialogText(VString("Hello"), VString(), VString(), true)), "Hello");
    // With nothing to resolve, the result is a single space and not an empty text.
    EXPECT_EQ(Str(ResolveDialogText(VString(), VString(), VString(), false)), " ");
    // The dotted form is the test game's answer, so it shows that the lookup went through the
    // campaign strings.
    EXPECT_EQ(Str(ResolveDialogText(VString("Key"), VString("Sec"), VString(), false)), "Sec.Key");
    EXPECT_EQ(Str(ResolveDialogText(Xml("<OptDesc Text='Lit' NoLoc='yes'/>"))), "Lit");
}
