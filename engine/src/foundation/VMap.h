// Ordered map on an AVL tree: unique keys, values held in the nodes, in-order
// iteration. Embedded by value; copying a map copies every entry.
#pragma once

#include "foundation/VAvlTree.h"

template <typename K, typename V>
struct VMapNode
{
    VMapNode(const K& k, const V& v) : value(v), key(k) {}
    VMapNode(const K& k, V&& v) : value(static_cast<V&&>(v)), key(k) {}

    V value;
    K key;
    VMapNode* left = nullptr;
    VMapNode* right = nullptr;
    VMapNode* parent = nullptr;
    std::int32_t leftHeight = 0;
    std::int32_t rightHeight = 0;
};

// Keys order by Order (see VMapKeyOrder). Values that are pointers are not owned.
template <typename K, typename V, typename Order = VMapKeyOrder<K>>
class VMap : public VAvlTree<VMapNode<K, V>, Order>
{
    using Tree = VAvlTree<VMapNode<K, V>, Order>;

public:
    using Node = VMapNode<K, V>;
    using Iterator = typename Tree::Iterator;

    VMap() = default;
    VMap(const VMap& other) : Tree() { CopyFrom(other); }
    VMap(VMap&&) noexcept = default;
    VMap& operator=(VMap&&) noexcept = default;
    VMap& operator=(const VMap& other)
    {
        if (this != &other)
        {
            this->Clear();
            CopyFrom(other);
        }
        return *this;
    }

    // Inserts the entry, or overwrites the value of an existing key.
    void Set(const K& key, const V& value)
    {
        Node* parent = nullptr;
        if (Node* found = this->Locate(key, &parent))
        {
            found->value = value;
            return;
        }
        this->Link(new Node(key, value), parent);
    }

    // The same, moving the value in.
    void Set(const K& key, V&& value)
    {
        Node* parent = nullptr;
        if (Node* found = this->Locate(key, &parent))
        {
            found->value = static_cast<V&&>(value);
            return;
        }
        this->Link(new Node(key, static_cast<V&&>(value)), parent);
    }

    // The node of the key; an absent key is first inserted with a
    // default-constructed value.
    Node* FindOrAdd(const K& key)
    {
        Node* parent = nullptr;
        if (Node* found = this->Locate(key, &parent))
        {
            return found;
        }
        Node* fresh = new Node(key, V());
        this->Link(fresh, parent);
        return fresh;
    }

    V& operator[](const K& key) { return FindOrAdd(key)->value; }

    // The value of the key, or one shared default value when absent.
    // Never inserts.
    const V& GetOrEmpty(const K& key) const
    {
        if (const Node* found = this->Find(key))
        {
            return found->value;
        }
        static const V empty{};
        return empty;
    }

    // Sets every entry of the other map here, in key order; existing keys
    // are overwritten, other entries stay.
    void CopyFrom(const VMap& other)
    {
        if (this == &other)
        {
            return;
        }
        for (Iterator it = other.Begin(); it.IsValid(); it.Next())
        {
            Set(it.node->key, it.node->value);
        }
    }
};
