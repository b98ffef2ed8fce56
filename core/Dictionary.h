// Name-keyed dictionaries: plain binary search trees, filled first and balanced once on demand.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ZelUtil {

namespace detail {

// Keys compare by unsigned code-unit order; a prefix compares less. Case matters.
template <class CharT> int CompareKeys(std::basic_string_view<CharT> a, std::basic_string_view<CharT> b)
{
    using Unit = std::make_unsigned_t<CharT>;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Unit x = static_cast<Unit>(a[i]);
        const Unit y = static_cast<Unit>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The tree itself, for keys of CharT. Equal keys go right, so a lookup finds the one nearest the
// root. Insert never rebalances; Balance rebuilds the tree with the median at every root.
template <class CharT, class Value> class BasicDictionary
{
public:
    using Key = std::basic_string<CharT>;
    using KeyView = std::basic_string_view<CharT>;

    BasicDictionary() = default;
    BasicDictionary(const BasicDictionary&) = delete;
    BasicDictionary& operator=(const BasicDictionary&) = delete;
    BasicDictionary(BasicDictionary&&) noexcept = default;
    BasicDictionary& operator=(BasicDictionary&&) noexcept = default;
    virtual ~BasicDictionary() { Clear(); }

    void Insert(KeyView key, const Value& value)
    {
        std::unique_ptr<Node>* place = &root_;
        while (*place)
            place = CompareKeys(key, KeyView((*place)->key)) < 0 ? &(*place)->left : &(*place)->right;
        *place = std::make_unique<Node>(Key(key), value);
    }

    // Copies the value of the nearest equal key into out; out is untouched when there is none.
    bool Find(KeyView key, Value& out) const
    {
        const Value* found = Lookup(key);
        if (!found)
            return false;
        out = *found;
        return true;
    }

    const Value* Lookup(KeyView key) const
    {
        const Node* node = root_.get();
        while (node) {
            const int c = CompareKeys(key, KeyView(node->key));
            if (c == 0)
                return &node->value;
            node = c < 0 ? node->left.get() : node->right.get();
        }
        return nullptr;
    }

    Value* Lookup(KeyView key) { return const_cast<Value*>(std::as_const(*this).Lookup(key)); }

    int CountNodes() const { return CountNodes(root_.get()); }
    int Height() const { return Height(root_.get()); }
    bool Empty() const { return !root_; }

    void Balance() { Balance(root_); }

    // Frees the nodes in post-order: left subtree, right subtree, then the node.
    void Clear() { FreePostOrder(root_); }

    // Visits every entry in key order.
    void ForEach(const std::function<void(const Key&, const Value&)>& visit) const
    {
        InOrder(root_.get(), visit);
    }

private:
    struct Node
    {
        Node(Key k, const Value& v) : key(std::move(k)), value(v) {}
        Key key;
        Value value;
        std::unique_ptr<Node> left;
        std::unique_ptr<Node> right;
    };

    static int CountNodes(const Node* node)
    {
        return node ? 1 + CountNodes(node->left.get()) + CountNodes(node->right.get()) : 0;
    }

    static int Height(const Node* node)
    {
        if (!node)
            return 0;
        const int l = Height(node->left.get());
        const int r = Height(node->right.get());
        return 1 + (l > r ? l : r);
    }

    // Rotates the node of in-order rank k (0-based) up to the root of the subtree at h.
    static void Partition(std::unique_ptr<Node>& h, int k)
    {
        const int t = CountNodes(h->left.get());
        if (t > k) {
            Partition(h->left, k);
            std::unique_ptr<Node> newRoot = std::move(h->left);
            h->left = std::move(newRoot->right);
            newRoot->right = std::move(h);
            h = std::move(newRoot);
        } else if (t < k) {
            Partition(h->right, k - t - 1);
            std::unique_ptr<Node> newRoot = std::move(h->right);
            h->right = std::move(newRoot->left);
            newRoot->left = std::move(h);
            h = std::move(newRoot);
        }
    }

    static void Balance(std::unique_ptr<Node>& h)
    {
        const int n = CountNodes(h.get());
        if (n <= 1)
            return;
        Partition(h, n / 2);
        Balance(h->left);
        Balance(h->right);
    }

    static void FreePostOrder(std::unique_ptr<Node>& node)
    {
        if (!node)
            return;
        FreePostOrder(node->left);
        FreePostOrder(node->right);
        node.reset();
    }

    static void InOrder(const Node* node, const std::function<void(const Key&, const Value&)>& visit)
    {
        if (!node)
            return;
        InOrder(node->left.get(), visit);
        visit(node->key, node->value);
        InOrder(node->right.get(), visit);
    }

    std::unique_ptr<Node> root_;
};

} // namespace detail

// Wide keys: property tables of the game objects, image names of the 2D engine.
template <class Value> class Dictionary : public detail::BasicDictionary<char16_t, Value>
{
};

namespace a {
// 8-bit keys: the script engine's functions, variables and host calls, the compiler's symbols.
template <class Value> class Dictionary : public detail::BasicDictionary<char, Value>
{
};
} // namespace a

} // namespace ZelUtil
