#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>

// Lets one instance run on the X server. Its mark is the hidden application window, of
// class "TApplication" with the title as caption, which it creates with itself and keeps
// until it goes. At start-up, once the main window is built from its design, the check
// looks for other application windows of the same class and caption; when there is one,
// it asks that instance to come forward and start-up ends with exit code 0. A running
// instance that is asked to come forward says so with activationRequested().
class InstanceGuard : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // The application window's first caption; no window where there is no X server.
    explicit InstanceGuard(const QString &caption, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // The application window's caption, read back from the X server.
    QString caption() const;
    void setCaption(const QString &caption);

    // True when another instance runs: this one's mark is then gone and the other one
    // asked to come forward.
    bool anotherInstanceRuns();

signals:
    void activationRequested();

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void withdraw();

    quint32 m_applicationWindow = 0;
    quint32 m_activationRequest = 0; // the message type, interned once for the event filter
};
