/*
 * Builds a window around a SpinEdit under a chosen C locale, and then helps tests drive it.
 * local() adapts test data written with a comma, type() sends characters as key clicks, and
 * onButton() places a point on the spin button. setUp() must run before the others, since they use
 * m_edit.
 */
#include "support/spineditfixture.h"

#include <QTest>

#include <clocale>

void SpinEditFixture::useLocale(const QByteArray &name)
{
    // setlocale returns null for a locale the system lacks, and the test is then marked failed.
    if (!std::setlocale(LC_ALL, name.constData()))
        QFAIL(qPrintable(QStringLiteral("locale %1 is not installed; generate it (locale-gen)")
                             .arg(QString::fromLatin1(name))));
}

// The field is set up in the program's order, before anyone listens to its changes.
void SpinEditFixture::setUp(const QByteArray &locale, QChar separator)
{
    useLocale(locale);
    m_separator = separator;

    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(200, 200, 300, 130);
    m_edit = new SpinEdit(m_window.get());
    m_edit->setGeometry(24, 40, 73, 21);
    m_edit->setIncrement(0.5);
    m_edit->setMinValue(100);
    m_edit->setMaxValue(250);
    m_edit->setValue(0);
    m_edit->setValue(160);
    m_other = new QLineEdit(m_window.get());
    m_other->setGeometry(24, 80, 120, 21);
    m_noFocus = new QToolButton(m_window.get());
    m_noFocus->setGeometry(160, 40, 80, 24);
    m_noFocus->setText(QStringLiteral("Calculer"));
    m_noFocus->setFocusPolicy(Qt::NoFocus);
    m_window->show();
    m_window->activateWindow();
    // Focus reaches a widget only in the active window, so the focus check below waits for
    // activation first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_edit->setFocus();
    QTRY_VERIFY(m_edit->hasFocus());
    // Confirms that the widget picked up the locale before any test relies on the separator.
    QCOMPARE(m_edit->decimalSeparator(), m_separator);
}

QString SpinEditFixture::local(const QString &text) const
{
    // Under a point locale, commas and points swap: "1.234,5" becomes "1,234.5".
    if (m_separator == u',')
        return text;
    QString swapped = text;
    for (QChar &c : swapped) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return swapped;
}

// Each character as the keyboard would send it, text included.
void SpinEditFixture::type(const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

QPoint SpinEditFixture::onButton(PointOnButton at) const
{
    return at(spinButton()->width());
}
