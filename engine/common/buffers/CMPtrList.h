#pragma once

#include <memory>
#include <vector>

/// A doubly linked list of pointers, addressed by positions; a null position
/// means none. Not thread-safe.
class CMPtrList {
public:
    struct Node {
        Node* next = nullptr;
        Node* previous = nullptr;
        void* data = nullptr;
    };
    using Position = Node*;

    CMPtrList() = default;
    CMPtrList(const CMPtrList&) = delete;
    CMPtrList& operator=(const CMPtrList&) = delete;
    virtual ~CMPtrList() { RemoveAll(); }

    Position AddHead(void* data) { return NewNode(nullptr, m_head, data); }
    Position AddTail(void* data) { return NewNode(m_tail, nullptr, data); }
    Position InsertBefore(Position at, void* data) { return at ? NewNode(at->previous, at, data) : AddHead(data); }
    Position InsertAfter(Position at, void* data) { return at ? NewNode(at, at->next, data) : AddTail(data); }

    /// Null on an empty list.
    void* RemoveHead() { return FreeNode(m_head); }
    void* RemoveTail() { return FreeNode(m_tail); }
    void RemoveAt(Position at) { FreeNode(at); }
    void RemoveAll();

    Position GetHeadPosition() const { return m_head; }
    Position GetTailPosition() const { return m_tail; }
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    /// The list must not be empty.
    void*& GetHead() { return m_head->data; }
    void*& GetTail() { return m_tail->data; }

    /// The data at the position, which then moves on.
    static void*& GetNext(Position& at);
    static void*& GetPrev(Position& at);
    static void*& GetAt(Position at) { return at->data; }
    static void SetAt(Position at, void* data) { at->data = data; }

    Position Find(const void* data, Position after = nullptr) const;
    Position FindIndex(int index) const;

protected:
    virtual Node* AllocNode();
    virtual void ReleaseNode(Node* node);

private:
    Node* NewNode(Node* previous, Node* next, void* data);
    void* FreeNode(Node* node);

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

/// The same list with its nodes in blocks, reused in the order in which they
/// were freed.
class CMPtrListEx : public CMPtrList {
public:
    explicit CMPtrListEx(int nodesPerBlock) : m_nodesPerBlock(nodesPerBlock) {}
    ~CMPtrListEx() override { RemoveAll(); }

protected:
    Node* AllocNode() override;
    void ReleaseNode(Node* node) override;

private:
    const int m_nodesPerBlock;
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    Node* m_firstSpare = nullptr;
    Node* m_lastSpare = nullptr;
};
