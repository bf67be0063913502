#pragma once
// The doubly-linked lists entities and components live in: each node carries
// its own prev/next, the owner keeps only the head.

// Appends `node` after the last node of the list starting at `head`.
template <typename Node>
void AppendToList(Node*& head, Node* node) {
    if (!head) {
        head = node;
        return;
    }
    Node* last = head;
    while (last->next) last = last->next;
    last->next = node;
    node->prev = last;
}

// Takes `node` out of the list starting at `head`, joining its neighbours.
template <typename Node>
void UnlinkFromList(Node*& head, Node* node) {
    if (node->prev)
        node->prev->next = node->next;
    else if (head == node)
        head = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
}
