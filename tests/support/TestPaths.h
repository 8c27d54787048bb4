#pragma once
// Where tests, harnesses and benchmarks find the source tree's data and the built program, plug-ins
// and probes. They look beside their own executable, where the build writes the source folder's
// name, so no checkout path is compiled into them and a clone elsewhere builds from the same
// compiler cache.

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace TestPaths {

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "Test paths: %s\n", what);
    std::abort();
}

// The folder of the running executable; the build puts tests, probes and the program in one folder.
inline QString ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        Fail("the running executable cannot be found");
    return QString::fromStdString(executable.parent_path().string());
}

// The source tree this build was configured from, as written in "qv-source-dir" beside the executable.
inline QString SourceFolder()
{
    static const QString folder = [] {
        QFile file(ExecutableFolder() + QStringLiteral("/qv-source-dir"));
        if (!file.open(QIODevice::ReadOnly))
            Fail("qv-source-dir is missing beside the executable; configure the build again");
        return QString::fromUtf8(file.readAll()).trimmed();
    }();
    return folder;
}

inline QString Below(const QString& folder, const QString& relative)
{
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

// A path below tests/data of the source tree (the folder itself for an empty path).
inline QString Data(const QString& relative = {})
{
    return Below(SourceFolder() + QStringLiteral("/tests/data"), relative);
}

// A path below the source tree.
inline QString Source(const QString& relative) { return Below(SourceFolder(), relative); }

inline QString Program() { return ExecutableFolder() + QStringLiteral("/quorvanta"); }

// The program's entry point with a fault injected into its event loop.
inline QString FaultProbe() { return ExecutableFolder() + QStringLiteral("/quorvanta_faultprobe"); }

// The program's own plug-ins, in Methods/ beside it.
inline QString MethodsFolder(const QString& relative = {})
{
    return Below(ExecutableFolder() + QStringLiteral("/Methods"), relative);
}

// The good and broken plug-ins that only the method host's tests scan.
inline QString TestPluginFolder(const QString& relative = {})
{
    return Below(QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../testplugins/Methods")), relative);
}

// A test plug-in alone in a folder of its own, named as the plug-in.
inline QString LonePluginFolder(const QString& plugin)
{
    return QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../testplugins/") + plugin);
}

// A plug-in whose method records name exports of other types, alone in its folder.
inline QString ForeignKeysPluginFolder() { return LonePluginFolder(QStringLiteral("ForeignKeys")); }

} // namespace TestPaths
