#pragma once

#include <QRadioButton>

// A radio button that answers the mouse over its whole box, not only over its circle
// and its text: a left click anywhere in it checks it. The arrow keys go round its
// group, the radio buttons that share its parent, in their order of creation: Down and
// Right to the next one, Up and Left to the previous one; the button reached is checked.
class BoxRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    BoxRadioButton(const QString &text, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QRadioButton *> group() const;
};
