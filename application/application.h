#pragma once

#include "application/errorreport.h"
#include "platform/help/helpcommand.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class HintTracker;
class InstanceGuard;

// The one application object and the application's state: title and help file name, the
// main window, the current hint with its change signal, the tooltip switch, the cursor
// table, the idle hook; the instance guard with the hidden application window; the run
// loop, in which what a handler throws is reported.
class Application : public QApplication, public ErrorReport::Host
{
    Q_OBJECT
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)

public:
    // The numbers the program's own cursors are registered under in the cursor table:
    // the hand over the tool bar's items, the grabbing hand of a tool-bar drag.
    enum CursorNumber { HandCursor = 1, DragCursor = 14001 };

    // argc/argv must hold the program name only: the command line is never read.
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    // Read back from the application window's caption, as every user of the title does.
    QString title() const override;
    void setTitle(const QString &title);
    void setHelpFile(const QString &name) { m_helpFile = name; }
    InstanceGuard &instanceGuard() { return *m_instanceGuard; }

    QWidget *mainWindow() const override { return m_mainWindow; }
    void setMainWindow(QWidget *window);

    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    bool showHint() const { return m_showHint; }
    void setShowHint(bool on);

    // Help requests, passed with the help file name and the main window to the help
    // engine in place; false when the name is empty or no engine accepts the request.
    using HelpEngineHook = std::function<bool(QWidget *mainWindow, const QString &file,
                                              HelpCommand command, int data)>;
    void setHelpEngine(const HelpEngineHook &engine) { m_helpEngine = engine; }
    bool helpCommand(HelpCommand command, int data);
    bool helpContext(int context) { return helpCommand(HelpCommand::Context, context); }

    // Asked when the desktop session is about to end (shut down or log off): true lets
    // it end, as it does when nothing asks. sessionEndWithdrawn() tells the question that
    // the end it is asking about was called off meanwhile.
    using SessionEndQuestion = std::function<bool()>;
    void setSessionEndQuestion(const SessionEndQuestion &question)
    {
        m_sessionEndQuestion = question;
    }
    bool mayEndSession() { return !m_sessionEndQuestion || m_sessionEndQuestion(); }

    QCursor cursor(int number) const { return m_cursors.value(number, QCursor(Qt::ArrowCursor)); }
    void setCursor(int number, const QCursor &cursor) { m_cursors.insert(number, cursor); }

    // Shows the main window and runs the loop until terminate(); returns the exit code.
    int run();
    // Ends every loop running, and the run loop before it starts (an end asked for
    // during start-up, under a message box, still ends the program).
    void terminate();

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void hintChanged();
    void showHintChanged(bool on);
    void sessionEndWithdrawn();
    // The queue has become empty; the hint under the mouse is recomputed here.
    void idle();

private:
    // Restores, raises and activates the program's modal window, or else the window the
    // user worked in last: what another copy asks of this one.
    void bringForward();
    QWidget *windowToActivate() const;
    void createHintTracker();

    std::unique_ptr<InstanceGuard> m_instanceGuard;
    QString m_title; // used where there is no X server to hold it
    QString m_helpFile;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_lastActiveWindow;
    QString m_hint;
    bool m_showHint = true;
    bool m_terminated = false;
    QHash<int, QCursor> m_cursors;
    HelpEngineHook m_helpEngine;
    SessionEndQuestion m_sessionEndQuestion;
    std::unique_ptr<HintTracker> m_hintTracker;
};
