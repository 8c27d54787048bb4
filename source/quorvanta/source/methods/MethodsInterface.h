#pragma once
// The method host: the registry of the statistical methods, by id. Creating it installs the
// controller in the data library. Loading method plug-ins and running methods are not part of
// this host yet: its registry holds the methods registered with RegisterMethod.

#include "StatsMethodInfo.h"

#include <QMap>

class ControllerBase;

class MethodsInterface
{
public:
    explicit MethodsInterface(ControllerBase* controller);
    ~MethodsInterface();
    MethodsInterface(const MethodsInterface&) = delete;
    MethodsInterface& operator=(const MethodsInterface&) = delete;

    // Registers a copy under the record's id; false when the id is taken or negative.
    bool RegisterMethod(const StatsMethodInfo& method);
    // The registered methods in ascending id.
    const QMap<int, StatsMethodInfo>& GetMethods() const { return mMethods; }
    // The registered id; by key when the id is -1 or 0x80000000; -1 when unknown.
    int FindMethodId(int methodId, const QString& methodKey) const;
    // The display name; empty when unknown.
    QString GetMethodName(int methodId, const QString& methodKey) const;

private:
    QMap<int, StatsMethodInfo> mMethods;
};
