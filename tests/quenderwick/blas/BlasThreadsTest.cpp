// A process that loads the libraries holds no OpenBLAS thread pool: OpenBLAS starts one thread per
// core when it is loaded, and those threads spin waiting for work. The threads OpenBLAS makes carry
// the process's own name, as the main thread does; Qt's and the sanitizers' threads are named apart.

#include "velt_matrix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray ThreadName(const QString& task)
{
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// The threads of this process named as its main thread is, the main thread included.
int ThreadsNamedAsMain()
{
    const QByteArray main = ThreadName(QString::number(QCoreApplication::applicationPid()));
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        count += ThreadName(task) == main ? 1 : 0;
    return count;
}

} // namespace

TEST(BlasThreads, NoPoolAfterLoadingNorAfterAProduct)
{
    EXPECT_EQ(1, ThreadsNamedAsMain());

    // A 300 x 300 product is large enough for OpenBLAS to share it out when it has threads.
    // Every element of ones(300,300) * twos(300,300) is 600.
    const velt_matrix a(300, 300, 1.0);
    const velt_matrix b(300, 300, 2.0);
    const velt_matrix c = a * b;
    EXPECT_EQ(600.0, c(0, 0));
    EXPECT_EQ(600.0, c(299, 17));
    EXPECT_EQ(1, ThreadsNamedAsMain());
}
