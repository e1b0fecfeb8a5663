/*
 * Links nodes in both directions, with NewNode and FreeNode alone changing the list's links and
 * count. Both go through the virtual AllocNode and ReleaseNode, so CMPtrListEx can supply nodes
 * from blocks and keep the spare ones in a queue chained by `next`.
 */
#include "CMPtrList.h"

#include <algorithm>
#include <utility>

void CMPtrList::RemoveAll() {
    while (m_head)
        FreeNode(m_head);
}

void*& CMPtrList::GetNext(Position& at) {
    return std::exchange(at, at->next)->data;
}

void*& CMPtrList::GetPrev(Position& at) {
    return std::exchange(at, at->previous)->data;
}

CMPtrList::Position CMPtrList::Find(const void* data, Position after) const {
    Node* node = after ? after->next : m_head;
    while (node && node->data != data)
        node = node->next;
    return node;
}

CMPtrList::Position CMPtrList::FindIndex(int index) const {
    Node* node = index < 0 ? nullptr : m_head;
    for (; node && index > 0; --index)
        node = node->next;
    return node;
}

CMPtrList::Node* CMPtrList::AllocNode() {
    return new Node;
}

// Must not meet a node from a block, which cannot be deleted singly. CMPtrListEx therefore empties
// the list in its own destructor, while its override still applies.
void CMPtrList::ReleaseNode(Node* node) {
    delete node;
}

CMPtrList::Node* CMPtrList::NewNode(Node* previous, Node* next, void* data) {
    Node* node = AllocNode();
    *node = {next, previous, data};
    (previous ? previous->next : m_head) = node;
    (next ? next->previous : m_tail) = node;
    ++m_count;
    return node;
}

void* CMPtrList::FreeNode(Node* node) {
    if (!node)
        return nullptr;
    (node->previous ? node->previous->next : m_head) = node->next;
    (node->next ? node->next->previous : m_tail) = node->previous;
    --m_count;
    // Read before the release, which may delete the node.
    void* data = node->data;
    ReleaseNode(node);
    return data;
}

CMPtrList::Node* CMPtrListEx::AllocNode() {
    if (!m_firstSpare) {
        const int count = std::max(m_nodesPerBlock, 1);
        Node* block = m_blocks.emplace_back(std::make_unique<Node[]>(count)).get();
        for (int i = 0; i < count; ++i)
            ReleaseNode(block + i);
    }
    return std::exchange(m_firstSpare, m_firstSpare->next);
}

// The last spare is stale once the queue has run empty, so only the first one is tested.
void CMPtrListEx::ReleaseNode(Node* node) {
    node->next = nullptr;
    (m_firstSpare ? m_lastSpare->next : m_firstSpare) = node;
    m_lastSpare = node;
}
