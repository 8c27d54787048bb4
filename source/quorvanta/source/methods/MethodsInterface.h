#pragma once
// The method host: the plug-in libraries in the "Methods" folder beside the program and the
// registry of the methods they offer, by effective id. It runs methods with their failures
// trapped, writes the invocation text of a run, and carries each plug-in's state in the project
// file. GUI thread only. Creating it installs the controller in the data library.

#include "StatsMethodInfo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

class ControllerBase;
class QDataStream;
class QLibrary;

class MethodsInterface
{
public:
    // The first effective id given to a method declared with MethodInfo::UserMethodId.
    static constexpr int FirstUserMethodId = 0x40000000;

    explicit MethodsInterface(ControllerBase* controller);
    virtual ~MethodsInterface();
    MethodsInterface(const MethodsInterface&) = delete;
    MethodsInterface& operator=(const MethodsInterface&) = delete;

    // The program's "Methods" folder.
    static QString PluginFolder();
    // Unloads everything, then loads the plug-ins of the folder in name order (ignoring case) and
    // registers their methods. A library that cannot be loaded or set up is logged and skipped; an
    // id clash shows a warning and the first registration stays. A missing or empty folder leaves
    // the registry as it was.
    void ScanPlugins();
    void ScanPlugins(const QString& folder);
    // Removes the plug-ins' methods from the registry, then lets every library uninitialise and
    // unloads it.
    void UnloadPlugins();

    // Registers a method built into the program (its function set), with no library; false when
    // the id is taken or negative.
    bool RegisterMethod(const StatsMethodInfo& method);
    // The registered methods by effective id.
    const QMap<int, StatsMethodInfo>& GetMethods() const { return mMethods; }

    // The effective id: by identifier text when the declared id is UserMethodId or
    // DisabledMethodId, else the id itself when registered; -1 when none.
    int FindMethodId(int methodId, const QString& identifier) const;
    // A copy of the registered record; a default record for an unknown id.
    StatsMethodInfo GetMethodInfo(int id) const;
    // The library of a registered method; null for a method built into the program. A method
    // whose library is gone is an internal error.
    QLibrary* GetMethodLibrary(int id) const;
    // Base name -> library, in base-name order.
    QMap<QString, QLibrary*> GetStatsModules() const { return mStatsModules; }
    // The display name; empty when none.
    QString GetMethodName(int methodId, const QString& identifier) const;

    // Runs a registered method with every failure trapped and reported, then logs the separator.
    // False for an unknown id (nothing logged), a failure, or a method that returned false.
    virtual bool ExecuteMethod(int id, const QVector<MethodParameter>& values, MethodReport* report);

    // True as soon as one plug-in says it uses one of the datasets.
    bool AreDatasetsInUse(const QList<int>& datasetIds) const;

    // The plug-in section of the project file.
    void SaveDLLStates(QDataStream& stream) const;
    void RestoreDLLStates(QDataStream& stream, int version);

    // Whether parameter index of the method takes part, by its dependencies (recursively).
    bool IsParameterActive(int index, int methodId, const QString& identifier,
                           const QVector<MethodParameter>& values) const;
    // "Created by <name> method on <date>" and one line per active parameter; empty for an
    // unknown method or a value vector that does not match the descriptors.
    QString BuildInvocationString(int methodId, const QString& identifier,
                                  const QVector<MethodParameter>& values) const;

private:
    void LoadPlugin(const QString& path, const QString& baseName);
    void RegisterPluginMethods(QLibrary* library, const QString& baseName, const std::vector<StatsMethodInfo>& methods);
    void Log(const QString& html) const;

    ControllerBase* mController;
    int mNextUserMethodId = FirstUserMethodId;
    QMap<int, StatsMethodInfo> mMethods;
    QMap<int, QString> mMethodFiles;
    QMap<QString, QLibrary*> mStatsModules;
};
