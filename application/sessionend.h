#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Ends the program at once, with exit code 0 and without the closing steps (no help
// command, no saving), when the desktop session ends (the session manager's die) or
// when the process receives SIGTERM or SIGHUP. Before a shutdown or logout it lets the
// application's session-end question answer the session manager, and withdraws that
// question when the shutdown is cancelled before the answer. One at a time per process.
class SessionEnd : public QObject
{
    Q_OBJECT

public:
    // The session manager's address, taken from the environment before the application
    // object was created (SessionClient::takeManagerAddress()); empty for none.
    explicit SessionEnd(const QByteArray &sessionManager = {});
    ~SessionEnd() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void onSignal(int number);
    void endNow();

    QSocketNotifier *m_notifier = nullptr;
};
