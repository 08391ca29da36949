/*
 * Tests a spin-edit field under a comma locale and a point locale: each test runs once per global
 * row, and init passes that row's locale and separator to the fixture's setUp, while cleanup calls
 * tearDown. The tests drive the field through setValue, value, arrow keys, typing, input-method
 * commits, the clipboard, leaving the field and a locale change. Together they show a range of 100
 * to 250, a step of 0.5 and two written decimals. Signal spies on textChanged check that the field
 * rewrites its text only when the text actually changes.
 */
#include "support/spineditfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// What reads or writes a number, under a comma and a point locale.
class TestSpinEditLocales : public SpinEditFixture
{
    Q_OBJECT

private slots:
    // Each test function runs once under fr_FR.UTF-8 with a comma and once under C with a point.
    void initTestCase_data();
    void init();
    // Pairs with the setUp done in init, so each row starts from a fresh fixture.
    void cleanup() { tearDown(); }

    void startsAtZeroUntilTheWindowSetsIt();
    void writeClampsAndWritesTwoDecimals_data();
    void writeClampsAndWritesTwoDecimals();
    void readParsesWithoutClamping_data();
    void readParsesWithoutClamping();
    void arrowKeysStep_data();
    void arrowKeysStep();
    void typingFilter_data();
    void typingFilter();
    void inputMethodCommitIsFiltered_data();
    void inputMethodCommitIsFiltered();
    void clipboardUndoAndDeletionWork();
    void exitCorrection_data();
    void exitCorrection();
    void separatorFollowsALocaleChange();
    void hugeTextIsHandled_data();
    void hugeTextIsHandled();
};

void TestSpinEditLocales::initTestCase_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("comma") << QByteArray("fr_FR.UTF-8") << QChar(u',');
    QTest::newRow("point") << QByteArray("C") << QChar(u'.');
}

void TestSpinEditLocales::init()
{
    QFETCH_GLOBAL(QByteArray, locale);
    QFETCH_GLOBAL(QChar, separator);
    setUp(locale, separator);
}

void TestSpinEditLocales::startsAtZeroUntilTheWindowSetsIt()
{
    // A bare SpinEdit shows a plain 0 with no decimals, whereas the fixture's field has already
    // been given 160,00 by its window.
    SpinEdit fresh;
    QCOMPARE(fresh.text(), QStringLiteral("0"));

    QCOMPARE(m_edit->text(), local("160,00"));
    QCOMPARE(m_edit->value(), 160.0);
}

void TestSpinEditLocales::writeClampsAndWritesTwoDecimals_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("same text") << "160,00" << 160.0 << "160,00";
    // Even with an equal value the typed "160" is rewritten as "160,00", so one textChanged is
    // expected.
    QTest::newRow("typed 160 gets its decimals") << "160" << 160.0 << "160,00";
    // 160.125 rounds half up to 160,13.
    QTest::newRow("half up") << "160,00" << 160.125 << "160,13";
    // 99.999 is below 100, so it is clamped to the lower bound before being written.
    QTest::newRow("just below the bounds") << "160,00" << 99.999 << "100,00";
    QTest::newRow("negative") << "160,00" << -5.0 << "100,00";
    QTest::newRow("above the bounds") << "160,00" << 300.0 << "250,00";
    // 249.999 is inside the bounds but rounds to 250.00 with two decimals.
    QTest::newRow("rounds up onto the upper bound") << "160,00" << 249.999 << "250,00";
    // 1e300 clamps to 250,00, which is already the text, so no textChanged may fire.
    QTest::newRow("clamped onto the text already there") << "250,00" << 1e300 << "250,00";
    QTest::newRow("infinity") << "160,00" << infinity << "250,00";
    // NaN ends on the lower bound, 100,00.
    QTest::newRow("NaN") << "160,00" << std::nan("") << "100,00";
}

void TestSpinEditLocales::writeClampsAndWritesTwoDecimals()
{
    QFETCH(QString, start);
    QFETCH(double, value);
    QFETCH(QString, expected);

    m_edit->setText(local(start));
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    m_edit->setValue(value);

    QCOMPARE(m_edit->text(), local(expected));
    // Zero changes when the text is unchanged, otherwise exactly one, so setValue writes at most
    // once.
    QCOMPARE(changes.count(), start == expected ? 0 : 1);
}

void TestSpinEditLocales::readParsesWithoutClamping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("two decimals") << "160,50" << 160.5;
    // Values outside 100..250 are returned as read, without clamping.
    QTest::newRow("above the bounds") << "300" << 300.0;
    QTest::newRow("below the bounds") << "-5" << -5.0;
    // A lone separator reads as 0, while the rows below, which cannot be parsed, fall back to 100.
    QTest::newRow("lone separator") << "," << 0.0;
    QTest::newRow("empty") << "" << 100.0;
    QTest::newRow("lone sign") << "-" << 100.0;
    QTest::newRow("several separators") << "1,2,3" << 100.0;
    QTest::newRow("the other separator") << "160.5" << 100.0;
    QTest::newRow("letters") << "abc" << 100.0;
}

void TestSpinEditLocales::readParsesWithoutClamping()
{
    QFETCH(QString, text);
    QFETCH(double, value);

    m_edit->setText(local(text));
    // The spy starts after setText, so it counts only what value() itself might write, which must
    // be nothing.
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);

    QCOMPARE(m_edit->value(), value);
    QCOMPARE(m_edit->text(), local(text));
    QCOMPARE(changes.count(), 0);
}

void TestSpinEditLocales::arrowKeysStep_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    // Each arrow press moves by 0.5 and writes two decimals.
    QTest::newRow("up") << "160,00" << int(Qt::Key_Up) << "160,50";
    QTest::newRow("down") << "160,00" << int(Qt::Key_Down) << "159,50";
    // Empty or unreadable text counts as 100, so Up gives 100,50 and Down stays on the lower
    // bound.
    QTest::newRow("up from empty") << "" << int(Qt::Key_Up) << "100,50";
    QTest::newRow("down from empty") << "" << int(Qt::Key_Down) << "100,00";
    QTest::newRow("up from unreadable") << "1,2,3" << int(Qt::Key_Up) << "100,50";
    QTest::newRow("down from unreadable") << "abc" << int(Qt::Key_Down) << "100,00";
    QTest::newRow("up at 250,00") << "250,00" << int(Qt::Key_Up) << "250,00";
    QTest::newRow("down at 100,00") << "100,00" << int(Qt::Key_Down) << "100,00";
    // 250 plus 0.5 clamps back to 250, but the typed text still gains its decimals, giving one
    // change.
    QTest::newRow("up at typed 250") << "250" << int(Qt::Key_Up) << "250,00";
    // 160.333 + 0.5 = 160.833, written as 160,83.
    QTest::newRow("up from typed 160,333") << "160,333" << int(Qt::Key_Up) << "160,83";
    QTest::newRow("down from typed 160,333") << "160,333" << int(Qt::Key_Down) << "159,83";
    // 300 - 0.5 = 299.5 is clamped to 250,00.
    QTest::newRow("down from typed 300") << "300" << int(Qt::Key_Down) << "250,00";
    // 99 + 0.5 = 99.5 is still below the bounds, so the result is 100,00.
    QTest::newRow("up from typed 99") << "99" << int(Qt::Key_Up) << "100,00";
    QTest::newRow("up from typed -5") << "-5" << int(Qt::Key_Up) << "100,00";
}

void TestSpinEditLocales::arrowKeysStep()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, expected);

    m_edit->setText(local(start));
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    QTest::keyClick(m_edit, Qt::Key(key));

    QCOMPARE(m_edit->text(), local(expected));
    QCOMPARE(changes.count(), start == expected ? 0 : 1);
}

void TestSpinEditLocales::typingFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // The filter accepts these characters in any order and count, without checking that they form
    // a number.
    QTest::newRow("digits, signs, separators") << u"+-0123456789,,--"_s << u"+-0123456789,,--"_s;
    QTest::newRow("a letter leaves the selection") << u"a"_s << u"160,00"_s;
    QTest::newRow("letters among digits") << u"1a2Z"_s << u"12"_s;
    // A separator other than the locale's one is dropped, so only the digits remain.
    QTest::newRow("the other separator") << u"1.5"_s << u"15"_s;
    QTest::newRow("blank") << u"1 5"_s << u"15"_s;
    // The exponent letter is refused, so text like 1e2 cannot be typed.
    QTest::newRow("exponent letter") << u"1e2"_s << u"12"_s;
    // A non-ASCII letter and a non-ASCII digit are both refused; only ASCII digits pass.
    QTest::newRow("non-ASCII letter and digit") << u"1é٣"_s << u"1"_s;
    QTest::newRow("other signs") << u"*/=1"_s << u"1"_s;
}

// The field starts with its whole text selected, so that an accepted first character
// replaces it and a refused one leaves it alone.
void TestSpinEditLocales::typingFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    m_edit->selectAll();
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    type(local(typed));

    QCOMPARE(m_edit->text(), local(expected));
    // An expected 160,00 means nothing was accepted, and only then must no textChanged fire.
    QCOMPARE(changes.isEmpty(), expected == QStringLiteral("160,00"));
}

void TestSpinEditLocales::inputMethodCommitIsFiltered_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");

    // A commit goes through the same filter and is appended after the existing 160,00.
    QTest::newRow("digits") << u"12,5"_s << u"160,0012,5"_s;
    QTest::newRow("letters among digits") << u"1a2"_s << u"160,0012"_s;
    QTest::newRow("only refused characters") << u"é٣"_s << u"160,00"_s;
}

void TestSpinEditLocales::inputMethodCommitIsFiltered()
{
    QFETCH(QString, commit);
    QFETCH(QString, expected);

    // Moves the caret to the end without selecting, so the commit is appended rather than
    // replacing the text.
    m_edit->end(false);
    QInputMethodEvent event;
    event.setCommitString(local(commit));
    QApplication::sendEvent(m_edit, &event);

    QCOMPARE(m_edit->text(), local(expected));
}

void TestSpinEditLocales::clipboardUndoAndDeletionWork()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);

    QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QString());
    QCOMPARE(clipboard->text(), local("160,00"));

    // A paste is not filtered: this text with letters, a blank and a point lands verbatim.
    clipboard->setText(QStringLiteral("abc 1.5"));
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("abc 1.5"));

    // The first undo removes the paste and the second undoes the cut.
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), local("160,00"));

    // Backspace at the end drops the last 0 and Delete at the start drops the 1, leaving 60,0.
    QTest::keyClick(m_edit, Qt::Key_End);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClick(m_edit, Qt::Key_Home);
    QTest::keyClick(m_edit, Qt::Key_Delete);
    QCOMPARE(m_edit->text(), local("60,0"));
    // The six changes are the cut, paste, two undos, Backspace and Delete.
    QCOMPARE(changes.count(), 6);
}

void TestSpinEditLocales::exitCorrection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QString>("expected");

    // On leaving, readable out-of-bounds text is clamped and written with two decimals.
    QTest::newRow("300") << "300" << false << "250,00";
    QTest::newRow("300, then a click elsewhere") << "300" << true << "250,00";
    QTest::newRow("-5") << "-5" << false << "100,00";
    QTest::newRow("99,999") << "99,999" << false << "100,00";
    QTest::newRow("250,001") << "250,001" << false << "250,00";
    // A lone separator reads as 0 and is clamped up to 100,00.
    QTest::newRow("lone separator") << "," << false << "100,00";
    QTest::newRow("empty stays empty") << "" << false << "";
    // In-bounds text is left exactly as typed, with no decimals added.
    QTest::newRow("160 stays as typed") << "160" << false << "160";
    QTest::newRow("unreadable stays") << "1,2,3" << false << "1,2,3";
    QTest::newRow("250 stays as typed") << "250" << true << "250";
}

void TestSpinEditLocales::exitCorrection()
{
    QFETCH(QString, typed);
    QFETCH(bool, byClick);
    QFETCH(QString, expected);

    // Clears the field first, so the typed text becomes its whole content.
    m_edit->selectAll();
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    type(local(typed));
    QCOMPARE(m_edit->text(), local(typed));
    // The spy starts after typing, so only the correction made on leaving is counted.
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);

    if (byClick)
        QTest::mouseClick(m_other, Qt::LeftButton);
    else
        QTest::keyClick(m_edit, Qt::Key_Tab);

    // Polls until focus has reached m_other, so the correction on leaving has run before the text
    // is checked.
    QTRY_VERIFY(m_other->hasFocus());
    QCOMPARE(m_edit->text(), local(expected));
    QCOMPARE(changes.count(), typed == expected ? 0 : 1);
}

void TestSpinEditLocales::separatorFollowsALocaleChange()
{
    const QString before = m_edit->text();
    const QChar oldSeparator = m_separator;
    const bool toPoint = m_separator == u',';
    // Switches to whichever locale the current row does not use.
    useLocale(toPoint ? QByteArrayLiteral("C") : QByteArrayLiteral("fr_FR.UTF-8"));
    QEvent change(QEvent::LocaleChange);
    // The LocaleChange event is sent straight to the field, which then takes the new separator.
    QApplication::sendEvent(m_edit, &change);
    // Keeps the fixture's separator in step with the new locale for the checks below.
    m_separator = toPoint ? u'.' : u',';

    QCOMPARE(m_edit->decimalSeparator(), m_separator);
    // The existing text is not rewritten; written with the old separator, it no longer parses and
    // reads as 100.
    QCOMPARE(m_edit->text(), before);
    QCOMPARE(m_edit->value(), 100.0);

    QTest::keyClick(m_edit, Qt::Key_Up);
    // Stepping from the fallback 100 writes 100,50 with the new separator.
    QCOMPARE(m_edit->text(), local("100,50"));

    m_edit->selectAll();
    // The old separator is now refused, so 1, old separator, 2, new separator, 5 leaves 12 and the
    // new separator before 5.
    type(QStringLiteral("1") + oldSeparator + QStringLiteral("2") + m_separator +
         QStringLiteral("5"));
    QCOMPARE(m_edit->text(), local("12,5"));
    QCOMPARE(m_edit->value(), 12.5);
}

void TestSpinEditLocales::hugeTextIsHandled_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("afterTab");

    // 1 << 20 = 1,048,576 characters.
    constexpr int Megabyte = 1 << 20;
    // A million nines reads as 100 and stays untouched on leaving, like other unreadable text.
    QTest::newRow("too large a number")
        << QString(Megabyte, u'9') << 100.0 << QString(Megabyte, u'9');
    // The blanks are skipped when reading, giving 5, which is clamped to 100,00 on leaving.
    QTest::newRow("blanks around a number")
        << QString(Megabyte, u' ') + QStringLiteral("5") + QString(Megabyte, u' ') << 5.0
        << "100,00";
    // A one after a million zeros reads as 0, which is clamped to 100,00 on leaving.
    QTest::newRow("tiny number written long")
        << QStringLiteral("0,") + QString(Megabyte, u'0') + QStringLiteral("1") << 0.0 << "100,00";
}

void TestSpinEditLocales::hugeTextIsHandled()
{
    QFETCH(QString, pasted);
    QFETCH(double, value);
    QFETCH(QString, afterTab);

    QGuiApplication::clipboard()->setText(local(pasted));
    m_edit->selectAll();
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    // Comparing lengths shows the paste was kept whole without putting megabyte strings into a
    // failure message.
    QCOMPARE(m_edit->text().size(), pasted.size());
    QCOMPARE(m_edit->value(), value);

    QTest::keyClick(m_edit, Qt::Key_Tab);
    QTRY_VERIFY(m_other->hasFocus());
    QCOMPARE(m_edit->text(), local(afterTab));
}

QTEST_MAIN(TestSpinEditLocales)
#include "tst_spineditlocales.moc"
