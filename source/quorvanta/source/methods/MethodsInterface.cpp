/*
 * Loads the plug-in libraries of a folder, copies the method records they declare into a registry,
 * runs methods from it and carries the plug-ins' saved states through the project stream. Three
 * maps hold the state: records by effective id, the base name of the owning library by the same
 * id, and the loaded libraries by base name. A scan unloads the old plug-ins, then for each file
 * initialises the library, asks for its methods and registers them. Records leave the registry
 * before their library is unloaded, because their function pointers lead into it.
 */
#include "methods/MethodsInterface.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "OwnedText.h"
#include "PluginEntryPoints.h"
#include "StandardParameterWidgets.h"
#include "WaitCursor.h"
#include "methods/InvocationText.h"
#include "methods/LegacyMethodRecords.h"
#include "methods/MethodCallTrap.h"
#include "velt_error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLibrary>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QThreadPool>

namespace {

// The name by which project files know a plug-in: the file name without a "lib" prefix and
// without everything from its first ".".
QString BaseName(const QString& fileName)
{
    // For example, "libkriging.stats.so" gives "kriging", while "lib.so" stays "lib" because
    // removing the prefix would leave nothing. "libkriging.so" and "kriging.so" give the same
    // name, and LoadPlugin accepts only the first of them.
    QString name = fileName.section(QLatin1Char('.'), 0, 0);
    if (name.startsWith(QLatin1String("lib")) && name.size() > 3)
        name.remove(0, 3);
    return name;
}

// The record with every text its own, so that it outlives the library it came from.
StatsMethodInfo OwnedCopy(const StatsMethodInfo& method)
{
    // Copying a QString shares its data, and the data of a string literal lies in the library
    // itself, so the plain copy still points there until each text is replaced. A text field added
    // to one of these structures has to be added here too.
    StatsMethodInfo copy = method;
    for (QString* text : { &copy.scope, &copy.key, &copy.menuPath, &copy.name, &copy.description, &copy.helpPath })
        *text = OwnedText(*text);
    for (MethodParameterInfo& parameter : copy.parameters) {
        for (QString* text :
             { &parameter.name, &parameter.group, &parameter.defaultValue, &parameter.info, &parameter.rangeString })
            *text = OwnedText(*text);
        for (QString& value : parameter.values)
            value = OwnedText(value);
        for (QSet<QString>& accepted : parameter.depParValues) {
            // The elements of a set cannot be changed in place, so a new set is filled and put in
            // place of the old one.
            QSet<QString> owned;
            for (const QString& value : qAsConst(accepted))
                owned.insert(OwnedText(value));
            accepted = owned;
        }
        for (ParameterDataFilter& filter : parameter.dataFilters)
            filter.text = OwnedText(filter.text);
    }
    return copy;
}

// Qt's style remembers the last item view row it laid out, its text included, and compares the
// next row with it: a row of a plug-in's panel would point into the library once it is unloaded.
// Laying out a row of the program's own makes the style forget it.
void ForgetLastItemRow()
{
    // Without a QApplication there is no widget style and so no remembered row.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QStyleOptionViewItem row;
    row.features = QStyleOptionViewItem::HasDisplay;
    row.text = QString(QLatin1Char(' '));
    QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &row, nullptr);
}

QString ExceptionText(const std::exception_ptr& exception)
{
    try {
        // Rethrowing is the way to get at the type behind the pointer. The message is copied into
        // a QString of the program's own, so it can still be logged when the exception and its
        // library are gone.
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what()).toHtmlEscaped();
    } catch (const char* text) {
        return QString::fromLocal8Bit(text).toHtmlEscaped();
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

MethodsInterface::MethodsInterface(ControllerBase* controller) : mController(controller)
{
    InitializeCInterface(controller);
    StandardParameterWidgets::Register();
}

MethodsInterface::~MethodsInterface()
{
    // The plug-ins go first, so that their UninitializeDLL still runs with the controller
    // installed.
    UnloadPlugins();
    InitializeCInterface(nullptr);
}

QString MethodsInterface::PluginFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Methods"); }

void MethodsInterface::ScanPlugins() { ScanPlugins(PluginFolder()); }

void MethodsInterface::ScanPlugins(const QString& folder)
{
    const QDir dir(folder);
    // The sorted order matters beyond the log: when two files share a base name or two methods
    // share an id, the earlier file wins.
    const QFileInfoList files =
        dir.entryInfoList({ QStringLiteral("*.so") }, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    // This return comes before the unload, so the loaded plug-ins survive a missing or empty
    // folder. A folder that holds other files but no library does not stop here: everything is
    // unloaded and nothing loaded.
    if (!dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        return;
    WaitCursor wait;
    UnloadPlugins();
    // Numbering starts over, so plug-ins that declare the same methods in the same order get the
    // same ids on each scan.
    mNextUserMethodId = FirstUserMethodId;
    for (const QFileInfo& file : files)
        LoadPlugin(file.absoluteFilePath(), BaseName(file.fileName()));
}

void MethodsInterface::LoadPlugin(const QString& path, const QString& baseName)
{
    const QString fileName = QFileInfo(path).fileName();
    if (mStatsModules.contains(baseName)) {
        Log(QStringLiteral("<b>Warning:</b> The method library %1 was not loaded because a library named %2 is "
                           "already loaded.")
                .arg(fileName.toHtmlEscaped(), baseName.toHtmlEscaped()));
        return;
    }
    // Every symbol is bound at load, so that a library with a missing symbol fails here and not in
    // the middle of a method.
    auto library = std::make_unique<QLibrary>(path);
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        Log(QStringLiteral("<b>Warning:</b> The method library %1 could not be loaded (%2).")
                .arg(fileName.toHtmlEscaped(), library->errorString().toHtmlEscaped()));
        return;
    }
    // The library is unloaded only once its error has gone: an error type of the plug-in's own
    // has its destructor in the library.
    bool failed = false;
    QString failure;
    try {
        // Both entry points are optional. Initialisation runs first, so a plug-in can prepare its
        // method list there.
        if (auto initialize = QV_ENTRY_POINT(library.get(), InitializeDLL))
            initialize();
        // Declared inside the try block so that the plug-in's own records, whose texts may lie in
        // the library, are destroyed before the unload on the failure path.
        std::vector<StatsMethodInfo> methods;
        if (auto getMethods = QV_ENTRY_POINT(library.get(), GetStatsMethods))
            methods = getMethods();
        RegisterPluginMethods(library.get(), baseName, methods);
    } catch (...) {
        failed = true;
        failure = ExceptionText(std::current_exception());
    }
    if (failed) {
        Log(QStringLiteral("<b>Warning:</b> The method library %1 failed while it was set up (%2) and was unloaded.")
                .arg(fileName.toHtmlEscaped(), failure));
        // Some methods may have been registered before the exception; they are taken out again, as
        // their function pointers would lead into unmapped code. The record is removed while the
        // iterator still gives its key, since erase invalidates it.
        for (auto it = mMethodFiles.begin(); it != mMethodFiles.end();)
            if (it.value() == baseName) {
                mMethods.remove(it.key());
                it = mMethodFiles.erase(it);
            } else {
                ++it;
            }
        // Destroying a QLibrary object does not unload the file, so the unload has to be explicit.
        library->unload();
        return;
    }
    // Only a library that was set up completely enters the map, which owns it from here on;
    // UnloadPlugins deletes it.
    mStatsModules.insert(baseName, library.release());
}

void MethodsInterface::RegisterPluginMethods(QLibrary* library, const QString& baseName,
                                             const std::vector<StatsMethodInfo>& methods)
{
    const QString fileName = QFileInfo(library->fileName()).fileName();
    for (const StatsMethodInfo& declared : methods) {
        if (declared.id == MethodInfo::DisabledMethodId)
            continue;
        StatsMethodInfo method = OwnedCopy(declared);
        // A function pointer in the record takes precedence; the key is looked up as an export
        // only without one.
        if (method.function) {
            method.methodFunction = method.function;
        } else {
            // Only an export the plug-in checked against the method type is bound: one of another
            // type called through it would be undefined.
            const QByteArray key = method.key.toLocal8Bit();
            method.methodFunction = EntryPoint::LookUpMethod(library, key);
            // The plain symbol lookup only tells a missing export from one whose type was not
            // checked; its address is not called. In the second case a useTab method is still
            // registered, with a null methodFunction that ExecuteMethod refuses to run.
            if (!method.methodFunction && !library->resolve(key.constData())) {
                Log(QStringLiteral("<b>Warning:</b> The method %1 in the method library %2 was not loaded because the "
                                   "library has no export named %3.")
                        .arg(method.name.toHtmlEscaped(), fileName.toHtmlEscaped(), method.key.toHtmlEscaped()));
                continue;
            }
            // A tab method whose export takes arguments of its own runs from its tab alone.
            if (!method.methodFunction && !method.useTab) {
                Log(QStringLiteral("<b>Warning:</b> The method %1 in the method library %2 was not loaded because its "
                                   "export %3 is not declared as a method entry point; the program does not call an "
                                   "export whose type it cannot check.")
                        .arg(method.name.toHtmlEscaped(), fileName.toHtmlEscaped(), method.key.toHtmlEscaped()));
                continue;
            }
        }
        // Two methods declared with UserMethodId become 0x40000000 and 0x40000001. Only the map
        // key carries this number: the id in the stored record stays as declared, so code that
        // needs the effective id has to use the key.
        const int id = method.id == MethodInfo::UserMethodId ? mNextUserMethodId++ : method.id;
        // The id may belong to a built-in method or an earlier plug-in. Only this method is left
        // out; the loop goes on with the library's others.
        if (mMethods.contains(id)) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Method parameters"),
                            QStringLiteral("<b>Warning:</b> The external method, %1, in the method DLL, %2, could not "
                                           "be loaded because its id conflicts with an existing method's id.\nCustom "
                                           "methods should use MethodInfo::UserMethodId as their id.\n")
                                .arg(method.name, fileName),
                            QMessageBox::Ok, QApplication::activeWindow());
            box.exec();
            continue;
        }
        mMethods.insert(id, method);
        // This entry marks the method as a plug-in's. Built-in methods have none, which is why
        // UnloadPlugins leaves them and GetMethodLibrary returns null for them.
        mMethodFiles.insert(id, baseName);
    }
}

void MethodsInterface::UnloadPlugins()
{
    // Methods built into the program stay: only the plug-ins' records go.
    for (auto it = mMethodFiles.cbegin(); it != mMethodFiles.cend(); ++it)
        mMethods.remove(it.key());
    mMethodFiles.clear();
    // Work a plug-in started on the thread pool runs its code, and is deleted by it, after the
    // futures that wait for it have finished: unloaded before then, the pool thread would return
    // into unmapped code.
    if (!mStatsModules.isEmpty()) {
        QThreadPool::globalInstance()->waitForDone();
        ForgetLastItemRow();
    }
    for (QLibrary* library : qAsConst(mStatsModules)) {
        if (auto uninitialize = QV_ENTRY_POINT(library, UninitializeDLL)) {
            try {
                uninitialize();
            } catch (...) {
                // The exception is released when this handler ends, ahead of the unload below,
                // while a destructor from the library can still run.
                Log(QStringLiteral("<b>Warning:</b> The method library %1 failed while it was unloaded (%2).")
                        .arg(QFileInfo(library->fileName()).fileName().toHtmlEscaped(),
                             ExceptionText(std::current_exception())));
            }
        }
        library->unload();
        delete library;
    }
    mStatsModules.clear();
}

bool MethodsInterface::RegisterMethod(const StatsMethodInfo& method)
{
    // Negative ids are refused because FindMethodId returns -1 for "none".
    if (method.id < 0 || !method.function || mMethods.contains(method.id))
        return false;
    // A plain copy is enough here: the texts belong to the program and not to a library that may
    // be unloaded.
    StatsMethodInfo bound = method;
    bound.methodFunction = method.function;
    mMethods.insert(method.id, bound);
    return true;
}

int MethodsInterface::FindMethodId(int methodId, const QString& identifier) const
{
    // These two declared ids do not single out a method, so the identifier decides. The search
    // goes in ascending id order and the first match is returned.
    if (methodId == MethodInfo::UserMethodId || methodId == MethodInfo::DisabledMethodId) {
        for (auto it = mMethods.cbegin(); it != mMethods.cend(); ++it)
            if (it->Identifier() == identifier)
                return it.key();
        return -1;
    }
    return mMethods.contains(methodId) ? methodId : -1;
}

StatsMethodInfo MethodsInterface::GetMethodInfo(int id) const { return mMethods.value(id); }

QLibrary* MethodsInterface::GetMethodLibrary(int id) const
{
    if (!mMethodFiles.contains(id))
        return nullptr;
    // LoadPlugin registers a library's methods before it adds the library to the map, so this
    // holds only once the load has finished.
    VELT_ASSERT(mStatsModules.contains(mMethodFiles[id]));
    return mStatsModules.value(mMethodFiles.value(id));
}

QString MethodsInterface::GetMethodName(int methodId, const QString& identifier) const
{
    const int id = FindMethodId(methodId, identifier);
    return id < 0 ? QString() : mMethods.value(id).name;
}

bool MethodsInterface::ExecuteMethod(int id, const QVector<MethodParameter>& values, MethodReport* report)
{
    if (!mMethods.contains(id))
        return false;
    // A copy, so that the name and the function pointer stay valid should the registry change
    // during the call.
    const StatsMethodInfo method = mMethods.value(id);
    if (!method.methodFunction) {
        Log(QStringLiteral("<b>Method error:</b> %1 runs from its own tab and takes no parameter values.")
                .arg(method.name.toHtmlEscaped()));
        Log(MethodCallTrap::Separator());
        return false;
    }
    const bool done = MethodCallTrap::Call(method.name, method.methodFunction, values, report, mController);
    Log(MethodCallTrap::Separator());
    return done;
}

bool MethodsInterface::AreDatasetsInUse(const QList<int>& datasetIds) const
{
    // A plug-in without this entry point has no say, and the first one that answers yes ends the
    // search.
    for (QLibrary* library : mStatsModules)
        if (auto inUse = QV_ENTRY_POINT(library, VELTDatasetsInUse))
            if (inUse(datasetIds))
                return true;
    return false;
}

void MethodsInterface::SaveDLLStates(QDataStream& stream) const
{
    // The section is a count, then for each plug-in its base name, a 32-bit length and that many
    // bytes of state. The length lets a reader step over a state it cannot use.
    stream << qint32(mStatsModules.size());
    for (auto it = mStatsModules.cbegin(); it != mStatsModules.cend(); ++it) {
        stream << it.key();
        auto save = QV_ENTRY_POINT(it.value(), SaveDLLState);
        if (!save) {
            stream << qint32(0);
            continue;
        }
        QIODevice* device = stream.device();
        // The length is known only after the plug-in has written, so a zero is put down first and
        // overwritten later, which needs a seekable device. With the placeholder at 100 and an end
        // at 164, the length is 164 - 100 - 4 = 60, the 4 being the size of the length field.
        const qint64 placeholder = device->pos();
        stream << qint32(0);
        save(stream);
        const qint64 end = device->pos();
        device->seek(placeholder);
        stream << qint32(end - placeholder - 4);
        device->seek(end);
    }
}

void MethodsInterface::RestoreDLLStates(QDataStream& stream, int version)
{
    // Versions below 107000 hold older records that are skipped, those from 107000 to 119999 have
    // nothing read here, and from 120000 on the section has the layout SaveDLLStates writes.
    if (version < 107000) {
        LegacyMethodRecords::Skip(stream, version);
        return;
    }
    if (version < 120000)
        return;
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString baseName;
        qint32 length = 0;
        stream >> baseName >> length;
        if (stream.status() != QDataStream::Ok || length < 0) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        QIODevice* device = stream.device();
        const qint64 start = device->pos();
        QLibrary* library = mStatsModules.value(baseName, nullptr);
        auto restore = QV_ENTRY_POINT(library, RestoreDLLState);
        // With no restore function or no saved bytes, the state is passed over by the seek below.
        if (restore && length > 0) {
            restore(stream, version);
            const qint64 read = device->pos() - start;
            if (read != length)
                Log(QStringLiteral("<b>Warning:</b> The method library %1 read %2 bytes of its saved state of %3 "
                                   "bytes; the project goes on after the saved state.")
                        .arg(baseName.toHtmlEscaped())
                        .arg(read)
                        .arg(length));
            // A read error the plug-in caused on the stream would otherwise end the loop and cost
            // the remaining plug-ins their states.
            stream.resetStatus();
        }
        // The position is set from the saved length, whatever the plug-in read: with a start of
        // 200 and a length of 60, reading goes on at 260 even if only 40 bytes were taken. A file
        // can accept a seek beyond its end, hence the comparison with the size.
        if (!device->seek(start + length) || device->pos() > device->size()) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return;
        }
    }
}

bool MethodsInterface::IsParameterActive(int index, int methodId, const QString& identifier,
                                         const QVector<MethodParameter>& values) const
{
    const int id = FindMethodId(methodId, identifier);
    return id >= 0 && InvocationText::IsParameterActive(mMethods[id], index, values);
}

QString MethodsInterface::BuildInvocationString(int methodId, const QString& identifier,
                                                const QVector<MethodParameter>& values) const
{
    const int id = FindMethodId(methodId, identifier);
    return id < 0 ? QString() : InvocationText::Build(mMethods[id], values, mController);
}

void MethodsInterface::Log(const QString& html) const
{
    // The controller is not owned and may be null, in which case messages are dropped.
    if (mController)
        mController->AddToLog(html, true);
}
