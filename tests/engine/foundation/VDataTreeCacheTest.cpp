/*
 * Checks that the document cache asks for each name once and keeps the answer, whether that was a
 * document, a damaged file or nothing. The fixture writes documents into a temporary folder, which
 * the stream manager serves to the cache, so a test can change a file behind the cache's back and
 * see that the old answer stays. Number keys reach documents through the cache's alias map.
 */
#include "foundation/VDataTreeCache.h"
#include "foundation/VStreamMgr.h"

#include "engine/foundation/UserFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

class VDataTreeCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VStreamMgr::GetInstance()->AddFolderSource(foundationtest::EngineForm(mFolder.Path()).c_str());
        mCache = VDataTreeCache::GetInstance();
    }
    void TearDown() override
    {
        // The cache goes before the stream manager it reads through, the reverse of the order in
        // SetUp.
        VDataTreeCache::DestroyInstance();
        VStreamMgr::DestroyInstance();
    }

    void WriteDocument(const std::string& name, const char* value)
    {
        EZNode root;
        root.SetName(Id("Doc"));
        root.SetText(Id("Value"), value);
        std::string bytes;
        ASSERT_TRUE(EZNode::WriteDocument(bytes, root));
        // Truncating lets a second call with the same name replace the document, which the
        // load-once test needs.
        std::ofstream out(mFolder.Path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    platformtest::TempFolder mFolder;
    VDataTreeCache* mCache = nullptr;
};

TEST_F(VDataTreeCacheTest, MissingFileStaysMissing)
{
    // This first miss is what gets remembered: the file written next stays invisible, even under a
    // spelling in another case.
    EXPECT_TRUE(mCache->Get(Id("late.vdd")).IsNull());
    WriteDocument("late.vdd", "here now");
    EXPECT_FALSE(mCache->Exists(Id("late.vdd")));
    EXPECT_TRUE(mCache->Get(Id("LATE.vdd")).IsNull());
}

TEST_F(VDataTreeCacheTest, LoadsOnceAndKeepsTheDocument)
{
    WriteDocument("doc.vdd", "first");
    const EZNode& doc = mCache->Get(Id("doc.vdd"));
    ASSERT_FALSE(doc.IsNull());
    EXPECT_EQ(doc.GetName(), Id("Doc"));
    WriteDocument("doc.vdd", "second");
    const EZNode& again = mCache->Get(Id("doc.vdd"));
    // The same address means that references handed out earlier stay valid and no second copy was
    // loaded.
    EXPECT_EQ(&again, &doc);
    EXPECT_EQ(std::string(again.GetValue(Id("Value")).GetText()), "first");
}

TEST_F(VDataTreeCacheTest, NoneAndEmptyNamesGiveTheNullNode)
{
    EXPECT_TRUE(mCache->Get(HashedString::None()).IsNull());
    EXPECT_TRUE(mCache->Get(Id("")).IsNull());
}

TEST_F(VDataTreeCacheTest, DamagedDocumentIsRefusedOnce)
{
    {
        std::ofstream out(mFolder.Path("bad.vdd"), std::ios::binary);
        // Only the first five bytes of a document, so loading starts but cannot finish.
        out << "VDDT\x01";
    }
    const EZNode& bad = mCache->Get(Id("bad.vdd"));
    // A damaged file gives an empty node that is not null, which sets it apart from a missing one.
    EXPECT_FALSE(bad.IsNull());
    EXPECT_EQ(bad.GetValues().GetCount(), 0);
    EXPECT_EQ(&mCache->Get(Id("bad.vdd")), &bad);
}

TEST_F(VDataTreeCacheTest, AliasesResolveAndFindTheHighestKey)
{
    WriteDocument("camp.vdd", "c");
    HashedString low(5u);
    HashedString high(9000u);
    mCache->GetAliasMap().Set(low, Id("camp.vdd"));
    mCache->GetAliasMap().Set(high, Id("camp.vdd"));
    EXPECT_EQ(mCache->GetByKey(low).GetName(), Id("Doc"));
    // Both 5 and 9000 lead to this document, and the reverse search must settle on the larger key.
    EXPECT_EQ(mCache->FindId(Id("camp.vdd")), high);
    EXPECT_TRUE(mCache->FindId(Id("other.vdd")).IsNone());

    HashedString unknown(777u);
    EXPECT_TRUE(mCache->GetByKey(unknown).IsNull());
    // Looking up an unknown key adds it to the map with an empty name, so a plain lookup changes
    // the map.
    ASSERT_TRUE(mCache->GetAliasMap().Contains(unknown));
    EXPECT_TRUE(mCache->GetAliasMap().GetOrEmpty(unknown).IsNone());
}

} // namespace
