#pragma once
// The doubly-linked lists entities and components live in: each node carries
// its own prev/next, the owner keeps the head and the tail so appending does
// not walk the list (a new city adds 1500 buildings in one frame).

// Appends `node` after `tail`, the last node of the list starting at `head`.
template <typename Node>
void AppendToList(Node*& head, Node*& tail, Node* node) {
    if (!head) {
        head = tail = node;
        return;
    }
    tail->next = node;
    node->prev = tail;
    tail = node;
}

// Takes `node` out of the list starting at `head` and ending at `tail`,
// joining its neighbours.
template <typename Node>
void UnlinkFromList(Node*& head, Node*& tail, Node* node) {
    if (node->prev)
        node->prev->next = node->next;
    else if (head == node)
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else if (tail == node)
        tail = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
}
