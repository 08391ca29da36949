#pragma once

#include <QProcessEnvironment>
#include <QString>

class QProcess;

// The user "nobody", for a test that runs as root and needs a program started by a user
// whom permissions bind.
class OtherUser
{
public:
    // True when this test runs as root and the user exists.
    static bool available();
    // Makes the file or folder the other user's own.
    static bool own(const QString &path);
    // Starts the program as the other user, with that environment.
    static void
    start(QProcess &process, const QString &program,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
