#pragma once
// Reference-counted element array shared by copies of the dense matrix and vector types; a writer
// detaches (copies the elements) first when the array is shared, readers never do.

#include "quenderwick_export.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

template <typename T>
class QUENDERWICK_EXPORT sharedDataPtr
{
public:
    sharedDataPtr() = default;
    // n zeros, allocated with the given byte alignment.
    sharedDataPtr(int n, int alignment);
    sharedDataPtr(int n, T value, int alignment);
    // Adopts an array of n elements made with new[]; the last release frees it with delete[].
    sharedDataPtr(T* adopted, int n);
    sharedDataPtr(const sharedDataPtr& other);
    sharedDataPtr& operator=(const sharedDataPtr& other);
    ~sharedDataPtr() { release(); }

    int size() const { return block ? block->count : 0; }
    const T* data() const { return block ? block->elements : nullptr; }
    T* data()
    {
        copy();
        return block ? block->elements : nullptr;
    }
    T operator[](int i) const { return block->elements[i]; }
    T& operator[](int i)
    {
        copy();
        return block->elements[i];
    }

    // Both hold a block, the counts agree and the arrays are equal byte for byte.
    bool operator==(const sharedDataPtr& other) const;

    bool isNull() const { return block == nullptr; }

protected:
    // Detach: take a private copy of the elements when the block is shared.
    void copy();

private:
    struct Block
    {
        T* elements;
        int count;
        // Atomic because copies of one matrix are made and dropped on several worker threads.
        std::atomic<int> references;
        int alignment; // 8 or 16 for arrays allocated here, -1 for an adopted array
    };

    static T* allocate(int n, int alignment);
    static void freeArray(T* elements, int alignment);
    void release();

    Block* block = nullptr;
};

template <typename T>
T* sharedDataPtr<T>::allocate(int n, int alignment)
{
    if (n < 0 || alignment <= 0)
        throw std::bad_alloc();
    if (n == 0)
        return nullptr;
    void* memory = ::operator new[](static_cast<std::size_t>(n) * sizeof(T), std::align_val_t(alignment));
    std::memset(memory, 0, static_cast<std::size_t>(n) * sizeof(T));
    return static_cast<T*>(memory);
}

template <typename T>
void sharedDataPtr<T>::freeArray(T* elements, int alignment)
{
    if (!elements)
        return;
    if (alignment < 0)
        delete[] elements;
    else
        ::operator delete[](elements, std::align_val_t(alignment));
}

template <typename T>
sharedDataPtr<T>::sharedDataPtr(int n, int alignment)
{
    T* elements = allocate(n, alignment);
    try {
        block = new Block { elements, n, { 1 }, alignment };
    } catch (...) {
        freeArray(elements, alignment);
        throw;
    }
}

template <typename T>
sharedDataPtr<T>::sharedDataPtr(int n, T value, int alignment) : sharedDataPtr(n, alignment)
{
    for (int i = 0; i < n; ++i)
        block->elements[i] = value;
}

template <typename T>
sharedDataPtr<T>::sharedDataPtr(T* adopted, int n)
{
    try {
        block = new Block { adopted, n, { 1 }, -1 };
    } catch (...) {
        delete[] adopted;
        throw;
    }
}

template <typename T>
sharedDataPtr<T>::sharedDataPtr(const sharedDataPtr& other) : block(other.block)
{
    if (block)
        block->references.fetch_add(1, std::memory_order_relaxed);
}

template <typename T>
sharedDataPtr<T>& sharedDataPtr<T>::operator=(const sharedDataPtr& other)
{
    if (other.block == block)
        return *this;
    if (other.block)
        other.block->references.fetch_add(1, std::memory_order_relaxed);
    release();
    block = other.block;
    return *this;
}

template <typename T>
void sharedDataPtr<T>::release()
{
    if (!block)
        return;
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        freeArray(block->elements, block->alignment);
        delete block;
    }
    block = nullptr;
}

template <typename T>
void sharedDataPtr<T>::copy()
{
    if (!block || block->references.load(std::memory_order_acquire) <= 1)
        return;
    const int n = block->count;
    const int alignment = block->alignment;
    T* elements = alignment < 0 ? new T[static_cast<std::size_t>(n)] : allocate(n, alignment);
    if (n > 0)
        std::memcpy(elements, block->elements, static_cast<std::size_t>(n) * sizeof(T));
    Block* fresh = nullptr;
    try {
        fresh = new Block { elements, n, { 1 }, alignment };
    } catch (...) {
        freeArray(elements, alignment);
        throw;
    }
    release();
    block = fresh;
}

template <typename T>
bool sharedDataPtr<T>::operator==(const sharedDataPtr& other) const
{
    if (!block || !other.block || block->count != other.block->count)
        return false;
    if (block->count == 0 || block->elements == other.block->elements)
        return true;
    return std::memcmp(block->elements, other.block->elements, static_cast<std::size_t>(block->count) * sizeof(T)) == 0;
}

extern template class sharedDataPtr<double>;
