/*
 * Copies a program into a temporary folder under its own file name, and reuses the file if it is
 * already there.
 */
#include "support/programcopy.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

QString ProgramCopy::in(const QTemporaryDir &dir, const QString &program)
{
    const QString path = dir.filePath(QFileInfo(program).fileName());
    if (!QFile::exists(path))
        QFile::copy(program, path);
    return path;
}
