// Chains of objects joined by their next pointers, as the menus and the status line keep
// their items.
#pragma once

// The last link of a chain that is not empty.
template <class T> T* lastLink(T* first) {
    while (first->next != nullptr)
        first = first->next;
    return first;
}

// Hangs tail after the last link of the chain at head, which may be empty.
template <class T, class U> void appendChain(T*& head, U* tail) {
    T** end = &head;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = tail;
}

// Deletes every link of the chain at head and leaves it empty.
template <class T> void deleteChain(T*& head) {
    while (head != nullptr) {
        T* link = head;
        head = head->next;
        delete link;
    }
}
