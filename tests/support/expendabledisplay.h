#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

struct xcb_connection_t;

// An X server of a test's own, for a program to lose: killed or stopped at the moment the
// test chooses. The test looks at it through a connection of its own, which outlives the
// server quietly (its looks then find nothing).
class ExpendableDisplay
{
public:
    ExpendableDisplay() = default;
    ~ExpendableDisplay();
    ExpendableDisplay(const ExpendableDisplay &) = delete;
    ExpendableDisplay &operator=(const ExpendableDisplay &) = delete;

    // Empty once the server runs; else what went wrong.
    QString start();
    // ":N"
    QString name() const { return m_name; }
    // For a program on this server: DISPLAY set, no platform forced, a runtime folder of
    // its own (Qt would complain in English of a missing one).
    QProcessEnvironment environment() const;
    // The connections that the process of that id opened to the server so far.
    int connectionsFrom(qint64 pid);

    void kill();
    void stop();
    void resume();

    // Whether the server answers within that time; one held by a client that grabbed it
    // does not.
    bool answers(int timeoutMs);

    struct Window
    {
        quint32 id = 0;
        bool mapped = false;
    };
    // The top-level window of that class (and caption, when one is given), the mapped
    // one first; an id of 0 when there is none.
    Window find(const QByteArray &className, const QString &caption = {});
    // Whether the window shows more than one colour: the program has drawn it.
    bool painted(quint32 window);
    // Asks a window to close, as its close box does.
    void sendDeleteRequest(quint32 window);

private:
    QProcess m_server;
    QString m_name;
    QTemporaryDir m_runtime;
    xcb_connection_t *m_connection = nullptr;
    QByteArray m_log;
};
