// Linked into the test programs of a ThreadSanitizer build only. Qt is not instrumented, so the
// sanitizer does not see a QMutex or QReadWriteLock order the threads that take it, nor a wait
// condition hand its mutex over, and would report every access they guard. These definitions
// take the place of Qt's own (the program exports them, so every library's calls reach them), tell
// the sanitizer of the acquire and release, and call Qt's.

#include <QMutex>
#include <QReadWriteLock>
#include <QWaitCondition>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own definition of the mangled name.
template <typename Function>
Function QtFunction(const char* name)
{
    void* found = dlvsym(RTLD_NEXT, name, "Qt_5");
    if (!found) {
        std::fprintf(stderr, "QtLockAnnotations: %s not found in Qt\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

template <typename Lock>
void Acquire(Lock* lock, void (*qt)(Lock*))
{
    qt(lock);
    __tsan_acquire(lock);
}

template <typename Lock, typename... Args>
bool TryAcquire(Lock* lock, bool (*qt)(Lock*, Args...), Args... args)
{
    const bool locked = qt(lock, args...);
    if (locked)
        __tsan_acquire(lock);
    return locked;
}

template <typename Lock>
void Release(Lock* lock, void (*qt)(Lock*))
{
    __tsan_release(lock);
    qt(lock);
}

// A wait gives its lock up and takes it back.
template <typename Lock, typename Time>
bool Wait(QWaitCondition* condition, Lock* lock, Time time, bool (*qt)(QWaitCondition*, Lock*, Time))
{
    __tsan_release(lock);
    const bool woken = qt(condition, lock, time);
    __tsan_acquire(lock);
    return woken;
}

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qt = QtFunction<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    Acquire(this, qt);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qt = QtFunction<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    return TryAcquire(this, qt, timeout);
}

void QMutex::unlock() noexcept
{
    static const auto qt = QtFunction<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    Release(this, qt);
}

// The slow paths of QBasicMutex; its fast paths are inline atomics on the same address, which the
// sanitizer sees.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qt = QtFunction<void (*)(QBasicMutex*)>("_ZN11QBasicMutex12lockInternalEv");
    Acquire(this, qt);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qt = QtFunction<bool (*)(QBasicMutex*, int)>("_ZN11QBasicMutex12lockInternalEi");
    return TryAcquire(this, qt, timeout);
}

void QBasicMutex::unlockInternal() noexcept
{
    static const auto qt = QtFunction<void (*)(QBasicMutex*)>("_ZN11QBasicMutex14unlockInternalEv");
    Release(this, qt);
}

void QReadWriteLock::lockForRead()
{
    static const auto qt = QtFunction<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock11lockForReadEv");
    Acquire(this, qt);
}

void QReadWriteLock::lockForWrite()
{
    static const auto qt = QtFunction<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock12lockForWriteEv");
    Acquire(this, qt);
}

bool QReadWriteLock::tryLockForRead()
{
    static const auto qt = QtFunction<bool (*)(QReadWriteLock*)>("_ZN14QReadWriteLock14tryLockForReadEv");
    return TryAcquire(this, qt);
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto qt = QtFunction<bool (*)(QReadWriteLock*, int)>("_ZN14QReadWriteLock14tryLockForReadEi");
    return TryAcquire(this, qt, timeout);
}

bool QReadWriteLock::tryLockForWrite()
{
    static const auto qt = QtFunction<bool (*)(QReadWriteLock*)>("_ZN14QReadWriteLock15tryLockForWriteEv");
    return TryAcquire(this, qt);
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto qt = QtFunction<bool (*)(QReadWriteLock*, int)>("_ZN14QReadWriteLock15tryLockForWriteEi");
    return TryAcquire(this, qt, timeout);
}

void QReadWriteLock::unlock()
{
    static const auto qt = QtFunction<void (*)(QReadWriteLock*)>("_ZN14QReadWriteLock6unlockEv");
    Release(this, qt);
}

bool QWaitCondition::wait(QMutex* lockedMutex, QDeadlineTimer deadline)
{
    static const auto qt = QtFunction<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    return Wait(this, lockedMutex, deadline, qt);
}

bool QWaitCondition::wait(QMutex* lockedMutex, unsigned long time)
{
    static const auto qt =
        QtFunction<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    return Wait(this, lockedMutex, time, qt);
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, QDeadlineTimer deadline)
{
    static const auto qt = QtFunction<bool (*)(QWaitCondition*, QReadWriteLock*, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    return Wait(this, lockedReadWriteLock, deadline, qt);
}

bool QWaitCondition::wait(QReadWriteLock* lockedReadWriteLock, unsigned long time)
{
    static const auto qt = QtFunction<bool (*)(QWaitCondition*, QReadWriteLock*, unsigned long)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    return Wait(this, lockedReadWriteLock, time, qt);
}
