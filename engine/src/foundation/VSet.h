// Ordered set on the same AVL tree as VMap, without values.
#pragma once

#include "foundation/VAvlTree.h"

// Keeps unique keys in order by giving the shared AVL tree a node that has a key, links and
// subtree heights but no value. The set itself adds only insertion, which looks a key up and links
// a new node if it is absent, and copying, which inserts the other set's keys one by one.
template <typename K>
struct VSetNode
{
    explicit VSetNode(const K& k) : key(k) {}

    K key;
    VSetNode* left = nullptr;
    VSetNode* right = nullptr;
    VSetNode* parent = nullptr;
    std::int32_t leftHeight = 0;
    std::int32_t rightHeight = 0;
};

template <typename K, typename Order = VMapKeyOrder<K>>
class VSet : public VAvlTree<VSetNode<K>, Order>
{
    using Tree = VAvlTree<VSetNode<K>, Order>;

public:
    using Node = VSetNode<K>;
    using Iterator = typename Tree::Iterator;

    VSet() = default;
    VSet(const VSet& other) : Tree() { CopyFrom(other); }
    VSet(VSet&&) noexcept = default;
    VSet& operator=(VSet&&) noexcept = default;
    VSet& operator=(const VSet& other)
    {
        // Without this test, assigning a set to itself would clear the keys it is about to copy.
        if (this != &other)
        {
            this->Clear();
            CopyFrom(other);
        }
        return *this;
    }

    // Adds the key when absent.
    void Insert(const K& key)
    {
        Node* parent = nullptr;
        // When the key is absent, Locate leaves in parent the node that the new one is linked
        // under.
        if (this->Locate(key, &parent) == nullptr)
        {
            this->Link(new Node(key), parent);
        }
    }

    // Adds to the keys already here: copying {2, 3} into {1, 2} gives {1, 2, 3}. Assignment
    // therefore clears first.
    void CopyFrom(const VSet& other)
    {
        if (this == &other)
        {
            return;
        }
        for (Iterator it = other.Begin(); it.IsValid(); it.Next())
        {
            Insert(it.node->key);
        }
    }
};
