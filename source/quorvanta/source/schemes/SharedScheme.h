#pragma once
// The owner count that every scheme family shares: each holder retains the scheme and releases it
// when done, and the release that ends the last ownership deletes it. The destructor is
// protected, so nothing deletes a scheme around the count.

class SharedScheme
{
public:
    SharedScheme(const SharedScheme&) = delete;
    SharedScheme& operator=(const SharedScheme&) = delete;

    // Without owners the count only goes down; nothing is deleted.
    virtual void Release();
    virtual void Retain();
    int GetOwnerCount() const { return mOwners; }

protected:
    SharedScheme() = default;
    virtual ~SharedScheme();

private:
    int mOwners = 0;
};
