#pragma once
// Keeps a value container checked out for the life of a scope, also when an exception leaves it.

template <typename Container>
class ContainerCheckOut
{
public:
    explicit ContainerCheckOut(const Container& container) : mContainer(container) { mContainer.CheckOut(); }
    ~ContainerCheckOut() { mContainer.CheckIn(); }
    ContainerCheckOut(const ContainerCheckOut&) = delete;
    ContainerCheckOut& operator=(const ContainerCheckOut&) = delete;

private:
    const Container& mContainer;
};
