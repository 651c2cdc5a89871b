// VArray: the engine's growable array of elements held by value.
//
// Capacity doubles when an element no longer fits (0 becomes 1) and halves
// once per removal while the array is at most a quarter full, unless the array
// is fixed or the capacity would fall to its minimum. Elements move between
// storages by their own assignment, so owning element types stay sound.
// Removals outside the range do nothing; element access is unchecked.
#pragma once

#include <cstdint>

template <typename T>
class VArray
{
public:
    // Kept public: code that appends in place reads and sets them directly.
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t minCapacity = 0;
    bool fixed = false;
    T* items = nullptr;

    VArray() = default;
    VArray(const VArray& other) { CopyFrom(other); }
    ~VArray() { Clear(); }

    VArray& operator=(const VArray& other)
    {
        CopyFrom(other);
        return *this;
    }

    T& operator[](uint32_t index) { return items[index]; }
    const T& operator[](uint32_t index) const { return items[index]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // Appends a copy; the value may be an element of this array.
    void Add(const T& value)
    {
        if (count + 1 > capacity)
        {
            T copy = value; // the storage is about to move
            Grow();
            items[count] = copy;
        }
        else
        {
            items[count] = value;
        }
        ++count;
    }

    void Append(const VArray& other)
    {
        // Copied first so that appending an array to itself adds each element once.
        if (&other == this)
        {
            VArray copy(other);
            Append(copy);
            return;
        }
        for (uint32_t i = 0; i < other.count; ++i)
        {
            Add(other.items[i]);
        }
    }

    void AddUnique(const T& value)
    {
        if (!Contains(value))
        {
            Add(value);
        }
    }

    // Index of the first element equal to the value; appends it when absent.
    uint32_t IndexOfOrAdd(const T& value)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (items[i] == value)
            {
                return i;
            }
        }
        Add(value);
        return count - 1;
    }

    // An index beyond count appends.
    void InsertAt(const T& value, uint32_t index)
    {
        T copy = value; // the value may be an element that moves
        Grow();
        if (index > count)
        {
            index = count;
        }
        ++count;
        for (uint32_t i = count - 1; i > index; --i)
        {
            items[i] = items[i - 1];
        }
        items[index] = copy;
    }

    bool Contains(const T& value) const
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (items[i] == value)
            {
                return true;
            }
        }
        return false;
    }

    void RemoveAt(uint32_t index)
    {
        if (index >= count)
        {
            return;
        }
        for (uint32_t i = index; i + 1 < count; ++i)
        {
            items[i] = items[i + 1];
        }
        --count;
        Shrink();
    }

    // Does nothing unless the whole range lies inside the array and n >= 1.
    void RemoveRange(uint32_t index, uint32_t n)
    {
        if (index >= count || n < 1 || n > count || index + n > count)
        {
            return;
        }
        for (uint32_t i = index; i + n < count; ++i)
        {
            items[i] = items[i + n];
        }
        // The vacated slots release what they own now rather than at the next reuse.
        for (uint32_t i = count - n; i < count; ++i)
        {
            items[i] = T();
        }
        count -= n;
        Shrink();
    }

    void RemoveAll()
    {
        count = 0;
        Shrink();
    }

    void SetToSingle(const T& value)
    {
        T copy = value;
        RemoveAll();
        Add(copy);
    }

    // Steps one element at a time with the growth and shrink rules; new
    // elements are whatever the slots hold.
    void SetCount(uint32_t n)
    {
        while (count < n)
        {
            Grow();
            ++count;
        }
        while (count > n)
        {
            Shrink();
            --count;
        }
    }

    void SetMinCapacity(uint32_t m)
    {
        minCapacity = m;
        while (capacity < m)
        {
            capacity *= 2;
            Reallocate(false);
        }
        Shrink();
    }

    void SetFixed(bool flag)
    {
        fixed = flag;
        if (!flag)
        {
            Shrink();
        }
    }

    void CopyFrom(const VArray& other)
    {
        if (&other == this)
        {
            return;
        }
        SetCount(other.count);
        for (uint32_t i = 0; i < count; ++i)
        {
            items[i] = other.items[i];
        }
        SetMinCapacity(other.minCapacity);
        SetFixed(other.fixed);
    }

    // Frees the storage and resets every field, the minimum and the fixed flag too.
    void Clear()
    {
        delete[] items;
        items = nullptr;
        count = 0;
        capacity = 0;
        minCapacity = 0;
        fixed = false;
    }

    // Moves the elements into new storage of the current capacity.
    void Reallocate(bool shrinking)
    {
        if (capacity == 0)
        {
            if (shrinking)
            {
                delete[] items;
                items = nullptr;
                return;
            }
            capacity = 1;
        }
        T* fresh = new T[capacity]();
        for (uint32_t i = 0; i < count && i < capacity; ++i)
        {
            fresh[i] = items[i];
        }
        delete[] items;
        items = fresh;
    }

private:
    void Grow()
    {
        if (count + 1 > capacity)
        {
            capacity *= 2;
            Reallocate(false);
        }
    }

    void Shrink()
    {
        if (!fixed && count <= capacity / 4 && capacity > minCapacity)
        {
            capacity /= 2;
            Reallocate(true);
        }
    }
};
