// The AVL tree shared by VMap and VSet: ordering of keys, search, rebalancing,
// erase and in-order walks. Nodes keep parent links so that an iterator needs
// only its node to find the next one.
#pragma once

#include <cstdint>
#include <utility>

// Key order used by VMap and VSet. The default asks the key's operator<, so
// any key type with a strict order works (text keys through their own
// byte-wise operator<). Two keys are equal when neither sorts first.
template <typename K>
struct VMapKeyOrder
{
    static bool Less(const K& a, const K& b) { return a < b; }
    static bool Equal(const K& a, const K& b) { return !(a < b) && !(b < a); }
};

// Floats compare numerically. A NaN equals nothing, so a NaN key is never
// found; NaNs sort after every number so that they cannot hide other keys.
template <>
struct VMapKeyOrder<float>
{
    static bool Less(float a, float b) { return a < b || (b != b && a == a); }
    static bool Equal(float a, float b) { return a == b; }
};

// Pointers sort by their unsigned address.
template <typename T>
struct VMapKeyOrder<T*>
{
    static bool Less(T* a, T* b)
    {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
    static bool Equal(T* a, T* b) { return a == b; }
};

// Tree core. Node must have the fields key, left, right, parent, leftHeight
// and rightHeight. Side heights are kept exact between operations, so each
// rebalancing step only looks at the node and its children.
template <typename Node, typename Order>
class VAvlTree
{
public:
    using KeyType = decltype(Node::key);

    // In-order position. Besides real nodes, `node` holds one of three
    // markers: null (the map was empty), BeforeFirst() or PastEnd().
    struct Iterator
    {
        Node* node = nullptr;
        const VAvlTree* map = nullptr;

        static Node* BeforeFirst() { return reinterpret_cast<Node*>(~std::uintptr_t(0)); }
        static Node* PastEnd() { return reinterpret_cast<Node*>(~std::uintptr_t(1)); }

        // True while the iterator stands on a real node.
        bool IsValid() const { return node != nullptr && node != BeforeFirst() && node != PastEnd(); }

        // Next key in order; past the last one gives PastEnd(). From
        // BeforeFirst() it goes to the first key. Null and PastEnd() stay.
        void Next()
        {
            if (node == nullptr || node == PastEnd())
            {
                return;
            }
            if (node == BeforeFirst())
            {
                if (map != nullptr && map->root != nullptr)
                {
                    node = Leftmost(map->root);
                }
                return;
            }
            Node* next = Successor(node);
            node = next != nullptr ? next : PastEnd();
        }

        // Mirror of Next: before the first key gives BeforeFirst().
        void Prev()
        {
            if (node == nullptr || node == BeforeFirst())
            {
                return;
            }
            if (node == PastEnd())
            {
                if (map != nullptr && map->root != nullptr)
                {
                    node = Rightmost(map->root);
                }
                return;
            }
            Node* prev = Predecessor(node);
            node = prev != nullptr ? prev : BeforeFirst();
        }
    };

    VAvlTree() = default;
    VAvlTree(const VAvlTree&) = delete;
    VAvlTree& operator=(const VAvlTree&) = delete;
    VAvlTree(VAvlTree&& other) noexcept : count(other.count), root(other.root)
    {
        other.count = 0;
        other.root = nullptr;
    }
    VAvlTree& operator=(VAvlTree&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            count = other.count;
            root = other.root;
            other.count = 0;
            other.root = nullptr;
        }
        return *this;
    }
    ~VAvlTree() { Clear(); }

    std::int32_t GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    Node* GetRoot() const { return root; }

    // The node of the key, or null.
    Node* Find(const KeyType& key) const { return Locate(key, nullptr); }
    bool Contains(const KeyType& key) const { return Locate(key, nullptr) != nullptr; }

    // Removes the key when present; the in-order predecessor takes the
    // node's place, or the successor when there is no left subtree.
    void Erase(const KeyType& key)
    {
        Node* n = Locate(key, nullptr);
        if (n == nullptr)
        {
            if (count == 0)
            {
                root = nullptr;
            }
            return;
        }
        --count;
        Node* p = n->parent;
        Node* r = nullptr;
        if (n->left != nullptr)
        {
            r = Rightmost(n->left);
        }
        else if (n->right != nullptr)
        {
            r = Leftmost(n->right);
        }
        Node* start = p;
        if (r != nullptr)
        {
            start = r->parent == n ? r : r->parent;
            ReplaceChild(p, n, r);
            if (n->left != nullptr && n->left != r)
            {
                n->left->parent = r;
            }
            if (n->right != nullptr && n->right != r)
            {
                n->right->parent = r;
            }
            if (r->parent != n)
            {
                Node* child = r->left != nullptr ? r->left : r->right;
                Node* rp = r->parent;
                if (rp->left == r)
                {
                    rp->left = child;
                }
                else
                {
                    rp->right = child;
                }
                if (child != nullptr)
                {
                    child->parent = rp;
                }
            }
            r->parent = p;
            if (n->left != r)
            {
                r->left = n->left;
            }
            if (n->right != r)
            {
                r->right = n->right;
            }
        }
        else
        {
            ReplaceChild(p, n, nullptr);
        }
        if (p == nullptr)
        {
            root = r;
        }
        n->left = n->right = n->parent = nullptr;
        delete n;
        RebalanceUpFrom(start);
        if (count == 0)
        {
            root = nullptr;
        }
    }

    // Destroys every node.
    void Clear()
    {
        Destroy(root);
        root = nullptr;
        count = 0;
    }

    // At the first key, or with a null node when empty.
    Iterator Begin() const
    {
        Iterator it;
        it.map = this;
        it.node = root != nullptr ? Leftmost(root) : nullptr;
        return it;
    }

    // At the last key, or with a null node when empty; for reverse walks.
    Iterator Last() const
    {
        Iterator it;
        it.map = this;
        it.node = root != nullptr ? Rightmost(root) : nullptr;
        return it;
    }

    // Node-level walks for callers that traverse trees themselves. Leftmost
    // and Rightmost take a non-null node.
    static Node* Leftmost(Node* n)
    {
        while (n->left != nullptr)
        {
            n = n->left;
        }
        return n;
    }
    static Node* Rightmost(Node* n)
    {
        while (n->right != nullptr)
        {
            n = n->right;
        }
        return n;
    }
    // The next node in key order, or null after the last.
    static Node* Successor(Node* n)
    {
        if (n->right != nullptr)
        {
            return Leftmost(n->right);
        }
        // The first ancestor reached from its left side is the next key; by
        // links rather than by keys, so keys that equal nothing walk too.
        Node* child = n;
        Node* up = n->parent;
        while (up != nullptr && up->right == child)
        {
            child = up;
            up = up->parent;
        }
        return up;
    }
    // The previous node in key order, or null before the first.
    static Node* Predecessor(Node* n)
    {
        if (n->left != nullptr)
        {
            return Rightmost(n->left);
        }
        Node* child = n;
        Node* up = n->parent;
        while (up != nullptr && up->left == child)
        {
            child = up;
            up = up->parent;
        }
        return up;
    }

    // Height of a node from its stored side heights: a leaf has height 0.
    static std::int32_t Height(const Node* n)
    {
        return n->leftHeight > n->rightHeight ? n->leftHeight : n->rightHeight;
    }

    // Recomputes the side heights of a whole subtree; returns its height
    // (-1 for an empty subtree).
    static std::int32_t UpdateHeights(Node* n)
    {
        if (n == nullptr)
        {
            return -1;
        }
        n->leftHeight = UpdateHeights(n->left) + 1;
        n->rightHeight = UpdateHeights(n->right) + 1;
        return Height(n);
    }

protected:
    // Descends to the key. On a miss, *parent (when given) receives the last
    // node visited, under which the key belongs.
    Node* Locate(const KeyType& key, Node** parent) const
    {
        Node* last = nullptr;
        Node* n = root;
        while (n != nullptr)
        {
            if (Order::Equal(key, n->key))
            {
                return n;
            }
            last = n;
            n = Order::Less(key, n->key) ? n->left : n->right;
        }
        if (parent != nullptr)
        {
            *parent = last;
        }
        return nullptr;
    }

    // Hangs a fresh node under the parent found by Locate and rebalances the
    // path up to the top.
    void Link(Node* fresh, Node* parent)
    {
        ++count;
        if (parent == nullptr)
        {
            root = fresh;
            return;
        }
        fresh->parent = parent;
        if (Order::Less(fresh->key, parent->key))
        {
            parent->left = fresh;
        }
        else
        {
            parent->right = fresh;
        }
        RebalanceUpFrom(parent);
    }

    std::int32_t count = 0;
    Node* root = nullptr;

private:
    static void ReplaceChild(Node* parent, Node* oldChild, Node* newChild)
    {
        if (parent == nullptr)
        {
            return;
        }
        if (parent->left == oldChild)
        {
            parent->left = newChild;
        }
        else
        {
            parent->right = newChild;
        }
    }

    static void Destroy(Node* n)
    {
        if (n == nullptr)
        {
            return;
        }
        Destroy(n->left);
        Destroy(n->right);
        delete n;
    }

    // Side heights of one node from its children's exact heights.
    static void Refresh(Node* n)
    {
        n->leftHeight = n->left != nullptr ? Height(n->left) + 1 : 0;
        n->rightHeight = n->right != nullptr ? Height(n->right) + 1 : 0;
    }

    // The left child moves up; the parent's link follows. Heights untouched.
    static Node* RotateRight(Node* n)
    {
        Node* l = n->left;
        if (l == nullptr)
        {
            return n;
        }
        Node* p = n->parent;
        l->parent = p;
        n->parent = l;
        n->left = l->right;
        if (n->left != nullptr)
        {
            n->left->parent = n;
        }
        l->right = n;
        ReplaceChild(p, n, l);
        return l;
    }

    static Node* RotateLeft(Node* n)
    {
        Node* r = n->right;
        if (r == nullptr)
        {
            return n;
        }
        Node* p = n->parent;
        r->parent = p;
        n->parent = r;
        n->right = r->left;
        if (n->right != nullptr)
        {
            n->right->parent = n;
        }
        r->left = n;
        ReplaceChild(p, n, r);
        return r;
    }

    static Node* RotateRightFresh(Node* n)
    {
        Node* top = RotateRight(n);
        Refresh(n);
        Refresh(top);
        return top;
    }

    static Node* RotateLeftFresh(Node* n)
    {
        Node* top = RotateLeft(n);
        Refresh(n);
        Refresh(top);
        return top;
    }

    // One rebalancing step; returns the new top of the node's subtree.
    static Node* Rebalance(Node* n)
    {
        Refresh(n);
        const std::int32_t balance = n->rightHeight - n->leftHeight;
        if (balance == -2)
        {
            Node* l = n->left;
            const std::int32_t cb = l->rightHeight - l->leftHeight;
            if (cb == -1 || cb == 0)
            {
                return RotateRightFresh(n);
            }
            if (cb == 1)
            {
                n->left = RotateLeftFresh(l);
                return RotateRightFresh(n);
            }
        }
        else if (balance == 2)
        {
            Node* r = n->right;
            const std::int32_t cb = r->rightHeight - r->leftHeight;
            if (cb == 1 || cb == 0)
            {
                return RotateLeftFresh(n);
            }
            if (cb == -1)
            {
                n->right = RotateRightFresh(r);
                return RotateLeftFresh(n);
            }
        }
        return n;
    }

    void RebalanceUpFrom(Node* n)
    {
        while (n != nullptr)
        {
            Node* top = Rebalance(n);
            if (top->parent == nullptr)
            {
                root = top;
            }
            n = top->parent;
        }
    }
};
