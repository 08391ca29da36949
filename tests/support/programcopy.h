#pragma once

#include <QString>

class QTemporaryDir;

// The built program copied into a test's folder, so that the settings file it keeps
// beside itself is the test's own.
namespace ProgramCopy {

// The copy's path; the program is copied on the first call for a folder.
QString in(const QTemporaryDir &dir, const QString &program);

} // namespace ProgramCopy
