#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Voulez-vous quitter Morphocalcule 1.1 ?": a modal question with "&Oui", "&Non" and
// "&Aide". Its own dialog rather than a QMessageBox, which closes on any button: help
// here shows a topic and leaves the question waiting.
class QuitQuestion : public QDialog
{
    Q_OBJECT

public:
    // The standard message dialog's numbers for its answers, which the closing steps
    // compare with. NoAnswer: the question's loop was ended from outside, as when the
    // program ends or the question is withdrawn.
    enum Answer { NoAnswer = 0, Closed = 2, Yes = 6, No = 7 };
    // The help file's topic for this question, the one window with a topic of its own.
    enum { HelpContext = 4 };

    explicit QuitQuestion(QWidget *parent = nullptr);

    // A new question each time, shown centred on the screen until it has an answer.
    static int ask(QWidget *parent);

public slots:
    // Nobody awaits the answer any more: the question closes unanswered.
    void withdraw();
    // What Esc does in a dialog: here it answers "&Non".
    void reject() override;

private slots:
    void showHelp();

private:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void layOut();

    QLabel *const iconLabel;
    QLabel *const textLabel;
    QPushButton *const yesButton;
    QPushButton *const noButton;
    QPushButton *const helpButton;
};
