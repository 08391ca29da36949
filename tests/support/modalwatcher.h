#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

// Answers modal dialogs as they show, for as long as it lives: each new dialog that
// becomes the active modal widget and passes `accepts` is handed once to `answer`.
// At the deadline it stops, says so by expired(), then closes whatever modal dialog is
// still open, so that a
// dialog nobody answers ends its test's wait at once instead of hanging the suite until
// ctest's time-out; the test then fails on what it checks, or on expired().
class ModalDialogWatch : public QObject
{
    Q_OBJECT

public:
    // Longer than any dialog a test keeps open on purpose, far below ctest's 300 s.
    static constexpr std::chrono::milliseconds DefaultDeadline{30000};

    ModalDialogWatch(std::function<bool(QWidget *)> accepts, std::function<void(QWidget *)> answer,
                     std::chrono::milliseconds deadline, QObject *parent = nullptr);

    int answered() const { return m_answered; }
    bool hasExpired() const { return m_expired; }

signals:
    void expired();

private:
    void look();
    void expire();

    const std::function<bool(QWidget *)> m_accepts;
    const std::function<void(QWidget *)> m_answer;
    QTimer m_poll;
    QTimer m_deadline;
    QPointer<QWidget> m_last;
    int m_answered = 0;
    bool m_expired = false;
};

// The watch for one kind of dialog: ModalWatcher<QMessageBox> boxes([](QMessageBox *box) {...});
template <typename Dialog> class ModalWatcher : public ModalDialogWatch
{
public:
    explicit ModalWatcher(std::function<void(Dialog *)> answer,
                          std::chrono::milliseconds deadline = DefaultDeadline,
                          QObject *parent = nullptr)
        : ModalDialogWatch(
              [](QWidget *widget) { return qobject_cast<Dialog *>(widget) != nullptr; },
              [answer](QWidget *widget) { answer(qobject_cast<Dialog *>(widget)); }, deadline,
              parent)
    {
    }
};
