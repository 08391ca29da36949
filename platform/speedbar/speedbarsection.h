#pragma once

#include <QObject>
#include <QString>

class ButtonBar;

// A named group of a tool bar's items, which are its children.
class SpeedbarSection : public QObject
{
    Q_OBJECT

public:
    SpeedbarSection(const QString &caption, ButtonBar *bar);

    ButtonBar *bar() const { return m_bar; }
    QString caption() const { return m_caption; }

private:
    ButtonBar *const m_bar;
    const QString m_caption;
};
