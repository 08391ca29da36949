/*
 * Polls the active modal widget every 10 ms and hands each new one the filter accepts to the
 * answer callback. A single-shot deadline timer ends this by stopping the polling, warning, and
 * closing any modal widget still open. Both timers start in the constructor, so the watch acts
 * from construction until its deadline or its destruction.
 */
#include "support/modalwatcher.h"

#include <QApplication>
#include <QDialog>

namespace {

// As often as the tests' own waits look.
constexpr std::chrono::milliseconds PollInterval{10};

} // namespace

ModalDialogWatch::ModalDialogWatch(std::function<bool(QWidget *)> accepts,
                                   std::function<void(QWidget *)> answer,
                                   std::chrono::milliseconds deadline, QObject *parent)
    : QObject(parent), m_accepts(std::move(accepts)), m_answer(std::move(answer))
{
    connect(&m_poll, &QTimer::timeout, this, &ModalDialogWatch::look);
    m_poll.start(PollInterval);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &ModalDialogWatch::expire);
    m_deadline.start(deadline);
}

void ModalDialogWatch::look()
{
    QWidget *dialog = QApplication::activeModalWidget();
    // m_last keeps one dialog from being answered twice while it stays active; as a QPointer it
    // turns null once that dialog is destroyed.
    if (!dialog || !dialog->isVisible() || dialog == m_last || !m_accepts(dialog))
        return;
    m_last = dialog;
    ++m_answered;
    m_answer(dialog);
}

void ModalDialogWatch::expire()
{
    m_poll.stop();
    m_expired = true;
    qWarning("A modal dialog watch reached its deadline");
    // The test may close the dialog its own way first.
    emit expired();
    // A QDialog is rejected so that its exec() returns; any other modal widget is just closed.
    if (QWidget *open = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(open))
            dialog->reject();
        else
            open->close();
    }
}
