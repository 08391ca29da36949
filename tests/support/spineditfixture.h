#pragma once

#include "platform/widgets/spinbutton.h"
#include "platform/widgets/spinedit.h"

#include <QLineEdit>
#include <QObject>
#include <QPoint>
#include <QToolButton>

#include <memory>

// A point of the spin button, given its side.
using PointOnButton = QPoint (*)(int side);
Q_DECLARE_METATYPE(PointOnButton)

// A window like the program's: the field, another control that takes the focus, and a
// tool button that never does, under a given locale.
class SpinEditFixture : public QObject
{
protected:
    void setUp(const QByteArray &locale, QChar separator);
    void tearDown() { m_window.reset(); }

    // Test data is written with a comma; under a point locale the two are swapped.
    QString local(const QString &text) const;
    void type(const QString &text);
    void useLocale(const QByteArray &name);
    SpinButton *spinButton() const { return m_edit->findChild<SpinButton *>(); }
    QPoint onButton(PointOnButton at) const;

    QChar m_separator;
    std::unique_ptr<QWidget> m_window;
    SpinEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    QToolButton *m_noFocus = nullptr;
};
