/*
 * Runs cmake --install for the build folder fixed at compile time into the given prefix, allowing
 * one minute.
 */
#include "support/installtree.h"

#include <QDebug>
#include <QProcess>

bool InstallTree::into(const QString &prefix)
{
    QProcess install;
    install.start(QStringLiteral(MORPHO_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(MORPHO_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix});
    // A timeout, a crash or a nonzero exit each count as failure, and both output streams are then
    // logged.
    if (install.waitForFinished(60000) && install.exitStatus() == QProcess::NormalExit &&
        install.exitCode() == 0)
        return true;
    qWarning().noquote() << install.readAllStandardOutput() << install.readAllStandardError();
    return false;
}
