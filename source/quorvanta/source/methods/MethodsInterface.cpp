#include "MethodsInterface.h"

#include "ControllerInterface.h"

MethodsInterface::MethodsInterface(ControllerBase* controller) { InitializeCInterface(controller); }

MethodsInterface::~MethodsInterface() { InitializeCInterface(nullptr); }

bool MethodsInterface::RegisterMethod(const StatsMethodInfo& method)
{
    if (method.id < 0 || mMethods.contains(method.id))
        return false;
    mMethods.insert(method.id, method);
    return true;
}

int MethodsInterface::FindMethodId(int methodId, const QString& methodKey) const
{
    if (methodId == -1 || quint32(methodId) == 0x80000000u) {
        for (auto it = mMethods.cbegin(); it != mMethods.cend(); ++it)
            if (it->key == methodKey)
                return it.key();
        return -1;
    }
    return mMethods.contains(methodId) ? methodId : -1;
}

QString MethodsInterface::GetMethodName(int methodId, const QString& methodKey) const
{
    const int id = FindMethodId(methodId, methodKey);
    return id < 0 ? QString() : mMethods.value(id).name;
}
