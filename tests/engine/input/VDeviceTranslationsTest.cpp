// Device translations: the shipped document, the selected device's record
// and the XML export.
#include "ActionTestSupport.h"

#include "foundation/EZNode.h"

#include <fstream>
#include <sstream>

using namespace inputtest;

namespace
{
// Builds a small device translation document in memory and checks how VDeviceTranslations loads
// it, looks up the record of the selected device and writes the records out as XML. Descriptor,
// Translation and Document nest into one tree: a device holds translations, and each translation
// pairs a default input with its replacement. Both tests load that same tree, so a change to
// Document alters the pair counts in the first test and the expected text in the second.
EZNode Descriptor(const char* name, const char* type, const char* input, const char* key, const char* value)
{
    EZNode n;
    n.SetName(Id(name));
    n.SetText(Id("Type"), type);
    n.SetText(Id("Input"), input);
    // A null key leaves the node with only its type and input, as for the slider entry in
    // Document.
    if (key != nullptr)
    {
        n.SetText(Id(key), value);
    }
    return n;
}

EZNode Translation(const EZNode& def, const EZNode& now)
{
    EZNode t;
    t.SetName(Id("Translation"));
    t.AddChild(def);
    t.AddChild(now);
    return t;
}

EZNode Document()
{
    EZNode device;
    device.SetName(Id("Device"));
    // The ids are hex text in mixed case, and the types below are spelled both Button and button;
    // the lookups and kinds expected later hold only if case is ignored.
    device.SetText(Id("VID"), "045E");
    device.SetText(Id("PID"), "028e");
    // Carries quotes, angle brackets and an ampersand so that the export has each of them to
    // escape.
    device.SetText(Id("Name"), "Pad \"Pro\" <2> & co");
    device.AddChild(Translation(Descriptor("DefInput", "Button", "4", "Index", "4096"),
                                Descriptor("NewInput", "button", "3", "Index", "1")));
    device.AddChild(Translation(Descriptor("DefInput", "axis", "34", "Speed", "-1.0"),
                                Descriptor("NewInput", "slider", "4", nullptr, nullptr)));
    EZNode bare;
    bare.SetName(Id("Device"));
    bare.SetText(Id("Name"), "No ids");
    EZNode devices;
    devices.SetName(Id("Devices"));
    devices.AddChild(device);
    devices.AddChild(bare);
    EZNode root;
    root.SetName(Id("Root"));
    root.AddChild(devices);
    return root;
}
} // namespace

TEST_F(ActionTest, TheDocumentAddsRecordsByVendorAndProduct)
{
    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    t->Load(Document());
    t->Load(Document()); // the document adds to what a record holds
    const VDeviceTranslation* rec = t->Find(VDeviceTranslations::MakeKey(0x045E, 0x028E));
    ASSERT_NE(rec, nullptr);
    // Two translations loaded twice give 4 pairs; a load that replaced the record would leave 2.
    ASSERT_EQ(rec->pairs.count, 4u);
    EXPECT_EQ(rec->pairs[0].defInput.kind, BindingDesc::kButton);
    EXPECT_EQ(rec->pairs[0].defInput.index, 4096);
    EXPECT_EQ(rec->pairs[0].newInput.input, 3);
    EXPECT_EQ(rec->pairs[1].defInput.kind, BindingDesc::kAxis);
    // The Speed text of an axis descriptor ends up as the direction of the binding.
    EXPECT_FLOAT_EQ(rec->pairs[1].defInput.direction, -1.0f);
    EXPECT_EQ(rec->pairs[1].newInput.kind, BindingDesc::kNone); // unknown type: all zero
    EXPECT_EQ(rec->pairs[1].newInput.input, 0);
    ASSERT_NE(t->Find(0), nullptr); // no ids: keyed 0
    EXPECT_STREQ(t->Find(0)->name.GetText(), "No ids");

    // With nothing selected the current record is key 0's; an unknown device
    // gets the shared empty record and nothing is created.
    EXPECT_STREQ(t->GetCurrent().name.GetText(), "No ids");
    handler->devices.Add(VInputDevice());
    // No record has the ids 0001 and 0002, so this device stands for one the document does not
    // know.
    handler->devices[0].vendorId = 0x0001;
    handler->devices[0].productId = 0x0002;
    handler->selectedDevice = 0;
    EXPECT_EQ(t->GetCurrent().pairs.count, 0u);
    EXPECT_EQ(t->GetRecords().GetCount(), 2);

    // The first pair creates the missing record, taking the count from 2 to 3, and the second goes
    // into that same record. ClearCurrent then empties the pairs but keeps the record, so the
    // count stays at 3.
    t->AddPair(BindingDesc::Button(4, 1), BindingDesc::Button(3, 2));
    t->AddPair(BindingDesc::Button(4, 2), BindingDesc::Button(3, 3));
    EXPECT_EQ(t->GetCurrent().pairs.count, 2u);
    t->ClearCurrent();
    EXPECT_EQ(t->GetCurrent().pairs.count, 0u);
    EXPECT_EQ(t->GetRecords().GetCount(), 3);
    handler->selectedDevice = -1;
}

TEST_F(ActionTest, TheExportWritesEveryRecordWithItsAttributesEscaped)
{
    VDeviceTranslations* t = VDeviceTranslations::GetInstance();
    t->Load(Document());
    const std::string xml = t->BuildXml();
    // The record without ids comes first although it was loaded second. The slider pair has no
    // newinput line, because its unknown type was loaded as kNone. Speeds are written with six
    // decimals, and lines end in CR LF.
    const std::string expected = "<devices>\r\n"
                                 "\t<device vid=\"0000\" pid=\"0000\" name=\"No ids\">\r\n"
                                 "\t</device>\r\n"
                                 "\t<device vid=\"045e\" pid=\"028e\" name=\"Pad &quot;Pro&quot; &lt;2&gt; &amp; co\">\r\n"
                                 "\t\t<translation>\r\n"
                                 "\t\t\t<definput type=\"button\" input=\"4\" index=\"4096\" />\r\n"
                                 "\t\t\t<newinput type=\"button\" input=\"3\" index=\"1\" />\r\n"
                                 "\t\t</translation>\r\n"
                                 "\t\t<translation>\r\n"
                                 "\t\t\t<definput type=\"axis\" input=\"34\" speed=\"-1.000000\" />\r\n"
                                 "\t\t</translation>\r\n"
                                 "\t</device>\r\n"
                                 "</devices>\r\n";
    EXPECT_EQ(xml, expected);

    platformtest::TempFolder folder;
    const std::string path = EngineForm(folder.Path("DeviceTranslations_VOST.xml"));
    ASSERT_TRUE(t->ExportXml(path.c_str()));
    // Binary mode keeps the CR LF pairs as written; a text-mode read on Windows would turn them
    // into LF and the comparison would fail.
    std::ifstream in(folder.Path("DeviceTranslations_VOST.xml"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), expected);
}
