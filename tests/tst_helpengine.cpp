/*
 * Tests HelpEngine, which is given a list of folders, looks for a help file by name in them and
 * shows its topics in one HelpWindow, or shows a warning box titled Aide when it cannot. Each test
 * writes small HTML help files built by helpText into a per-test temporary folder and creates the
 * engine over a search path through engine(). It then calls request with a file name, a
 * HelpCommand and a context number. Results are read back from the window's title, anchor, actions
 * and top visible line, and from the visible QMessageBox top-level widgets. cleanup resets the
 * engine before the folder and then waits until no message box is shown.
 */
#include "platform/help/helpengine.h"
#include "platform/help/helpwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <memory>
#include <unistd.h>

namespace {

// A small help file: a contents topic, a topic for context 4 with enough text after it
// that it can be scrolled to the top, and a title of its own.
QByteArray helpText(const QString &title)
{
    // 80 filler paragraphs follow each heading, so the page is long enough for either heading to
    // be scrolled to the top line.
    QString filler;
    for (int i = 0; i < 80; ++i)
        filler += QStringLiteral("<p>Ligne de remplissage.</p>\n");
    // Only the anchors contents and context-4 exist; this is why requests for contexts 7 and 0
    // fail in the complaint rows. %2 puts the filler after each heading.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n"
                          "<h1><a name=\"contents\">Sommaire d'essai</a></h1>\n%2"
                          "<h2><a name=\"context-4\">Quitter l'essai</a></h2>\n%2"
                          "</body></html>\n")
        .arg(title, filler)
        .toUtf8();
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Succeeds only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QList<QMessageBox *> complaintsShown()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Only visible boxes count, so a box that has been closed but not yet deleted is not taken
        // for a complaint.
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// The text of the first line at the top of the browser's view.
QString topLine(const HelpWindow *window)
{
    // The block under a point just inside the browser's top-left corner is the first line shown at
    // the current scroll position.
    return window->browser()->cursorForPosition(QPoint(4, 4)).block().text();
}

void clickThroughWindow(QWidget *widget)
{
    // The click is sent to the top-level QWindow, with the widget's centre mapped into window
    // coordinates, so it is routed the way a real click is rather than handed to the widget
    // directly.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

} // namespace

class TestHelpEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchPathIsBesideThenDataFolders();
    void findsTheFile_data();
    void findsTheFile();
    void showsTheTopicAtTheTop_data();
    void showsTheTopicAtTheTop();
    void oneWindowServesEveryRequest();
    void complainsOnceAndGoesOn_data();
    void complainsOnceAndGoesOn();
    void quitClosesTheWindow();
    void helpStaysUsableUnderAModalDialog();

private:
    HelpEngine *engine(const QStringList &searchPath);

    // Made fresh in init for every test function; it holds the help files and the empty and data
    // folders.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Replaced by each call to engine(); cleanup resets it before m_dir.
    std::unique_ptr<HelpEngine> m_engine;
};

void TestHelpEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHelpEngine::cleanup()
{
    m_engine.reset();
    m_dir.reset();
    // A warning box still open from the test fails here; QTRY gives a box that is closing time to
    // go.
    QTRY_VERIFY(complaintsShown().isEmpty());
}

HelpEngine *TestHelpEngine::engine(const QStringList &searchPath)
{
    // Assigning destroys any previous engine, so only one engine exists at a time.
    m_engine = std::make_unique<HelpEngine>(searchPath);
    return m_engine.get();
}

void TestHelpEngine::searchPathIsBesideThenDataFolders()
{
    const QString beside = QCoreApplication::applicationDirPath();
    // Expected order: the executable's folder, the configured data folder, then
    // share/morphocalcule beside the executable's parent folder, with the '..' cleaned away; for
    // an executable in /x/bin the last entry is /x/share/morphocalcule.
    QCOMPARE(HelpEngine::defaultSearchPath(),
             (QStringList{beside, QStringLiteral(MORPHO_HELP_DATADIR),
                          QDir::cleanPath(beside + QStringLiteral("/../share/morphocalcule"))}));
}

void TestHelpEngine::findsTheFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("beside the executable") << "beside";
    QTest::newRow("in the data folder") << "data";
    QTest::newRow("the first folder that has it") << "both";
}

void TestHelpEngine::findsTheFile()
{
    QFETCH(QString, where);
    // empty is searched first and data second; empty holds a file only in the both row.
    const QString empty = m_dir->filePath(QStringLiteral("empty"));
    const QString data = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(empty) && QDir().mkpath(data));

    // A uniquely named file in the executable's own folder, removed when beside goes out of scope,
    // so the default search path can be tested.
    QTemporaryFile beside(QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("tst_helpengine-XXXXXX.hlp")));
    QString name;
    QStringList searchPath;
    if (where == QLatin1String("beside")) {
        QVERIFY(beside.open());
        beside.write(helpText(QStringLiteral("Aide à côté")));
        beside.close();
        // The XXXXXX part of the name is filled in only on open, so the name is read after
        // opening.
        name = QFileInfo(beside.fileName()).fileName();
        engine(HelpEngine::defaultSearchPath());
    } else {
        name = QStringLiteral("Essai.hlp");
        QVERIFY(writeFile(QDir(data).filePath(name), helpText(QStringLiteral("Aide des données"))));
        // In the both row the same name exists in both folders with different titles, so the title
        // shows which folder was used.
        if (where == QLatin1String("both"))
            QVERIFY(
                writeFile(QDir(empty).filePath(name), helpText(QStringLiteral("Aide d'abord"))));
        // Search order: empty, then data.
        engine({empty, data});
    }

    QVERIFY(m_engine->request(name, HelpCommand::Contents, 0));
    HelpWindow *window = m_engine->window();
    QVERIFY(window && window->isVisible());
    const QString expected = where == QLatin1String("beside") ? QStringLiteral("Aide à côté")
                             : where == QLatin1String("data") ? QStringLiteral("Aide des données")
                                                              : QStringLiteral("Aide d'abord");
    // The window title comes from the file's title element, which tells which copy was loaded.
    QCOMPARE(window->windowTitle(), expected);
    QVERIFY(complaintsShown().isEmpty());
}

void TestHelpEngine::showsTheTopicAtTheTop_data()
{
    // The command is stored as an int and cast back with HelpCommand(command).
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("data");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("heading");
    QTest::newRow("contents") << int(HelpCommand::Contents) << 0 << "contents"
                              << "Sommaire d'essai";
    QTest::newRow("context 4") << int(HelpCommand::Context) << 4 << "context-4"
                               << "Quitter l'essai";
}

void TestHelpEngine::showsTheTopicAtTheTop()
{
    QFETCH(int, command);
    QFETCH(int, data);
    QFETCH(QString, anchor);
    QFETCH(QString, heading);
    QVERIFY(
        writeFile(m_dir->filePath(QStringLiteral("Essai.hlp")), helpText(QStringLiteral("Essai"))));
    engine({m_dir->path()});

    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand(command), data));
    HelpWindow *window = m_engine->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The anchor is checked at once; the top line is checked only with QTRY, which waits for the
    // scroll to settle.
    QCOMPARE(window->anchor(), anchor);
    QTRY_COMPARE(topLine(window), heading);
}

void TestHelpEngine::oneWindowServesEveryRequest()
{
    QVERIFY(
        writeFile(m_dir->filePath(QStringLiteral("Essai.hlp")), helpText(QStringLiteral("Essai"))));
    engine({m_dir->path()});
    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Contents, 0));
    HelpWindow *const window = m_engine->window();
    // Active, not just exposed, so that later the test can show the window becoming active again.
    QVERIFY(QTest::qWaitForWindowActive(window));

    // Closed by the user, then asked for again: the same window comes back, in front.
    window->close();
    // Another window takes activation, so the second request has to bring the closed help window
    // back to the front.
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Context, 4));
    // The same pointer as before: the closed window is reused, not replaced.
    QCOMPARE(m_engine->window(), window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->anchor(), QStringLiteral("context-4"));
    // Counts every top-level HelpWindow to show that no second one was created.
    int helpWindows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<HelpWindow *>(widget) ? 1 : 0;
    QCOMPARE(helpWindows, 1);

    // The contents stay one click away, and the page seen before one more.
    QVERIFY(window->contentsAction()->isEnabled());
    // From context-4, Contents moves to the contents anchor and enables Back, which returns to
    // context-4.
    window->contentsAction()->trigger();
    QCOMPARE(window->anchor(), QStringLiteral("contents"));
    QVERIFY(window->backAction()->isEnabled());
    window->backAction()->trigger();
    QCOMPARE(window->anchor(), QStringLiteral("context-4"));
}

void TestHelpEngine::complainsOnceAndGoesOn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("message");

    const QByteArray good = helpText(QStringLiteral("Essai"));
    // The empty contents column means no file is written, which gives the missing-file case.
    QTest::newRow("missing file") << "Absent.hlp" << QByteArray() << 4
                                  << "Le fichier d'aide « Absent.hlp » est introuvable.";
    QTest::newRow("unknown context")
        << "Essai.hlp" << good << 7 << "n'a pas de rubrique pour le contexte d'aide 7.";
    // Context 0 is not the contents topic; the file has only a context-4 anchor, so this request
    // fails.
    QTest::newRow("context 0 of a file that has none")
        << "Essai.hlp" << good << 0 << "n'a pas de rubrique pour le contexte d'aide 0.";
    // A short binary header that the engine must reject as not a help file.
    QTest::newRow("not a help file") << "Essai.hlp"
                                     << QByteArray("\x7f"
                                                   "ELF\x02\x01\x01",
                                                   7)
                                     << 4 << "n'est pas un fichier d'aide";
    // A context of -1 marks the unreadable case; the test changes it to 4 after taking away read
    // permission.
    QTest::newRow("unreadable file") << "Essai.hlp" << good << -1 << "ne peut pas être lu.";
}

void TestHelpEngine::complainsOnceAndGoesOn()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(int, context);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(file);
    // Empty contents leave no file at path.
    if (!contents.isEmpty())
        QVERIFY(writeFile(path, contents));
    const bool unreadable = context < 0;
    if (unreadable) {
        // Root ignores permission bits, so the file would still be readable.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        // The owner may only write, so the file exists but cannot be read.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        context = 4;
    }
    engine({m_dir->path()});

    // request returns false and shows exactly one warning box.
    QVERIFY(!m_engine->request(file, HelpCommand::Context, context));
    QList<QMessageBox *> boxes = complaintsShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->windowTitle(), QStringLiteral("Aide"));
    QCOMPARE(boxes.first()->icon(), QMessageBox::Warning);
    QVERIFY2(boxes.first()->text().contains(message), qPrintable(boxes.first()->text()));
    // After the failure there is either no help window or a hidden one.
    QVERIFY(!m_engine->window() || !m_engine->window()->isVisible());

    // A second failure takes the place of the first; then help works as soon as it can.
    QVERIFY(!m_engine->request(file, HelpCommand::Context, context));
    // The same failure again, with the first box still open, keeps the count at 1.
    QCOMPARE(complaintsShown().size(), 1);
    boxes = complaintsShown();
    QTest::mouseClick(boxes.first()->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(complaintsShown().isEmpty());
    // Removing and recreating the file gives it default permissions again, so the unreadable row
    // becomes readable.
    QFile::remove(path);
    QVERIFY(writeFile(path, helpText(QStringLiteral("Essai"))));
    // The same engine now succeeds: an earlier failure does not block later requests.
    QVERIFY(m_engine->request(file, HelpCommand::Contents, 0));
    QVERIFY(m_engine->window()->isVisible());
    QVERIFY(complaintsShown().isEmpty());
}

void TestHelpEngine::quitClosesTheWindow()
{
    QVERIFY(
        writeFile(m_dir->filePath(QStringLiteral("Essai.hlp")), helpText(QStringLiteral("Essai"))));
    engine({m_dir->path()});

    // Quit with no window yet succeeds and still creates none.
    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Quit, 0));
    QVERIFY(!m_engine->window());

    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Contents, 0));
    QVERIFY(m_engine->window()->isVisible());
    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Quit, 0));
    // Quit on a shown window hides it, but window() still returns it.
    QVERIFY(!m_engine->window()->isVisible());
    // A second Quit on a hidden window also succeeds without a complaint.
    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Quit, 0));
    QVERIFY(complaintsShown().isEmpty());
}

// Help asked for from a modal question must be readable and usable while the question
// waits, as a separate help program's window would be.
void TestHelpEngine::helpStaysUsableUnderAModalDialog()
{
    QVERIFY(
        writeFile(m_dir->filePath(QStringLiteral("Essai.hlp")), helpText(QStringLiteral("Essai"))));
    engine({m_dir->path()});
    // The question is shown before any help is asked for, the way help is asked for from a dialog
    // that is waiting.
    QDialog question;
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));

    QVERIFY(m_engine->request(QStringLiteral("Essai.hlp"), HelpCommand::Context, 4));
    HelpWindow *window = m_engine->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Clicks go through the window system, where a modal dialog blocks other windows.
    auto *toolBar = window->findChild<QToolBar *>();
    // The Contents button is found through the toolbar and clicked through the window system while
    // the modal question is open.
    clickThroughWindow(toolBar->widgetForAction(window->contentsAction()));
    QTRY_COMPARE(window->anchor(), QStringLiteral("contents"));
    // The question stays open: using help does not need it to be answered.
    QVERIFY(question.isVisible());

    // A complaint, too, can be answered while the question waits.
    QVERIFY(!m_engine->request(QStringLiteral("Absent.hlp"), HelpCommand::Contents, 0));
    // Absent.hlp does not exist, so the request above fails and shows one warning while the
    // question is still shown.
    QCOMPARE(complaintsShown().size(), 1);
    QMessageBox *complaint = complaintsShown().first();
    QVERIFY(QTest::qWaitForWindowExposed(complaint));
    clickThroughWindow(complaint->button(QMessageBox::Ok));
    QTRY_VERIFY(complaintsShown().isEmpty());
    QVERIFY(question.isVisible());
}

QTEST_MAIN(TestHelpEngine)
#include "tst_helpengine.moc"
