/*
 * Loads the program's HTML help file into a QTextDocument once and checks it as a reader meets it:
 * the title and key topics, that every link lands on an anchor, the quit-question topic, two
 * tables whose every cell is recomputed, and every number in the prose. Table weights come from
 * IdealWeight::resultText and from integer re-derivations of the inch formulas, Broca and the
 * body-mass bounds, all written with a decimal comma. The prose check removes each verified
 * statement before scanning for leftover numbers, so a number passes only if a statement accounted
 * for it or it is a listed constant. initTestCase must run first, since every slot reads
 * m_document and m_anchors.
 */
#include "core/idealweight.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// The help file as its reader sees it: its topics, its links, and every number in it,
// each recomputed here from the formulas it states.
namespace {

// Both tables list these heights in this order. The weights table has two rows per height, man
// then woman, so eight data rows follow its header.
const QList<int> Heights{155, 165, 175, 185};
constexpr int HealthyLowTenths = 185;  // body-mass index 18.5
constexpr int HealthyHighTenths = 249; // body-mass index 24.9

// A formula in inches over 5 feet: a base weight and a weight per inch, in hundredths
// of a kilogram, for a man and for a woman.
struct InchFormula
{
    QString name;
    // Index 0 is the man's value and index 1 the woman's, as chosen in inchFormulaWeight. Devine's
    // man base 5000 is 50 kg.
    int base[2];
    int perInch[2];
};

// The weights table expects these names in this order after the Morphocalcule column.
// numbersInTheText expects each formula stated once with exactly these constants.
const QList<InchFormula> InchFormulas{
    {QStringLiteral("Devine"), {5000, 4550}, {230, 230}},
    {QStringLiteral("Robinson"), {5200, 4900}, {190, 170}},
    {QStringLiteral("Miller"), {5620, 5310}, {141, 136}},
    {QStringLiteral("Hamwi"), {4800, 4550}, {270, 220}},
};

// Numbers a reader may meet in the text as they are, and why: the height field's range
// and step, the formula's constants, the start height, the settings' status values and
// the bounds of a healthy body-mass index.
const QSet<QString> PlainConstants{
    QStringLiteral("100"), QStringLiteral("250"),  QStringLiteral("0,5"), QStringLiteral("150"),
    QStringLiteral("4"),   QStringLiteral("2"),    QStringLiteral("160"), QStringLiteral("1"),
    QStringLiteral("0"),   QStringLiteral("18,5"), QStringLiteral("24,9")};

// Writes a fixed-point integer with `decimals` digits after a comma. decimal(6875, 2) splits by
// scale 100 into "68" and 75, giving "68,75". The fraction is zero-padded, so decimal(605, 2)
// gives "6,05".
QString decimal(qint64 value, int decimals)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(value / scale);
    if (decimals > 0)
        text += u',' + QStringLiteral("%1").arg(value % scale, decimals, 10, QChar(u'0'));
    return text;
}

// A value given in hundredths, written as short as it goes: 5000 as 50, 4550 as 45,5.
QString shortDecimal(qint64 hundredths)
{
    // 4550 is not a multiple of 100 but is of 10, so it becomes decimal(455, 1) = "45,5". 141
    // falls through to decimal(141, 2) = "1,41".
    if (hundredths % 100 == 0)
        return decimal(hundredths / 100, 0);
    if (hundredths % 10 == 0)
        return decimal(hundredths / 10, 1);
    return decimal(hundredths, 2);
}

// Half up, for a positive fraction.
qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    // (2n + d) / (2d) equals floor(n/d + 1/2). For 7/2 this is (14 + 2) / 4 = 4, so 3,5 rounds to
    // 4.
    return (2 * numerator + denominator) / (2 * denominator);
}

// Stays in integers by carrying the weight in hundredths times 127, then dividing by 1270 to get
// rounded tenths. Devine for a man at 175 cm: 50·175 − 7620 = 1130, and 5000·127 + 230·1130 =
// 894900. roundedQuotient(894900, 1270) = 705, which is written "70,5".
QString inchFormulaWeight(const InchFormula &formula, int height, Sex sex)
{
    const int s = sex == Sex::Man ? 0 : 1;
    // Inches over 60 are (height / 2.54 − 60) = (50 · height − 7620) / 127.
    const qint64 hundredthsTimes127 =
        qint64(formula.base[s]) * 127 + qint64(formula.perInch[s]) * (50 * height - 7620);
    return decimal(roundedQuotient(hundredthsTimes127, 127 * 10), 1);
}

// This is the one column not recomputed here: it is the program's own text. The three-character "
// Kg" suffix is dropped and the point becomes a comma, so "57.50 Kg" reads "57,50".
QString programWeight(int height, Sex sex)
{
    QString text = IdealWeight::resultText(height, sex);
    text.chop(3); // " Kg"
    return text.replace(u'.', u',');
}

// Non-breaking spaces become plain ones and whitespace runs collapse to one space. Expected
// strings written with ordinary spaces then compare equal to the file's text.
QString normalized(QString text)
{
    return text.replace(QChar::Nbsp, u' ').simplified();
}

QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    // Selecting from the cell's first to its last cursor position takes all of its content as one
    // string, even when the cell holds several blocks.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return normalized(cursor.selectedText());
}

// Gives one string per column. tableWithHeader joins them with '|' to compare against a header
// prefix.
QStringList rowTexts(QTextTable *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columns(); ++column)
        texts.append(cellText(table, row, column));
    return texts;
}

} // namespace

class TestHelpFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot; it fills the document and the anchor list that they all
    // read.
    void initTestCase();

    void titleAndTopics();
    void everyLinkLeadsToATopic();
    void quitTopicExplainsTheQuestion();
    void formulaWeightsTable();
    void healthyRangeTable();
    void numbersInTheText();

private:
    QTextTable *tableWithHeader(const QString &firstColumns);
    // The text outside the tables, a line per paragraph.
    QString prose() const;
    // The topic from the heading with this anchor to the next heading of its rank.
    QString topicText(const QString &anchor) const;

    // Parsed from the help file's HTML in initTestCase and only read afterwards.
    QTextDocument m_document;
    // Every anchor name in document order, with duplicates kept so titleAndTopics can count them.
    QStringList m_anchors;
};

void TestHelpFile::initTestCase()
{
    QFile file(QStringLiteral(MORPHO_HELP_FILE));
    // If the file cannot be opened, the whole test case stops and the message names the path.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    m_document.setHtml(QString::fromUtf8(file.readAll()));
    // Walks every fragment of every block, so anchors in the middle of a paragraph are collected
    // as well as those at heading starts.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            m_anchors += it.fragment().charFormat().anchorNames();
    }
}

// Returns the first table whose header row, with its cells joined by '|', starts with
// firstColumns, or nullptr. Only direct children of the root frame are searched, so a table nested
// in another frame is not found.
QTextTable *TestHelpFile::tableWithHeader(const QString &firstColumns)
{
    for (QTextFrame *frame : m_document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (table && rowTexts(table, 0).join(u'|').startsWith(firstColumns))
            return table;
    }
    return nullptr;
}

// Blocks inside a table are skipped, so table numbers never reach numbersInTheText's scan. A
// pattern containing no newline cannot span two paragraphs.
QString TestHelpFile::prose() const
{
    QStringList lines;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (!QTextCursor(block).currentTable())
            lines.append(normalized(block.text()));
    }
    return lines.join(u'\n');
}

// While level is 0, nothing is collected. The heading whose first fragment carries the anchor sets
// level and is itself the first line. From there, collection stops at the next heading of equal or
// higher rank. For an anchor on an h2, h3 subsections are kept and the next h1 or h2 ends the
// topic. An anchor found anywhere other than that first fragment gives an empty result.
QString TestHelpFile::topicText(const QString &anchor) const
{
    QStringList lines;
    int level = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        // Ordinary paragraphs have heading level 0, so only real headings can start or end a
        // topic.
        const int heading = block.blockFormat().headingLevel();
        if (level == 0) {
            // An empty block has no fragment to read, so it contributes no anchor names.
            const QStringList names = block.begin().atEnd()
                                          ? QStringList()
                                          : block.begin().fragment().charFormat().anchorNames();
            if (heading > 0 && names.contains(anchor))
                level = heading;
        } else if (heading > 0 && heading <= level) {
            break;
        }
        if (level > 0)
            lines.append(normalized(block.text()));
    }
    return lines.join(u'\n');
}

void TestHelpFile::titleAndTopics()
{
    // metaInformation returns the title that setHtml took from the HTML title element.
    QCOMPARE(m_document.metaInformation(QTextDocument::DocumentTitle),
             QStringLiteral("Aide de Morphocalcule"));
    // The contents, the quit question's topic, and the popup menu's for F1 on its items.
    for (const char *topic : {"contents", "context-4", "context-0"})
        QVERIFY2(m_anchors.count(QLatin1String(topic)) == 1, topic);
}

void TestHelpFile::everyLinkLeadsToATopic()
{
    int links = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Anchors with an empty href are link targets rather than links, so they are skipped
            // here.
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            ++links;
            const QString href = format.anchorHref();
            // Every link must be internal, written "#name", with name among the collected anchors.
            // An external link fails this check.
            QVERIFY2(href.startsWith(u'#') && m_anchors.contains(href.mid(1)), qPrintable(href));
        }
    }
    // Guards against the loop passing vacuously when no link is found at all.
    QVERIFY(links > 0);
}

void TestHelpFile::quitTopicExplainsTheQuestion()
{
    const QString topic = topicText(QStringLiteral("context-4"));
    // The topic's first line is its heading, because topicText includes the heading block.
    QVERIFY(topic.startsWith(QStringLiteral("Quitter Morphocalcule\n")));
    for (const QString &part : {QStringLiteral("« Voulez-vous quitter Morphocalcule 1.1 ? »"),
                                QStringLiteral("Oui, ou Entrée"), QStringLiteral("Non, ou Échap"),
                                QStringLiteral("Aide, ou F1"), QStringLiteral("enregistre")})
        QVERIFY2(topic.contains(part), qPrintable(part));
}

void TestHelpFile::formulaWeightsTable()
{
    // The header prefix is what tells this table apart from the healthy-range table.
    QTextTable *table = tableWithHeader(QStringLiteral("Taille (cm)|Sexe"));
    QVERIFY(table);
    QStringList header{QStringLiteral("Taille (cm)"), QStringLiteral("Sexe"),
                       QStringLiteral("Morphocalcule")};
    for (const InchFormula &formula : InchFormulas)
        header.append(formula.name);
    header.append(QStringLiteral("Broca"));
    QCOMPARE(rowTexts(table, 0), header);

    int row = 1;
    // The expected order is by height, then man before woman: row 1 is 155 homme and row 8 is 185
    // femme.
    for (int height : Heights) {
        for (Sex sex : {Sex::Man, Sex::Woman}) {
            QStringList expected{QString::number(height),
                                 sex == Sex::Man ? QStringLiteral("homme")
                                                 : QStringLiteral("femme"),
                                 programWeight(height, sex)};
            for (const InchFormula &formula : InchFormulas)
                expected.append(inchFormulaWeight(formula, height, sex));
            // Broca is height − 100 kg, built in tenths: 175 gives 750, written "75,0".
            expected.append(decimal((height - 100) * 10, 1));
            // Stops with a message instead of reading a row beyond the table's end.
            QVERIFY2(row < table->rows(), "rows missing");
            QCOMPARE(rowTexts(table, row), expected);
            ++row;
        }
    }
    // Also fails if the table has rows beyond the last expected one.
    QCOMPARE(table->rows(), row);
}

void TestHelpFile::healthyRangeTable()
{
    // Both header bounds are written from the same constants, as "IMC 18,5" and "IMC 24,9".
    QTextTable *table = tableWithHeader(QStringLiteral("Taille (cm)|Poids minimal"));
    QVERIFY(table);
    QCOMPARE(
        rowTexts(table, 0),
        (QStringList{QStringLiteral("Taille (cm)"),
                     QStringLiteral("Poids minimal (IMC %1)").arg(decimal(HealthyLowTenths, 1)),
                     QStringLiteral("Poids maximal (IMC %1)").arg(decimal(HealthyHighTenths, 1))}));
    int row = 1;
    for (int height : Heights) {
        // Weight in tenths of a kilogram = index in tenths × height² / 10000; the range
        // is rounded inwards so that both ends keep a healthy index.
        const qint64 square = qint64(height) * height;
        // The low end rounds up and the high end rounds down. At 175 cm the square is 30625. The
        // low end is (5665625 + 9999) / 10000 = 567, "56,7". The high end is 7625625 / 10000 =
        // 762, "76,2", and 76,2 kg gives an index just under 24,9.
        const qint64 low = (HealthyLowTenths * square + 9999) / 10000;
        const qint64 high = HealthyHighTenths * square / 10000;
        QVERIFY2(row < table->rows(), "rows missing");
        QCOMPARE(rowTexts(table, row),
                 (QStringList{QString::number(height), decimal(low, 1), decimal(high, 1)}));
        ++row;
    }
    QCOMPARE(table->rows(), row);
}

// Each number of the text is either one of the plain constants or part of a statement
// checked here; the statements are taken out before the rest is looked at.
void TestHelpFile::numbersInTheText()
{
    QString text = prose();
    // Each match found in the current text is checked, counted, then replaced by one space. The
    // search restarts from the start, so a statement is never counted twice, and its numbers do
    // not reach the final scan. The space keeps neighbouring words apart. A QCOMPARE inside check
    // returns only from that lambda, so the loop tests currentTestFailed to stop at the first
    // failure.
    auto takeAll = [&text](const QString &pattern, const auto &check) {
        const QRegularExpression expression(pattern);
        int found = 0;
        for (QRegularExpressionMatch match = expression.match(text); match.hasMatch();
             match = expression.match(text)) {
            check(match);
            ++found;
            if (QTest::currentTestFailed())
                break;
            text.replace(match.capturedStart(), match.capturedLength(), QStringLiteral(" "));
        }
        return found;
    };
    // Anything other than "un homme" counts as a woman. The patterns capture only these two
    // phrases.
    auto sexOf = [](const QString &words) {
        return words == QLatin1String("un homme") ? Sex::Man : Sex::Woman;
    };

    // What the window shows: « 57.50 Kg » pour un homme de 160 cm.
    const int shown =
        takeAll(QStringLiteral("« ([0-9.]+ Kg) » pour (un homme|une femme) de (\\d+) cm"),
                [&](const QRegularExpressionMatch &m) {
                    // The text must match the program's output exactly, with the point and " Kg"
                    // as the window shows them.
                    QCOMPARE(m.captured(1),
                             IdealWeight::resultText(m.captured(3).toInt(), sexOf(m.captured(2))));
                });
    QVERIFY(shown >= 2);

    // The formula worked through: (175 − 100) − (175 − 150) / 4 = 75 − 6,25 = 68,75 kg.
    const int worked = takeAll(
        QStringLiteral("pour (un homme|une femme) de (\\d+) cm, \\((\\d+) − 100\\) − \\((\\d+) − "
                       "150\\) / (\\d) = ([\\d,]+) − ([\\d,]+) = ([\\d,]+) kg"),
        [&](const QRegularExpressionMatch &m) {
            const int height = m.captured(2).toInt();
            // The worked formula divides by 4 for a man and by 2 for a woman.
            const int divisor = sexOf(m.captured(1)) == Sex::Man ? 4 : 2;
            QCOMPARE(m.captured(3).toInt(), height);
            QCOMPARE(m.captured(4).toInt(), height);
            QCOMPARE(m.captured(5).toInt(), divisor);
            // All three values are built in hundredths. For a man of 175 cm they are 7500 → "75",
            // 2500 / 4 = 625 → "6,25" and 6875 → "68,75". For a woman of 160 cm they are 6000 →
            // "60", 1000 / 2 = 500 → "5" and 5500 → "55".
            QCOMPARE(m.captured(6), shortDecimal((height - 100) * 100));
            QCOMPARE(m.captured(7), shortDecimal((height - 150) * 100 / divisor));
            QCOMPARE(m.captured(8),
                     shortDecimal((height - 100) * 100 - (height - 150) * 100 / divisor));
        });
    QCOMPARE(worked, 2);

    // Where the two lines cross.
    QCOMPARE(takeAll(QStringLiteral("à 150 cm, les deux formules donnent (\\d+) kg"),
                     [&](const QRegularExpressionMatch &m) {
                         // At 150 cm both formulas subtract nothing from height − 100, so both
                         // sexes must give the stated whole number, written with ".00 Kg".
                         QCOMPARE(m.captured(1) + QStringLiteral(".00 Kg"),
                                  IdealWeight::resultText(150, Sex::Man));
                         QCOMPARE(m.captured(1) + QStringLiteral(".00 Kg"),
                                  IdealWeight::resultText(150, Sex::Woman));
                     }),
             1);

    // The dots in the version number are escaped, so only the literal question can match. It must
    // appear exactly once.
    QCOMPARE(takeAll(QStringLiteral("« Voulez-vous quitter Morphocalcule 1\\.1 \\? »"),
                     [](const QRegularExpressionMatch &) {}),
             1);

    // The inch: 5 pieds, soit 60 pouces ou 152,4 cm (1 pouce = 2,54 cm).
    QCOMPARE(takeAll(QStringLiteral("(\\d+) pieds, soit (\\d+) pouces ou ([\\d,]+) cm \\(1 pouce = "
                                    "([\\d,]+) cm\\)"),
                     [](const QRegularExpressionMatch &m) {
                         QCOMPARE(m.captured(1), QStringLiteral("5"));
                         QCOMPARE(m.captured(2), QStringLiteral("60"));
                         // 60 · 254 = 15240 hundredths, which shortDecimal writes as "152,4".
                         QCOMPARE(m.captured(3), shortDecimal(60 * 254));
                         QCOMPARE(m.captured(4), QStringLiteral("2,54"));
                     }),
             1);

    // Each formula in inches as the weights table computes it.
    for (const InchFormula &formula : InchFormulas) {
        // Devine's line becomes "Devine : homme 50 kg \+ 2,3 kg par pouce ; femme 45,5 kg \+ 2,3
        // kg par pouce\.". The + and the final point are escaped because the line is used as a
        // pattern.
        const QString line =
            QStringLiteral("%1 : homme %2 kg \\+ %3 kg par pouce ; femme %4 kg \\+ "
                           "%5 kg par pouce\\.")
                .arg(formula.name, shortDecimal(formula.base[0]), shortDecimal(formula.perInch[0]),
                     shortDecimal(formula.base[1]), shortDecimal(formula.perInch[1]));
        QVERIFY2(takeAll(line, [](const QRegularExpressionMatch &) {}) == 1, qPrintable(line));
    }
    QCOMPARE(takeAll(QStringLiteral("Broca : la taille en centimètres moins 100,"),
                     [](const QRegularExpressionMatch &) {}),
             1);

    // Matches whole numbers with an optional decimal-comma part, never a digit run inside a word
    // or inside a longer number. A comma or point not followed by a digit ends the number, so
    // "100," at the end of a clause is read as "100".
    const QRegularExpression number(QStringLiteral("(?<![\\w,.])\\d+(?:,\\d+)?(?![\\w]|[,.]\\d)"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The failure message shows up to 30 characters on each side of the number.
        const qsizetype from = qMax<qsizetype>(0, match.capturedStart() - 30);
        QVERIFY2(PlainConstants.contains(match.captured()),
                 qPrintable(QStringLiteral("unchecked number %1 in \"…%2…\"")
                                .arg(match.captured(), text.mid(from, 60))));
    }
}

QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
