/*
 * Checks that a start-up whose main-window factory throws ends the process with exit code 1 after
 * showing a critical report. main runs the same binary again as a child with an environment
 * variable set. In the child, Startup::run calls a factory that arms a watcher for the message box
 * and then throws. The watcher prints the box's title, icon and text to standard output and clicks
 * Ok, and the parent reads those lines and checks them.
 */
#include "core/error.h"
#include "startup/startup.h"
#include "support/modalwatcher.h"
#include "ui/main/principale.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// When this variable is set, main runs the failing start-up instead of the tests.
constexpr char ChildVariable[] = "MORPHO_STARTUP_CHILD";

// The child: a start-up whose main window cannot be built. It prints the report's caption
// and text, then answers it.
int runFailingStartup(char *programName)
{
    return Startup::run(programName, []() -> std::unique_ptr<Principale> {
        // The report shows after the creation failed, while the application still lives.
        new ModalWatcher<QMessageBox>(
            [](QMessageBox *box) {
                std::printf("%s\n%d\n%s\n", qPrintable(box->windowTitle()), int(box->icon()),
                            qPrintable(box->text()));
                std::fflush(stdout);
                // Clicking Ok lets the child go on to exit, so the parent's wait can finish.
                box->button(QMessageBox::Ok)->click();
            },
            ModalDialogWatch::DefaultDeadline, qApp);
        // Thrown only after the watcher is armed, so the report box it leads to is seen and
        // closed.
        throw ResourceNotFoundError(QStringLiteral("TPrincipale"));
    });
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void failureOutsideTheCreationHandlerEndsWithCodeOne();
};

void TestStartup::failureOutsideTheCreationHandlerEndsWithCodeOne()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-platform"), QStringLiteral("xcb")});
    // Gives the child 30 seconds to finish before the test fails.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);

    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    // Expects the title, the icon number and two text lines, and shows all output joined on
    // failure.
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(u'|')));
    QCOMPARE(lines[0], QStringLiteral("Erreur de l'application"));
    QCOMPARE(lines[1].toInt(), int(QMessageBox::Critical));
    const QRegularExpression first(QStringLiteral(
        "^Exception ResourceNotFound dans le module tst_startup à [0-9A-F]{16}\\.$"));
    QVERIFY2(first.match(lines[2]).hasMatch(), qPrintable(lines[2]));
    QCOMPARE(lines[3], QStringLiteral("Ressource TPrincipale non trouvée."));
}

int main(int argc, char *argv[])
{
    // The child returns before this main builds any application object, leaving that to
    // Startup::run.
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runFailingStartup(argv[0]);
    QCoreApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
