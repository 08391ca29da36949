/*
 * Relaunches this test binary as a child that saves without end, kills it partway and checks that
 * the file holds one of the accepted contents whole.
 */
#include "support/killedsaves.h"

#include "support/filebytes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

void KilledSaves::check(const char *childVariable, const QString &path, int rounds, int spread,
                        const QList<QByteArray> &valid)
{
    for (int round = 0; round < rounds; ++round) {
        QProcess saver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), path);
        saver.setProcessEnvironment(environment);
        saver.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(saver.waitForStarted());
        // Killed after a different number of saves each round: it is always saving.
        QByteArray told;
        // The comma expression appends new output before counting, so lines read on earlier polls
        // still count. Round 7 with spread 3 waits for more than one line.
        QTRY_VERIFY_WITH_TIMEOUT(
            (told += saver.readAllStandardOutput(), told.count('\n') > round % spread), 60000);
        saver.kill();
        QVERIFY(saver.waitForFinished());
        // A crash exit confirms that the child was killed rather than having ended by itself.
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        const QByteArray contents = FileBytes::read(path);
        QVERIFY2(valid.contains(contents),
                 qPrintable(QStringLiteral("round %1: %2 bytes, starting %3")
                                .arg(round)
                                .arg(contents.size())
                                .arg(QString::fromLatin1(contents.left(20)))));
    }
}
