/*
 * Checks the balanced tree behind the map and the set by its inner structure as well as by its
 * results. Helpers read the nodes directly: one verifies links, order, stored heights and balance,
 * another turns a tree into text so that shapes can be compared. A slow reference tree applies the
 * same rebalancing rules with all heights counted afresh, and a random run feeds it, the map and a
 * std::map the same keys to compare shape and contents. The other tests cover key ordering,
 * iterator end markers, changes during a walk, and copying and moving.
 */
#include "foundation/VMap.h"
#include "foundation/VSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using IntMap = VMap<std::int32_t, std::int32_t>;
using Node = IntMap::Node;

// Checks links, order, stored heights and balance of a subtree; returns its
// height (-1 when empty) and counts its nodes.
template <typename N>
int CheckSubtree(const N* n, const N* parent, int& nodes, std::string& error)
{
    if (n == nullptr)
    {
        // With -1 for an empty subtree, the caller's + 1 gives a missing child a side height of 0
        // and a leaf child a side height of 1. A leaf itself returns max(0, 0) = 0.
        return -1;
    }
    ++nodes;
    if (n->parent != parent)
    {
        error = "wrong parent link";
    }
    // Written as a negated less-than so that equal keys count as an error too.
    if (n->left != nullptr && !(n->left->key < n->key))
    {
        error = "left key not smaller";
    }
    if (n->right != nullptr && !(n->key < n->right->key))
    {
        error = "right key not greater";
    }
    const int lh = CheckSubtree(n->left, n, nodes, error) + 1;
    const int rh = CheckSubtree(n->right, n, nodes, error) + 1;
    if (lh != n->leftHeight || rh != n->rightHeight)
    {
        // A later finding overwrites an earlier one, so the text names the last problem met; what
        // matters to the tests is that it stays empty.
        error = "stale side heights";
    }
    if (std::abs(lh - rh) > 1)
    {
        error = "unbalanced";
    }
    return std::max(lh, rh);
}

template <typename M>
std::string CheckTree(const M& map)
{
    std::string error;
    int nodes = 0;
    // The cast gives the null parent the same pointer type as the root. A plain nullptr would not
    // let the compiler deduce the node type.
    CheckSubtree(map.GetRoot(), static_cast<decltype(map.GetRoot())>(nullptr), nodes, error);
    // Catches nodes lost in a relink as well as a counter that was not kept in step.
    if (nodes != map.GetCount())
    {
        error = "count differs from the nodes";
    }
    return error;
}

template <typename M>
auto Keys(const M& map)
{
    std::vector<decltype(map.GetRoot()->key)> keys;
    for (auto it = map.Begin(); it.IsValid(); it.Next())
    {
        keys.push_back(it.node->key);
    }
    return keys;
}

// Shape as text, "(left key right)", for comparing trees.
template <typename N>
std::string Shape(const N* n)
{
    // Every missing child is printed as a dot, so different shapes with the same keys give
    // different texts. A root 2 with leaves 1 and 3 reads "((. 1 .) 2 (. 3 .))".
    if (n == nullptr)
    {
        return ".";
    }
    return "(" + Shape(n->left) + " " + std::to_string(n->key) + " " + Shape(n->right) + ")";
}

// The rebalancing rules applied literally: every step recomputes all heights
// from the top before deciding. The map must build the same shapes.
struct RefNode
{
    int key;
    RefNode* left = nullptr;
    RefNode* right = nullptr;
    RefNode* parent = nullptr;
    // Side heights count the edges down that side, 0 when there is no child. They hold only right
    // after Heights has run, because inserting and rotating do not update them.
    int lh = 0;
    int rh = 0;
};

// Model of the expected shapes, kept simple at the cost of speed: each Rebalance call climbs to
// the top and recounts the whole tree. It owns its nodes through raw pointers and frees them in
// the destructor.
class ReferenceTree
{
public:
    ~ReferenceTree() { Free(root); }

    void Insert(int key)
    {
        if (root == nullptr)
        {
            root = new RefNode{key};
            return;
        }
        // A rotation at the top makes another node the root, so the result has to be stored back.
        root = InsertAt(root, key);
    }

    void Erase(int key)
    {
        RefNode* n = root;
        while (n != nullptr && n->key != key)
        {
            n = key < n->key ? n->left : n->right;
        }
        if (n == nullptr)
        {
            return;
        }
        RefNode* p = n->parent;
        // The node that fills the gap is the predecessor if there is a left subtree, otherwise the
        // successor, and null for a leaf. This choice decides the resulting shape, so the map has
        // to make the same one.
        RefNode* r = n->left ? Rightmost(n->left) : (n->right ? Leftmost(n->right) : nullptr);
        RefNode* s = p;
        if (r != nullptr)
        {
            // Rebalancing starts at the lowest node whose subtrees change: r itself when it was a
            // direct child of n, otherwise the parent it leaves behind. It must be picked before
            // the links of r are rewritten below.
            s = r->parent == n ? r : r->parent;
            Replace(p, n, r);
            if (n->left && n->left != r)
                n->left->parent = r;
            if (n->right && n->right != r)
                n->right->parent = r;
            if (r->parent != n)
            {
                // Being the outermost node on its side, r has at most one child, and that child
                // moves up into the place r leaves.
                RefNode* c = r->left ? r->left : r->right;
                Replace(r->parent, r, c);
                if (c)
                    c->parent = r->parent;
            }
            r->parent = p;
            // Without this test a replacement that was a direct child of n would become its own
            // child. The same holds for the right side.
            if (n->left != r)
                r->left = n->left;
            if (n->right != r)
                r->right = n->right;
        }
        else
        {
            Replace(p, n, nullptr);
        }
        // No parent means n was the root. The replacement takes over, or null when the last node
        // goes.
        if (p == nullptr)
        {
            root = r;
        }
        delete n;
        // Climbs from the lowest changed node to the top. A rotation may put another node at this
        // spot, so the climb goes on from the returned node's parent, and the last value given to
        // root is the topmost node.
        while (s != nullptr)
        {
            RefNode* x = Rebalance(s);
            root = x;
            s = x->parent;
        }
    }

    RefNode* root = nullptr;

private:
    static void Free(RefNode* n)
    {
        if (n)
        {
            Free(n->left);
            Free(n->right);
            delete n;
        }
    }
    static RefNode* Leftmost(RefNode* n)
    {
        while (n->left)
            n = n->left;
        return n;
    }
    static RefNode* Rightmost(RefNode* n)
    {
        while (n->right)
            n = n->right;
        return n;
    }
    static void Replace(RefNode* p, RefNode* old, RefNode* now)
    {
        // The side is found by comparing with the old child. Without a parent there is no link to
        // change here, and the caller stores the new root.
        if (p)
            (p->left == old ? p->left : p->right) = now;
    }
    static int Heights(RefNode* n)
    {
        if (!n)
            return -1;
        n->lh = Heights(n->left) + 1;
        n->rh = Heights(n->right) + 1;
        return std::max(n->lh, n->rh);
    }
    static RefNode* RotR(RefNode* n)
    {
        RefNode* l = n->left;
        RefNode* p = n->parent;
        // The subtree between l and n in key order changes sides, from the right of l to the left
        // of n, so the order is kept. The chain 3, 2, 1 becomes 2 with children 1 and 3.
        l->parent = p;
        n->parent = l;
        n->left = l->right;
        if (n->left)
            n->left->parent = n;
        l->right = n;
        Replace(p, n, l);
        return l;
    }
    static RefNode* RotL(RefNode* n)
    {
        RefNode* r = n->right;
        RefNode* p = n->parent;
        r->parent = p;
        n->parent = r;
        n->right = r->left;
        if (n->right)
            n->right->parent = n;
        r->left = n;
        Replace(p, n, r);
        return r;
    }
    // Returns the node that now stands at the top of this subtree, which is n itself when nothing
    // was rotated.
    static RefNode* Rebalance(RefNode* n)
    {
        RefNode* top = n;
        while (top->parent)
            top = top->parent;
        Heights(top);
        // Right minus left, so a negative value means the node leans left.
        const int b = n->rh - n->lh;
        if (b == -2)
        {
            const int cb = n->left->rh - n->left->lh;
            // A left child leaning right needs an inner rotation first. For 3, 1, 2 the child 1
            // leans right: rotating it left puts 2 below 3, and rotating 3 right then makes 2 the
            // top.
            if (cb == 1)
                n->left = RotL(n->left);
            // Tests the child's balance from before the inner rotation. If it lies outside -1 to
            // 1, the node is returned without this rotation.
            return cb >= -1 && cb <= 1 ? RotR(n) : n;
        }
        if (b == 2)
        {
            const int cb = n->right->rh - n->right->lh;
            if (cb == -1)
                n->right = RotR(n->right);
            return cb >= -1 && cb <= 1 ? RotL(n) : n;
        }
        return n;
    }
    RefNode* InsertAt(RefNode* n, int key)
    {
        if (key < n->key)
        {
            if (n->left)
                n->left = InsertAt(n->left, key);
            else
            {
                n->left = new RefNode{key};
                n->left->parent = n;
            }
        }
        else if (n->key < key)
        {
            if (n->right)
                n->right = InsertAt(n->right, key);
            else
            {
                n->right = new RefNode{key};
                n->right->parent = n;
            }
        }
        // Runs as the recursion unwinds, so the lowest ancestor is balanced first. A key already
        // present matches neither branch and adds nothing.
        return Rebalance(n);
    }
};

} // namespace

TEST(VMap, InsertOrdersGiveBalancedShapes)
{
    struct Case
    {
        std::vector<int> keys;
        const char* shape;
    };
    // The first four rows force each kind of repair: a single rotation to the left and to the
    // right, then the two double ones. The last two show that different orders can end in the same
    // full tree.
    const Case cases[] = {
        {{1, 2, 3}, "((. 1 .) 2 (. 3 .))"},
        {{3, 2, 1}, "((. 1 .) 2 (. 3 .))"},
        {{3, 1, 2}, "((. 1 .) 2 (. 3 .))"},
        {{1, 3, 2}, "((. 1 .) 2 (. 3 .))"},
        {{4, 2, 6, 1, 3, 5, 7}, "(((. 1 .) 2 (. 3 .)) 4 ((. 5 .) 6 (. 7 .)))"},
        {{1, 2, 3, 4, 5, 6, 7}, "(((. 1 .) 2 (. 3 .)) 4 ((. 5 .) 6 (. 7 .)))"},
    };
    for (const Case& c : cases)
    {
        IntMap map;
        for (int k : c.keys)
        {
            map.Set(k, k * 10);
        }
        EXPECT_EQ(Shape(map.GetRoot()), c.shape);
        EXPECT_EQ(CheckTree(map), "");
    }
}

TEST(VMap, SetOverwritesExistingKeyWithoutCounting)
{
    IntMap map;
    map.Set(7, 1);
    map.Set(3, 2);
    EXPECT_EQ(map.GetCount(), 2);
    map.Set(7, 99);
    EXPECT_EQ(map.GetCount(), 2);
    ASSERT_NE(map.Find(7), nullptr);
    EXPECT_EQ(map.Find(7)->value, 99);
    EXPECT_EQ(map.Find(3)->value, 2);
    EXPECT_EQ(map.Find(4), nullptr);
    EXPECT_FALSE(map.Contains(4));
    EXPECT_TRUE(map.Contains(3));
}

TEST(VMap, KeyKindsSortByTheirOwnOrder)
{
    VMap<std::int32_t, int> signedMap;
    // The smallest value catches a comparison done by subtraction, which would overflow against
    // positive keys.
    for (std::int32_t k : {1, -1, 0, std::numeric_limits<std::int32_t>::min(), 5})
    {
        signedMap.Set(k, 0);
    }
    EXPECT_EQ(Keys(signedMap),
              (std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 5}));

    VMap<std::uint32_t, int> unsignedMap;
    // Compared as signed numbers, the two keys with the top bit set would wrongly come first.
    for (std::uint32_t k : {0xFFFFFFFFu, 0u, 0x80000000u, 7u})
    {
        unsignedMap.Set(k, 0);
    }
    EXPECT_EQ(Keys(unsignedMap), (std::vector<std::uint32_t>{0u, 7u, 0x80000000u, 0xFFFFFFFFu}));

    VMap<float, int> floatMap;
    for (float k : {2.5f, -0.5f, 0.0f, -3.0f, 1e9f})
    {
        floatMap.Set(k, 0);
    }
    EXPECT_EQ(Keys(floatMap), (std::vector<float>{-3.0f, -0.5f, 0.0f, 2.5f, 1e9f}));

    int objects[4] = {};
    VMap<int*, int> pointerMap;
    // Addresses inside one array rise with the index, so sorting by pointer must give the values
    // in index order.
    for (int i : {2, 0, 3, 1})
    {
        pointerMap.Set(&objects[i], i);
    }
    std::vector<int> order;
    for (auto it = pointerMap.Begin(); it.IsValid(); it.Next())
    {
        order.push_back(it.node->value);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(VMap, NanKeyMatchesNothing)
{
    VMap<float, int> map;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    map.Set(1.0f, 1);
    map.Set(nan, 2);
    map.Set(nan, 3);
    map.Set(-4.0f, 4);
    map.Set(nan, 5);
    // NaN equals nothing, itself included, so each of the three NaN inserts adds a node beside the
    // two numbers.
    EXPECT_EQ(map.GetCount(), 5);
    EXPECT_EQ(map.Find(nan), nullptr);
    map.Erase(nan);
    EXPECT_EQ(map.GetCount(), 5);
    // The NaN entries must not hide the numbers, whatever rotations did.
    EXPECT_TRUE(map.Contains(1.0f));
    EXPECT_TRUE(map.Contains(-4.0f));
    std::vector<int> order;
    for (auto it = map.Begin(); it.IsValid(); it.Next())
    {
        order.push_back(it.node->value);
    }
    // The walk gives the numbers in key order, -4 before 1, and then the NaN entries in the order
    // they were added.
    EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 3, 5}));
}

TEST(VMap, EraseMovesPredecessorElseSuccessorIntoPlace)
{
    // 2 has two children: its predecessor 1 takes its place.
    IntMap map;
    for (int k : {2, 1, 3})
    {
        map.Set(k, k);
    }
    map.Erase(2);
    EXPECT_EQ(Shape(map.GetRoot()), "(. 1 (. 3 .))");

    // 2 has only a right subtree: the leftmost node there, 3, moves up.
    IntMap right;
    for (int k : {2, 1, 5, 4, 6, 3})
    {
        right.Set(k, k);
    }
    // Inserting 3 makes the root 2 lean right by two while its right child 5 leans left. Rotating
    // 5 right and then 2 left brings 4 to the top.
    ASSERT_EQ(Shape(right.GetRoot()), "(((. 1 .) 2 (. 3 .)) 4 (. 5 (. 6 .)))");
    // Taking 1 away first leaves 2 with just its right child, which is the case without a
    // predecessor.
    right.Erase(1);
    right.Erase(2);
    EXPECT_EQ(Shape(right.GetRoot()), "((. 3 .) 4 (. 5 (. 6 .)))");
    EXPECT_EQ(CheckTree(right), "");
}

TEST(VMap, ErasingEverythingLeavesAnEmptyRoot)
{
    IntMap map;
    map.Erase(5);
    EXPECT_EQ(map.GetRoot(), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
    map.Set(5, 1);
    map.Erase(6);
    EXPECT_EQ(map.GetCount(), 1);
    map.Erase(5);
    EXPECT_EQ(map.GetRoot(), nullptr);
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(VMap, ManyInsertsAndErasesStayBalancedAndMatchTheRules)
{
    // The fixed seed makes a failing run repeat step for step.
    std::mt19937 rng(1234);
    // 1001 possible keys over 4000 steps make overwrites and erases of present keys common.
    std::uniform_int_distribution<int> keyOf(-500, 500);
    IntMap map;
    ReferenceTree reference;
    std::map<int, int> expected;
    for (int step = 0; step < 4000; ++step)
    {
        const int key = keyOf(rng);
        if (rng() % 3 == 0)
        {
            map.Erase(key);
            reference.Erase(key);
            expected.erase(key);
        }
        else
        {
            map.Set(key, step);
            reference.Insert(key);
            expected[key] = step;
        }
        // Checking the whole tree is costly, so it is done every 97th step, starting with step 0,
        // and once more at the end.
        if (step % 97 == 0)
        {
            ASSERT_EQ(CheckTree(map), "") << "after step " << step;
            ASSERT_EQ(Shape(map.GetRoot()), Shape(reference.root)) << "after step " << step;
        }
    }
    EXPECT_EQ(CheckTree(map), "");
    EXPECT_EQ(Shape(map.GetRoot()), Shape(reference.root));
    ASSERT_EQ(map.GetCount(), static_cast<int>(expected.size()));
    auto it = map.Begin();
    for (const auto& [key, value] : expected)
    {
        ASSERT_TRUE(it.IsValid());
        EXPECT_EQ(it.node->key, key);
        EXPECT_EQ(it.node->value, value);
        it.Next();
    }
    EXPECT_EQ(it.node, IntMap::Iterator::PastEnd());
}

TEST(VMap, SequentialInsertsKeepLogarithmicHeight)
{
    IntMap map;
    for (int k = 0; k < 10000; ++k)
    {
        map.Set(k, k);
    }
    EXPECT_EQ(CheckTree(map), "");
    // An AVL tree of 10000 nodes is at most 1.44 log2(n) high.
    EXPECT_LE(IntMap::Height(map.GetRoot()), 19);
    for (int k = 0; k < 10000; k += 2)
    {
        map.Erase(k);
    }
    EXPECT_EQ(CheckTree(map), "");
    EXPECT_EQ(map.GetCount(), 5000);
}

TEST(VMap, IteratorMarkers)
{
    IntMap empty;
    IntMap::Iterator it = empty.Begin();
    // In an empty map the iterator holds null, which is neither of the two end markers, and moving
    // it either way leaves it null.
    EXPECT_EQ(it.node, nullptr);
    it.Next();
    EXPECT_EQ(it.node, nullptr);
    it.Prev();
    EXPECT_EQ(it.node, nullptr);

    IntMap map;
    for (int k : {20, 10, 30})
    {
        map.Set(k, k);
    }
    it = map.Begin();
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it.node->key, 10);
    it.Prev();
    // Stepping off either end leaves a marker in place of a node. Further steps outwards stay on
    // it, and one step back inwards returns to the outermost key. A marker must not be
    // dereferenced, so IsValid comes first.
    EXPECT_EQ(it.node, IntMap::Iterator::BeforeFirst());
    EXPECT_FALSE(it.IsValid());
    it.Prev();
    EXPECT_EQ(it.node, IntMap::Iterator::BeforeFirst());
    it.Next();
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it.node->key, 10);

    it = map.Last();
    EXPECT_EQ(it.node->key, 30);
    it.Next();
    EXPECT_EQ(it.node, IntMap::Iterator::PastEnd());
    it.Next();
    EXPECT_EQ(it.node, IntMap::Iterator::PastEnd());
    it.Prev();
    EXPECT_EQ(it.node->key, 30);

    std::vector<int> backwards;
    for (it = map.Last(); it.IsValid(); it.Prev())
    {
        backwards.push_back(it.node->key);
    }
    EXPECT_EQ(backwards, (std::vector<int>{30, 20, 10}));
}

TEST(VMap, WalkSurvivesInsertsAndErasesOfOtherKeys)
{
    IntMap map;
    for (int k = 0; k < 20; k += 2)
    {
        map.Set(k, k);
    }
    std::vector<int> seen;
    for (IntMap::Iterator it = map.Begin(); it.IsValid(); it.Next())
    {
        const int key = it.node->key;
        seen.push_back(key);
        if (key == 6)
        {
            map.Set(7, 0);  // after the current key: visited
            map.Set(-1, 0); // before it: not visited
            map.Erase(10);  // another key: relinked, never visited
            map.Set(6, 66); // overwrite in place
        }
    }
    // The iterator keeps standing on the node of 6 while the tree around it is relinked, so it
    // finds its next key in the tree as it is at that moment.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4, 6, 7, 8, 12, 14, 16, 18}));
    EXPECT_EQ(map.Find(6)->value, 66);
    EXPECT_EQ(CheckTree(map), "");
}

TEST(VMap, FindOrAddInsertsDefaultOnce)
{
    VMap<std::int32_t, float> map;
    VMap<std::int32_t, float>::Node* first = map.FindOrAdd(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 0.0f);
    EXPECT_EQ(map.GetCount(), 1);
    first->value = 2.5f;
    // The second call returns the very same node, so the value set through the first pointer is
    // still there.
    EXPECT_EQ(map.FindOrAdd(4), first);
    EXPECT_EQ(map[4], 2.5f);
    // Indexing a missing key adds it with 0.0, to which 1.0 is then added.
    map[9] += 1.0f;
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Find(9)->value, 1.0f);
}

TEST(VMap, GetOrEmptyNeverInserts)
{
    VMap<std::int32_t, std::string> map;
    map.Set(1, "one");
    EXPECT_EQ(map.GetOrEmpty(1), "one");
    EXPECT_EQ(map.GetOrEmpty(2), "");
    // Misses share one empty value, so a reference can be returned without inserting anything.
    EXPECT_EQ(&map.GetOrEmpty(2), &map.GetOrEmpty(3));
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(VMap, CopiesAreDeepAndCopyFromMerges)
{
    VMap<std::int32_t, VMap<std::int32_t, std::string>> outer;
    outer[1].Set(10, "a");
    outer[2].Set(20, "b");

    auto copy = outer;
    copy[1].Set(10, "changed");
    copy[1].Set(11, "new");
    EXPECT_EQ(outer.Find(1)->value.GetOrEmpty(10), "a");
    // The inner maps must be copied as well; shared nodes would let the new key 11 show up here.
    EXPECT_EQ(outer.Find(1)->value.GetCount(), 1);
    EXPECT_EQ(copy.Find(1)->value.GetCount(), 2);

    IntMap target;
    target.Set(1, 100);
    target.Set(5, 500);
    IntMap source;
    source.Set(1, 1);
    source.Set(2, 2);
    target.CopyFrom(source);
    // Merging overwrites key 1, adds key 2 and leaves key 5, which the source lacks. The
    // assignment below replaces everything, so 5 disappears there.
    EXPECT_EQ(Keys(target), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(target.Find(1)->value, 1);
    EXPECT_EQ(target.Find(5)->value, 500);

    target = source;
    EXPECT_EQ(Keys(target), (std::vector<int>{1, 2}));
    // An assignment that cleared the target before copying would lose all entries here.
    target = target;
    EXPECT_EQ(Keys(target), (std::vector<int>{1, 2}));

    IntMap moved = std::move(target);
    EXPECT_EQ(Keys(moved), (std::vector<int>{1, 2}));
    EXPECT_EQ(target.GetCount(), 0);
    // The moved-from map has to let go of its nodes, or both maps would own and free the same
    // tree.
    EXPECT_EQ(target.GetRoot(), nullptr);
}

TEST(VSet, InsertIgnoresDuplicatesAndEraseRemoves)
{
    VSet<std::uint32_t> set;
    for (std::uint32_t k : {5u, 0xFFFFFFFFu, 1u, 5u, 1u})
    {
        set.Insert(k);
    }
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(Keys(set), (std::vector<std::uint32_t>{1u, 5u, 0xFFFFFFFFu}));
    EXPECT_TRUE(set.Contains(5u));
    set.Erase(5u);
    set.Erase(6u);
    EXPECT_FALSE(set.Contains(5u));
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_EQ(CheckTree(set), "");

    VSet<std::uint32_t> copy = set;
    copy.Insert(7u);
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_EQ(copy.GetCount(), 3);

    VSet<std::uint32_t> empty;
    EXPECT_EQ(empty.Begin().node, nullptr);
}
