/*
 * Creates the set on construction and removes it on destruction unless kept or its id is negative.
 */
#include "ClusterSetGuard.h"

#include "PluginAPI.h"

ClusterSetGuard::ClusterSetGuard(int geographyId, const QString& name, const QString& description)
    : mId(VELT_CreateClusterSet(geographyId, name, description))
{
}

ClusterSetGuard::~ClusterSetGuard()
{
    if (!mKeep && mId >= 0)
        VELT_RemoveClusterSet(mId);
}
