#pragma once

#include <QRadioButton>

// A radio button that answers the mouse over its whole box, not only over its circle
// and its text: a left click anywhere in it checks it.
class BoxRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    BoxRadioButton(const QString &text, QWidget *parent = nullptr);
};
