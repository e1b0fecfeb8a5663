#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <vector>

/// One node of a ModelTree. Its address is the internal pointer of its model indexes and does not change while the node
/// is in the tree. Only the model changes the structure.
template <typename T>
struct MODEL_TREE_ITEM {
    using Info = T;
    using List = std::vector<std::unique_ptr<MODEL_TREE_ITEM>>;

    /// The node behind an index of a model with this payload; null for an invalid index.
    static MODEL_TREE_ITEM* of(const QModelIndex& index) {
        return index.isValid() ? static_cast<MODEL_TREE_ITEM*>(index.internalPointer()) : nullptr;
    }

    int row = 0;
    int level = 0;
    bool loading = false; ///< A request for this node's children is in flight.
    MODEL_TREE_ITEM* parent = nullptr;
    T info;
    List children;
};

/// A one-column tree whose delegates read the nodes themselves (see MODEL_TREE_ITEM::of). GUI thread only. Every
/// structural change is announced, so persistent indexes stay true.
template <typename Item>
class ModelTree : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;
    using QObject::parent;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (!hasIndex(row, column, parent))
            return {};
        return createIndex(row, column, childrenOf(parent)[static_cast<size_t>(row)].get());
    }

    QModelIndex parent(const QModelIndex& child) const override {
        const Item* node = Item::of(child);
        return node && node->parent ? indexOf(*node->parent) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return static_cast<int>(childrenOf(parent).size()); }
    int columnCount(const QModelIndex& = {}) const override { return 1; }

    /// Only what a screen reader needs; the delegates paint from the nodes.
    QVariant data(const QModelIndex& index, int role) const override {
        return index.isValid() && role == Qt::AccessibleTextRole ? Item::of(index)->info.label() : QVariant();
    }

protected:
    using Info = typename Item::Info;

    QModelIndex indexOf(Item& node) const { return createIndex(node.row, 0, &node); }

    void announceChange(Item& node) {
        const QModelIndex changed = indexOf(node);
        emit dataChanged(changed, changed);
    }

    /// Runs `change` inside a model reset; only there may adoptChildren() be used.
    template <typename Change>
    void duringReset(Change change) {
        beginResetModel();
        change();
        endResetModel();
    }

    void resetTo(std::vector<Info> topLevel) {
        duringReset([&] { adoptChildren({}, std::move(topLevel)); });
    }

    void adoptChildren(const QModelIndex& parent, std::vector<Info> infos) {
        childrenOf(parent).clear();
        for (Info& info : infos)
            childrenOf(parent).push_back(makeNode(parent, std::move(info)));
        renumber(parent);
    }

    void removeAllChildren(const QModelIndex& parent) {
        if (rowCount(parent) == 0)
            return;
        beginRemoveRows(parent, 0, rowCount(parent) - 1);
        childrenOf(parent).clear();
        endRemoveRows();
    }

    void replaceChildren(const QModelIndex& parent, std::vector<Info> infos) {
        removeAllChildren(parent);
        if (infos.empty())
            return;
        beginInsertRows(parent, 0, static_cast<int>(infos.size()) - 1);
        adoptChildren(parent, std::move(infos));
        endInsertRows();
    }

    void prependChild(const QModelIndex& parent, Info info) {
        beginInsertRows(parent, 0, 0);
        childrenOf(parent).insert(childrenOf(parent).begin(), makeNode(parent, std::move(info)));
        renumber(parent);
        endInsertRows();
    }

    void removeChild(const QModelIndex& parent, int row) {
        beginRemoveRows(parent, row, row);
        childrenOf(parent).erase(childrenOf(parent).begin() + row);
        renumber(parent);
        endRemoveRows();
    }

    enum class Walk { Descend, Skip, Stop };

    /// Depth first, each node's children from the last row upwards.
    template <typename Visit>
    void walk(Visit visit) const {
        std::vector<Item*> stack;
        const auto push = [&stack](const typename Item::List& nodes) {
            for (const auto& node : nodes)
                stack.push_back(node.get());
        };
        push(m_topLevel);
        while (!stack.empty()) {
            Item& node = *stack.back();
            stack.pop_back();
            const Walk next = visit(node);
            if (next == Walk::Stop)
                return;
            if (next == Walk::Descend)
                push(node.children);
        }
    }

private:
    const typename Item::List& childrenOf(const QModelIndex& parent) const {
        return parent.isValid() ? Item::of(parent)->children : m_topLevel;
    }
    typename Item::List& childrenOf(const QModelIndex& parent) {
        return parent.isValid() ? Item::of(parent)->children : m_topLevel;
    }

    static std::unique_ptr<Item> makeNode(const QModelIndex& parent, Info info) {
        auto node = std::make_unique<Item>();
        node->parent = Item::of(parent);
        node->level = node->parent ? node->parent->level + 1 : 0;
        node->info = std::move(info);
        return node;
    }

    void renumber(const QModelIndex& parent) {
        int row = 0;
        for (auto& node : childrenOf(parent))
            node->row = row++;
    }

    typename Item::List m_topLevel;
};
