#pragma once
// Sets a flag for the life of a scope and gives back its former state, also when an exception
// leaves the scope: the tables' and tabs' guard against taking their own changes for the user's.

class FlagScope
{
public:
    explicit FlagScope(bool& flag) : mFlag(flag), mFormer(flag) { mFlag = true; }
    ~FlagScope() { mFlag = mFormer; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
    bool mFormer;
};
